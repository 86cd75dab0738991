#pragma once

#include "editor/FileResult.h"
#include "editor/FileStamp.h"

#include <QString>

#include <optional>

class QWidget;
class SourceEditor;

// A save that lasts longer shows its progress.
constexpr int kShowSaveProgressAfterMs = 500;

// How a save ended.
struct SavedDocument
{
    FileResult result; // Ok when the file now holds the text
    FileStamp stamp;   // the file as written
};

// Writes the editor's text to path in the document's encoding. Encoding and writing run on a
// worker thread while the window's events run, so the window keeps repainting; the worker
// reads only its own copy of the text, so nothing done to the editor meanwhile can reach it.
// Shows a progress dialog over parent once the work has lasted showProgressAfterMs; its Cancel
// button stops the work. Unless saved, the file stays exactly as it was; a file written in
// place (its folder refuses a temporary file) is written to its end once begun, Cancel or not,
// since stopping would leave it cut short.
SavedDocument saveDocument(const QString &path, const SourceEditor &editor, QWidget *parent,
                           int showProgressAfterMs = kShowSaveProgressAfterMs);

// Before a save over the open file: whether another program changed it since stamp was taken
// (see changeSince). The file is read on a worker thread behind the save's progress dialog, so
// the window keeps repainting; empty when the user cancelled (nothing is to be saved then).
// stamp takes the file's new time when only that changed.
std::optional<DiskChange> changeBeforeSaving(const QString &path, FileStamp &stamp, QWidget *parent,
                                             int showProgressAfterMs = kShowSaveProgressAfterMs);

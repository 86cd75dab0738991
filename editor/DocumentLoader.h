#pragma once

#include "editor/FileResult.h"
#include "editor/FileStamp.h"
#include "editor/ScintillaDocument.h"
#include "text/TextEncoding.h"

#include <QString>

class QWidget;

// Files above this size open without syntax highlighting: styling a huge page costs seconds
// whenever the view jumps far ahead, and the style bytes would double the text's memory.
constexpr qint64 kHighlightingSizeLimit = qint64(20) << 20;
// Files with a line longer than this open without syntax highlighting too: the lexer styles a
// line from its start, so every keystroke in such a line would restyle all of it.
constexpr qsizetype kHighlightingLineLimit = qsizetype(1) << 20;

// A file read and decoded into an editor document away from the user-interface thread, so
// the window keeps repainting meanwhile and the editor keeps its text until the new one is
// complete.
struct LoadedDocument
{
    // For SourceEditor::adoptDocument; null when nothing was loaded.
    ScintillaDocument document;
    bool highlighted = true;
    bool longLine = false; // a line beyond kHighlightingLineLimit turned highlighting off
    FileResult result;     // Ok when loaded
    FileEncoding encoding;
    qsizetype strayBytes = 0; // bytes that form no character in the encoding, kept as marks
    FileStamp stamp;          // the file as it was read
};

// Shows a progress dialog over parent when the work lasts over half a second; its Cancel
// button stops the work and leaves nothing loaded.
LoadedDocument loadDocument(const QString &path, QWidget *parent);

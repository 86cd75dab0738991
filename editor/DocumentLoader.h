#pragma once

#include "editor/FileResult.h"
#include "editor/FileStamp.h"
#include "editor/ScintillaDocument.h"
#include "text/EncodedSize.h"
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
    // The text's bytes in its encoding and its stray bytes (bytes that form no character in
    // the encoding, kept as marks): the text saves back to the file's bytes, so these come
    // from the file without a pass over the text.
    TextMeasure measure;
    FileStamp stamp; // the file as it was read
};

// Shows a progress dialog over parent when the work lasts over half a second; its Cancel
// button stops the work and leaves nothing loaded.
LoadedDocument loadDocument(const QString &path, QWidget *parent);

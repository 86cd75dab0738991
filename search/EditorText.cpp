/*
 * Reads the editor's text through Scintilla messages: its byte length, and byte ranges as views
 * into the editor's buffer.
 */
#include "search/EditorText.h"

#include "editor/SourceEditor.h"

namespace {
using Sci = QsciScintillaBase;
}

qsizetype EditorText::length() const
{
    return m_editor.SendScintilla(Sci::SCI_GETLENGTH);
}

QByteArrayView EditorText::bytes(qsizetype start, qsizetype end)
{
    // The whole text comes from utf8Text() instead of a range pointer.
    if (start == 0 && end == length())
        return m_editor.utf8Text();
    const auto *range = reinterpret_cast<const char *>(
        m_editor.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start),
                               static_cast<long>(end - start)));
    return {range, end - start};
}

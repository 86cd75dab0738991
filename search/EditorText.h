#pragma once

#include "search/TextSource.h"

class SourceEditor;

// The editor's UTF-8 buffer as a text to search. Ranges are read in place: reading a range
// moves the buffer's gap only when the gap lies inside it.
class EditorText : public TextSource
{
public:
    explicit EditorText(SourceEditor &editor) : m_editor(editor) {}

    qsizetype length() const override;
    QByteArrayView bytes(qsizetype start, qsizetype end) override;

private:
    SourceEditor &m_editor;
};

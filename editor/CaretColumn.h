#pragma once

#include <QtGlobal>

class QsciScintillaBase;

// The caret's column in characters from its line start, kept cheap on very long lines: the
// last column worked out is remembered together with its position, the next one counts only
// the characters between the two (or from the line start when that is nearer), and edits
// before the remembered position shift it instead of discarding it. A caret move or a
// keystroke thus counts a handful of bytes, whatever the length of the line.
class CaretColumn
{
public:
    explicit CaretColumn(QsciScintillaBase &editor) : m_editor(editor) {}

    // Column of the byte position `position`, which starts a character.
    qsizetype columnAt(long position) const;

    // Called with every insertion, once the text is in, and before every deletion.
    void textInserted(long position, const char *text, long length);
    void textAboutToBeDeleted(long position, long length);
    // The text was replaced without change notifications.
    void forget() { m_known = false; }

private:
    long lineStart(long position) const;
    // Characters in [from, to) of the editor's text.
    qsizetype charactersBetween(long from, long to) const;
    char byteAt(long position) const;

    QsciScintillaBase &m_editor;
    // The last column worked out: its position, its line's start and the column itself.
    mutable bool m_known = false;
    mutable long m_position = 0;
    mutable long m_lineStart = 0;
    mutable qsizetype m_column = 0;
};

// Characters in UTF-8 text: every byte that does not continue a multi-byte sequence starts
// one. Counts of adjacent pieces add up, whatever the cut between them.
qsizetype utf8CharacterCount(const char *utf8, qsizetype length);

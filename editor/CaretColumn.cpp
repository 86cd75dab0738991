#include "editor/CaretColumn.h"

#include "text/Utf8Sequence.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <cstdlib>

namespace {
bool holdsLineBreak(const char *text, long length)
{
    return std::any_of(text, text + length, [](char c) { return c == '\r' || c == '\n'; });
}
} // namespace

qsizetype utf8CharacterCount(const char *utf8, qsizetype length)
{
    // A plain loop over the bytes: the compiler turns it into vector code.
    qsizetype count = 0;
    for (qsizetype i = 0; i < length; ++i)
        count += !Utf8::isContinuation(utf8[i]);
    return count;
}

qsizetype CaretColumn::columnAt(long position) const
{
    const long start = lineStart(position);
    qsizetype column = 0;
    if (m_known && m_lineStart == start && std::labs(position - m_position) < position - start) {
        column = position >= m_position ? m_column + charactersBetween(m_position, position)
                                        : m_column - charactersBetween(position, m_position);
    } else {
        column = charactersBetween(start, position);
    }
    m_known = true;
    m_position = position;
    m_lineStart = start;
    m_column = column;
    return column;
}

void CaretColumn::textInserted(long position, const char *text, long length)
{
    // Text after the remembered position leaves its column alone.
    if (!m_known || position > m_position)
        return;
    const bool breaks = holdsLineBreak(text, length);
    if (position == m_position && !breaks)
        return;
    if (position >= m_lineStart && !breaks) {
        m_position += length;
        m_column += utf8CharacterCount(text, length);
        return;
    }
    // A line break before the remembered position, or an edit on an earlier line: the next
    // column counts from its line start.
    m_known = false;
}

void CaretColumn::textAboutToBeDeleted(long position, long length)
{
    if (!m_known || position > m_position)
        return;
    // Taking out text after a lone CR may join it with an LF into one line break.
    const bool mayJoinLineBreak = byteAt(position - 1) == '\r';
    if (position == m_position) {
        m_known = !mayJoinLineBreak;
        return;
    }
    if (position < m_lineStart || (position == m_lineStart && mayJoinLineBreak)) {
        m_known = false;
        return;
    }
    const long end = std::min(position + length, m_position);
    m_column -= charactersBetween(position, end);
    m_position -= end - position;
}

long CaretColumn::lineStart(long position) const
{
    const long line = m_editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                             static_cast<unsigned long>(position));
    return m_editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                  static_cast<unsigned long>(line));
}

qsizetype CaretColumn::charactersBetween(long from, long to) const
{
    if (to <= from)
        return 0;
    // Moves Scintilla's gap only when it lies inside the range, so this costs the range.
    const auto *bytes = reinterpret_cast<const char *>(m_editor.SendScintilla(
        QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    return utf8CharacterCount(bytes, to - from);
}

char CaretColumn::byteAt(long position) const
{
    if (position < 0)
        return 0;
    return static_cast<char>(m_editor.SendScintilla(QsciScintillaBase::SCI_GETCHARAT,
                                                    static_cast<unsigned long>(position)));
}

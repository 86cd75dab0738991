/*
 * Finds every match of a query in one UTF-8 text and prepares the rows that show them. findMatches
 * drives the engine's Searcher forward from position 0 and counts every match. Up to keepAtMost
 * matches it also records the line and column, through a LineCounter that only moves forward, and
 * the replacement. Between steps it polls the stop callback and a wall-clock limit on the engine's
 * pace. shownLine cuts a displayable window from the match's line and turns stray-byte marks into
 * readable hex.
 */
#include "sitesearch/TextMatches.h"

#include "editor/CaretColumn.h"
#include "text/Utf8Sequence.h"

namespace {

// How often a search looks whether it should stop.
constexpr qint64 kPauseMs = 20;
// Characters of a long line shown before and after the match.
constexpr qsizetype kContextBefore = 40;
constexpr qsizetype kContextAfter = 100;

// Follows line numbers and line starts through the text as matches come, front to back. A CR
// LF pair, a lone LF and a lone CR each end a line, as in the editor.
class LineCounter
{
public:
    explicit LineCounter(QByteArrayView utf8) : m_text(utf8) {}

    void advanceTo(qsizetype position)
    {
        // The counter only moves forward: a position below the current one does nothing, so
        // matches must come front to back.
        for (; m_position < position; ++m_position) {
            const char byte = m_text[m_position];
            // A CR directly before an LF is not counted and the LF ends the line instead, so CR LF
            // adds exactly one line.
            if (byte == '\n' || (byte == '\r' && (m_position + 1 >= m_text.size() ||
                                                  m_text[m_position + 1] != '\n'))) {
                ++m_line;
                m_lineStart = m_position + 1;
            }
        }
    }
    int line() const { return m_line; }
    qsizetype lineStart() const { return m_lineStart; }

private:
    QByteArrayView m_text;
    qsizetype m_position = 0;
    int m_line = 1;
    qsizetype m_lineStart = 0;
};

bool startsCharacter(char byte)
{
    return !Utf8::isContinuation(byte);
}

// UTF-8 text as a row shows it: a stray-byte mark reads "x80", as the editor draws it.
QString readable(QByteArrayView utf8)
{
    QString text = QString::fromUtf8(utf8);
    // The bound i + 1 < size guards the low-surrogate read. For example, the mark for byte 0x80
    // becomes the three characters "x80", and the loop resumes on its last character.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!text[i].isHighSurrogate())
            continue;
        const char32_t character = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (character >= Utf8::kStrayMarkFirst && character <= Utf8::kStrayMarkFirst + 0xFF) {
            const auto byte = int(character - Utf8::kStrayMarkFirst);
            text.replace(i, 2, QStringLiteral("x%1").arg(byte, 2, 16, QLatin1Char('0')));
        }
        ++i;
    }
    return text;
}

} // namespace

TextMatches findMatches(QByteArrayView utf8, const MatchQuery &query)
{
    TextMatches found;
    if (query.options.text.isEmpty())
        return found;
    ByteText text(utf8);
    SearchEngine::Searcher searcher(text, query.options, SearchEngine::Searcher::Matcher::Own);
    if (searcher.isBad()) {
        found.problem = SearchEngine::Problem::BadPattern;
        return found;
    }
    // The replacement is converted once, outside the loop, and reused for every kept match.
    const QByteArray replacement = query.replacement ? query.replacement->toUtf8() : QByteArray();
    LineCounter lines(utf8);
    QElapsedTimer clock;
    clock.start();
    SearchEngine::Pace pace(kPauseMs);
    long position = 0;
    for (;;) {
        MatchRange match;
        const auto result = searcher.forward(position, match, pace);
        // pace.due() is also checked after a found match, so a text with many quick matches still
        // polls the stop callback and the time limit.
        if (result == SearchEngine::Result::Paused || pace.due()) {
            if (query.stopped()) {
                found.stopped = true;
                return found;
            }
            if (clock.hasExpired(query.limitMs)) {
                found.problem = SearchEngine::Problem::TooComplex;
                return found;
            }
            pace.restart();
            if (result == SearchEngine::Result::Paused)
                continue;
        }
        if (result == SearchEngine::Result::TooComplex) {
            found.problem = SearchEngine::Problem::TooComplex;
            return found;
        }
        if (result == SearchEngine::Result::NotFound)
            return found;
        ++found.count;
        // Matches past keepAtMost are only counted; the line counter is not advanced for them.
        if (qsizetype(found.matches.size()) < query.keepAtMost) {
            lines.advanceTo(match.start);
            // The column counts characters, not bytes: with the line starting at byte 10 and a
            // match at byte 16, after one 2-byte character and four ASCII bytes, the column is 5.
            TextMatch row{match,
                          lines.line(),
                          utf8CharacterCount(utf8.data() + lines.lineStart(),
                                             match.start - lines.lineStart()),
                          {}};
            if (query.replacement)
                searcher.appendReplacement(row.replacement, replacement);
            found.matches.push_back(std::move(row));
        }
        // A non-empty match resumes at its end. An empty match at the end of the text stops the
        // search; elsewhere the text steps past it, so the same empty match is not found again.
        if (match.end > match.start)
            position = match.end;
        else if (match.end >= utf8.size())
            return found;
        else
            position = static_cast<long>(text.positionAfterEmptyMatch(match.end));
    }
}

ShownLine shownLine(QByteArrayView utf8, MatchRange match)
{
    qsizetype start = match.start;
    qsizetype before = 0;
    // The walk back stops at a line break or after 40 character starts. Continuation bytes are not
    // counted, so the cut never lands inside a UTF-8 sequence.
    while (start > 0 && utf8[start - 1] != '\n' && utf8[start - 1] != '\r') {
        --start;
        if (startsCharacter(utf8[start]) && ++before >= kContextBefore)
            break;
    }
    qsizetype end = match.end;
    // A match over several lines shows its first.
    for (qsizetype i = match.start; i < match.end; ++i) {
        if (utf8[i] == '\n' || utf8[i] == '\r') {
            end = i;
            break;
        }
    }
    const qsizetype markEnd = end;
    qsizetype after = 0;
    while (end < utf8.size() && utf8[end] != '\n' && utf8[end] != '\r') {
        ++end;
        // The size check stops the loop from reading past the text. The break leaves end on a
        // character start, so the tail holds 100 whole characters.
        if (end < utf8.size() && startsCharacter(utf8[end]) && ++after >= kContextAfter)
            break;
    }
    const QString head = readable(utf8.sliced(start, match.start - start));
    const QString mark = readable(utf8.sliced(match.start, markEnd - match.start));
    const QString tail = readable(utf8.sliced(markEnd, end - markEnd));
    // Leading blanks say nothing in a result row.
    QString shown = head + mark + tail;
    // Only the head's leading blanks are trimmed, and markStart moves back by the same count: a
    // head of two spaces and "ab" becomes "ab", and the mark starts at 2.
    qsizetype trimmed = 0;
    while (trimmed < head.size() && head[trimmed].isSpace())
        ++trimmed;
    return {shown.mid(trimmed), int(head.size() - trimmed), int(mark.size())};
}

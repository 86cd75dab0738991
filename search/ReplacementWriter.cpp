/*
 * Builds Replace All's new text as a list of pieces in one forward pass. write() asks its own
 * Searcher for each match, and add() either folds the match into the open piece or closes that
 * piece and opens another. closePiece() turns the buffer into a closed piece that takePieces()
 * hands out. A running shift, the bytes gained minus the bytes lost so far, moves the followed
 * positions, which are settled in ascending order as matches pass them. replaceAll() runs the same
 * writer over a byte array and stitches the unchanged gaps and the pieces back into one text.
 */
#include "search/ReplacementWriter.h"

#include <algorithm>
#include <numeric>

namespace SearchEngine {

ReplacementWriter::ReplacementWriter(TextSource &text, const SearchOptions &options,
                                     const QString &replacement, qsizetype pieceBytes,
                                     qsizetype joinGap)
    : m_text(text), m_replacement(replacement.toUtf8()),
      m_searcher(text, options, Searcher::Matcher::Own), m_pieceBytes(pieceBytes),
      m_joinGap(joinGap)
{
    // With an empty pattern, write() returns NotFound at once with no pieces, and the followed
    // positions stay as given.
    if (options.text.isEmpty())
        m_done = true;
}

void ReplacementWriter::follow(std::vector<long> positions)
{
    m_followed = std::move(positions);
    m_order.resize(m_followed.size());
    // m_order lists indexes by ascending position, so settling walks the positions in text order
    // and stops at the first one past a match, while followed() still reports them in the caller's
    // order.
    std::iota(m_order.begin(), m_order.end(), std::size_t(0));
    std::sort(m_order.begin(), m_order.end(),
              [this](std::size_t a, std::size_t b) { return m_followed[a] < m_followed[b]; });
    m_settled = 0;
}

Result ReplacementWriter::write(Pace &pace)
{
    while (!m_done) {
        MatchRange match;
        const Result result = m_searcher.forward(m_position, match, pace);
        if (result == Result::Paused || result == Result::TooComplex)
            return result;
        if (result == Result::NotFound)
            break;
        // This must come right after forward(), because the replacement's groups are taken from
        // the matcher's last match.
        add(match);
        // After an empty match the search goes on one character later, so it ends.
        if (match.end > match.start)
            m_position = match.end;
        else if (match.end >= m_text.length())
            break;
        else
            m_position = static_cast<long>(m_text.positionAfterEmptyMatch(match.end));
        if (pace.due())
            return Result::Paused;
    }
    // Reached only at the text's end: the last piece closes, and positions after the last match
    // take the whole shift.
    if (!m_done) {
        closePiece();
        for (; m_settled < m_order.size(); ++m_settled)
            m_followed[m_order[m_settled]] += m_shift;
        m_done = true;
    }
    return Result::NotFound;
}

void ReplacementWriter::add(MatchRange match)
{
    // For example, with joinGap 65536, an open piece ending at 1000 is closed before a match at
    // 70000, and the 69000 bytes between them go into no piece.
    if (m_isOpen && (match.start - m_open.range.end > m_joinGap || m_buffer.size() >= m_pieceBytes))
        closePiece();
    if (m_isOpen) {
        m_buffer.append(m_text.bytes(m_open.range.end, match.start));
    } else {
        m_open = {{match.start, match.start}, {}, 0};
        m_isOpen = true;
    }
    // Positions up to this match settle with the shift of the matches before it, which is why this
    // step comes before m_shift grows.
    settleUpTo(match);
    const qsizetype before = m_buffer.size();
    m_searcher.appendReplacement(m_buffer, m_replacement);
    // For example, a 3-byte match replaced by 5 bytes adds 2 to the shift.
    m_shift += long(m_buffer.size() - before) - (match.end - match.start);
    m_open.range.end = match.end;
    ++m_open.matches;
    ++m_count;
}

void ReplacementWriter::settleUpTo(MatchRange match)
{
    for (; m_settled < m_order.size(); ++m_settled) {
        long &position = m_followed[m_order[m_settled]];
        if (position > match.end)
            return;
        // For example, with a shift of 2 and a match [10, 13), position 12 becomes min(12, 10) + 2
        // = 12, and position 7 becomes 9.
        position = std::min(position, match.start) + m_shift;
    }
}

void ReplacementWriter::closePiece()
{
    if (!m_isOpen)
        return;
    m_open.text = OwnPages(m_buffer);
    m_closed.push_back(std::move(m_open));
    m_isOpen = false;
    // A piece that grew far beyond the size (one huge match) gives its room back.
    constexpr qsizetype kKeptRoomFactor = 4;
    // For example, with pieceBytes of 1 MiB, a buffer grown to 5 MiB is freed, while a smaller one
    // keeps its capacity for the next piece.
    if (m_buffer.capacity() > kKeptRoomFactor * m_pieceBytes)
        m_buffer = QByteArray();
    else
        m_buffer.resize(0);
}

double ReplacementWriter::shareSearched() const
{
    if (m_done)
        return 1;
    // The max keeps an empty text from dividing by zero.
    return double(m_position) / double(std::max<qsizetype>(m_text.length(), 1));
}

std::vector<ReplacedPiece> ReplacementWriter::takePieces()
{
    return std::exchange(m_closed, {});
}

ReplacedText replaceAll(QByteArrayView text, const SearchOptions &options,
                        const QString &replacement)
{
    if (options.text.isEmpty())
        return {text.toByteArray()};
    ByteText source(text);
    ReplacementWriter writer(source, options, replacement);
    if (writer.isBad())
        return {text.toByteArray(), 0, Problem::BadPattern};
    Pace pace(-1);
    if (writer.write(pace) == Result::TooComplex)
        return {text.toByteArray(), 0, Problem::TooComplex};
    QByteArray result;
    long at = 0;
    // Pieces come in text order and never overlap, so each gap between them is copied unchanged
    // from the old text.
    for (const ReplacedPiece &piece : writer.takePieces()) {
        result.append(text.sliced(at, piece.range.start - at)).append(piece.text.bytes());
        at = piece.range.end;
    }
    return {result.append(text.sliced(at)), writer.count()};
}

} // namespace SearchEngine

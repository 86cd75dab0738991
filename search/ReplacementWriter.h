#pragma once

#include "search/OwnPages.h"
#include "search/SearchEngine.h"

#include <QByteArray>

#include <vector>

namespace SearchEngine {

// A stretch of the old text and the bytes that take its place.
struct ReplacedPiece
{
    MatchRange range;
    OwnPages text;
    // Matches replaced within the stretch.
    int matches = 0;
};

// Replace All's new text, written in one pass over the old text, which must not change
// meanwhile. It comes in pieces, each running from the start of a match to the end of a match
// and holding the text between its matches as it was; a piece is closed once it holds
// pieceBytes, and before a match further than joinGap from the one before, so text far from
// every match is in no piece. What the writer holds grows with the new text of the changed
// stretches alone, never with the number of matches. It runs the pattern compiled for it alone,
// so it may run on any one thread.
class ReplacementWriter
{
public:
    // Pieces of a megabyte are applied to the editor in a few milliseconds each.
    static constexpr qsizetype kPieceBytes = qsizetype(1) << 20;
    // Unchanged text up to this long between two matches goes into their piece, so matches
    // close together make one change of the editor rather than many.
    static constexpr qsizetype kJoinGap = qsizetype(64) << 10;

    ReplacementWriter(TextSource &text, const SearchOptions &options, const QString &replacement,
                      qsizetype pieceBytes = kPieceBytes, qsizetype joinGap = kJoinGap);

    bool isBad() const { return m_searcher.isBad(); }

    // Positions of the old text (a selection's ends, say) to follow: each is taken where the
    // editor would move it if every match were replaced on its own, deleted and then inserted
    // (a position inside a match or at its end goes to the start of its replacement). Given
    // before write() starts.
    void follow(std::vector<long> positions);

    // Writes on until the end or until pace is due: Paused when there is more to write,
    // NotFound once every piece is written, TooComplex when the pattern gave up.
    Result write(Pace &pace);
    bool isDone() const { return m_done; }
    // The share of the text searched so far (0 … 1).
    double shareSearched() const;
    int count() const { return m_count; }

    // The pieces closed since the last call, in order.
    std::vector<ReplacedPiece> takePieces();
    // Where the followed positions stand in the new text, in the order given; once done.
    const std::vector<long> &followed() const { return m_followed; }

private:
    void add(MatchRange match);
    void closePiece();
    // Settles the followed positions up to the match's end, before its shift counts.
    void settleUpTo(MatchRange match);

    TextSource &m_text;
    QByteArray m_replacement;
    Searcher m_searcher;
    qsizetype m_pieceBytes;
    qsizetype m_joinGap;
    long m_position = 0;
    bool m_done = false;
    int m_count = 0;
    // The open piece: its range and match count, its bytes in a buffer used again and again, so
    // a closed piece holds no more room than its bytes.
    ReplacedPiece m_open;
    bool m_isOpen = false;
    QByteArray m_buffer;
    std::vector<ReplacedPiece> m_closed;
    // How far the matches so far move the text after them.
    long m_shift = 0;
    // Followed positions by rank, those settled first.
    std::vector<std::size_t> m_order;
    std::size_t m_settled = 0;
    std::vector<long> m_followed;
};

struct ReplacedText
{
    QByteArray text;
    int count = 0;
    Problem problem = Problem::None;
};

// Every match of text replaced, at once.
ReplacedText replaceAll(QByteArrayView text, const SearchOptions &options,
                        const QString &replacement);

} // namespace SearchEngine

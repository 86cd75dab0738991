/*
 * Searcher is the one path from options to matches. Plain text whose case is ASCII-only is scanned
 * straight in the bytes; anything else runs a compiled PatternMatcher that works in slices under a
 * Pace and reports Paused, Found, NotFound or TooComplex. FindRun drives a Searcher through up to
 * three passes (onward, past an empty match at the caret, wrapped) and gives up a pass that
 * outlasts its clock, and findNext runs it to the end in slices. countMatches resumes a MatchCount
 * across calls, keeping the position and the engine's window in the count itself. A replacement
 * must be asked of the Searcher right after the search that found its match, since its groups come
 * from that match.
 */
#include "search/SearchEngine.h"

#include "search/BytePattern.h"

#include <algorithm>

namespace SearchEngine {

namespace {

// The view is fetched anew at each step rather than kept, since the text may change between calls.
QByteArrayView wholeText(TextSource &text)
{
    return text.bytes(0, text.length());
}

std::shared_ptr<PatternMatcher> compile(const SearchOptions &options)
{
    return std::make_shared<PatternMatcher>(options.text,
                                            options.regularExpression
                                                ? PatternMatcher::Kind::RegularExpression
                                                : PatternMatcher::Kind::Literal,
                                            !options.matchCase);
}

// The compiled pattern of the last search, kept while the options stay the same: the find
// window counts in slices and F3 repeats the search.
std::shared_ptr<PatternMatcher> matcherFor(const SearchOptions &options)
{
    struct Key
    {
        QString text;
        bool regularExpression = false;
        bool caseless = false;
        bool operator==(const Key &) const = default;
    };
    // These are plain statics with no lock, and a Searcher made with Matcher::Own never touches
    // them. wholeWord and direction are left out of the key because compile() does not read them.
    static Key lastKey;
    static std::shared_ptr<PatternMatcher> last;
    const Key key{options.text, options.regularExpression, !options.matchCase};
    if (!last || key != lastKey) {
        last = compile(options);
        lastKey = key;
    }
    return last;
}

Result found(MatchRange range, MatchRange &match)
{
    if (!range.found())
        return Result::NotFound;
    match = range;
    return Result::Found;
}

} // namespace

Searcher::Searcher(TextSource &text, const SearchOptions &options, Matcher matcher)
    : m_text(text), m_options(options), m_pattern(options.text.toUtf8())
{
    // A compiled matcher is made for a regular expression, or when case is ignored and
    // casesAreAscii is false for the pattern. Otherwise m_matcher stays null, and every call takes
    // the byte path.
    if (options.regularExpression || !(options.matchCase || casesAreAscii(options.text)))
        m_matcher = matcher == Matcher::Kept ? matcherFor(options) : compile(options);
}

// Plain text straight in the bytes: no engine is needed for it.
MatchRange Searcher::findInBytes(long from, long to) const
{
    // from > to asks for a backward search: the last occurrence inside [to, from) is wanted.
    const bool backwards = from > to;
    const long low = std::min(from, to);
    const long high = std::max(from, to);
    // The range alone is read: the editor's buffer moves its gap only when the gap lies inside
    // the range, and after a replacement it stands where the next search starts.
    const QByteArrayView range = m_text.bytes(low, high);
    QByteArrayView haystack = range;
    const auto length = static_cast<long>(m_pattern.size());
    for (;;) {
        const qsizetype at = findBytes(haystack, m_pattern, !m_options.matchCase, backwards);
        if (at < 0)
            return {};
        // haystack is a head or tail of range, so its offset into range plus low gives the text
        // position.
        const long start = low + static_cast<long>(haystack.data() - range.data() + at);
        if (!m_options.wholeWord || m_text.isWholeWord(start, start + length))
            return {start, start + length};
        // A hit that is no whole word narrows the haystack. Forwards, it drops only the hit's
        // first byte, so overlapping hits are still tried. Backwards, it keeps at + length - 1
        // bytes. For example, with length 3 and a hit at 10, 12 bytes are kept, and the next hit
        // can start at 9 at most.
        haystack = backwards ? haystack.first(at + length - 1) : haystack.sliced(at + 1);
    }
}

bool Searcher::isWord(long start, long end) const
{
    return !m_options.wholeWord || m_options.regularExpression || m_text.isWholeWord(start, end);
}

Result Searcher::forward(long &from, MatchRange &match, Pace &pace)
{
    if (!m_matcher) {
        const MatchRange range = findInBytes(from, static_cast<long>(m_text.length()));
        // Found close by, the next of many matches: as quick as a step gets.
        constexpr long kQuickScanBytes = 64 << 10;
        // For example, a match at 50000 found from 1000 lies within 65536 bytes and counts as
        // quick, while a miss or a far match does not. This path never pauses, so from is left as
        // it was.
        pace.markStep(range.found() && range.start - from <= kQuickScanBytes);
        return found(range, match);
    }
    for (;;) {
        const QByteArrayView subject = wholeText(m_text);
        qsizetype at = from;
        PatternMatcher::Match next;
        const Result result = m_matcher->findForward(subject, at, subject.size(), next, pace);
        // from is written back even on Paused, so the next call resumes where the engine stopped.
        from = static_cast<long>(at);
        if (result != Result::Found)
            return result;
        const MatchRange range{static_cast<long>(next.start), static_cast<long>(next.end)};
        if (isWord(range.start, range.end)) {
            match = range;
            return result;
        }
        // A match that fails the whole-word check is skipped by retrying from the position after
        // its start, so a later or shorter match can still be found.
        from = static_cast<long>(m_text.positionAfter(range.start));
    }
}

Result Searcher::backward(long &high, long endLimit, MatchRange &match, Pace &pace)
{
    if (!m_matcher)
        return found(findInBytes(high, 0), match);
    for (;;) {
        const QByteArrayView subject = wholeText(m_text);
        qsizetype at = high;
        PatternMatcher::Match previous;
        const Result result = m_matcher->findBackward(subject, 0, at, endLimit, previous, pace);
        high = static_cast<long>(at);
        if (result != Result::Found)
            return result;
        const MatchRange range{static_cast<long>(previous.start), static_cast<long>(previous.end)};
        if (isWord(range.start, range.end)) {
            match = range;
            return result;
        }
        // The next try must start before the rejected match.
        high = range.start;
    }
}

Result Searcher::exactly(long start, long end)
{
    if (!m_matcher) {
        const MatchRange match = findInBytes(start, end);
        // The first occurrence inside [start, end) must fill the range exactly, and a range of
        // another length than the pattern never does.
        return match.start == start && match.end == end ? Result::Found : Result::NotFound;
    }
    const Result result = m_matcher->matchesExactly(wholeText(m_text), start, end);
    if (result == Result::Found && !isWord(start, end))
        return Result::NotFound;
    return result;
}

QByteArray Searcher::replacementFor(const QByteArray &replacement) const
{
    QByteArray result;
    appendReplacement(result, replacement);
    return result;
}

void Searcher::appendReplacement(QByteArray &into, const QByteArray &replacement) const
{
    // The matcher fills in the groups of its last match, reading the whole text; plain bytes are
    // appended as they are.
    if (m_matcher)
        m_matcher->appendSubstitute(into, wholeText(m_text), replacement);
    else
        into.append(replacement);
}

FindRun::FindRun(TextSource &text, const SearchOptions &options, long selectionStart,
                 long selectionEnd, qint64 limitMs)
    : m_text(text), m_options(options), m_searcher(text, options), m_selectionStart(selectionStart),
      m_selectionEnd(selectionEnd), m_limitMs(limitMs)
{
    // An empty pattern finishes at once with the default result: NotFound and no match.
    if (options.text.isEmpty())
        finish({});
    else if (m_searcher.isBad())
        finish({Outcome::BadPattern, {}});
    else
        startPass(Pass::Onward, options.backwards ? selectionStart : selectionEnd);
}

void FindRun::startPass(Pass pass, long position)
{
    m_pass = pass;
    m_position = position;
    // Each pass gets its own clock, so a wrap starts the time limit over.
    m_passClock.start();
}

bool FindRun::finish(Found result)
{
    m_result = result;
    m_done = true;
    // Returns true so that run() can end with return finish(...).
    return true;
}

bool FindRun::run(Pace &pace)
{
    while (!m_done) {
        MatchRange match;
        // Backwards, an onward pass takes only matches ending by the selection's start, while a
        // wrapped pass may take matches ending anywhere up to the text's end.
        const Result result = m_options.backwards ? m_searcher.backward(m_position,
                                                                        m_pass == Pass::Wrapped
                                                                            ? long(m_text.length())
                                                                            : m_selectionStart,
                                                                        match, pace)
                                                  : m_searcher.forward(m_position, match, pace);
        switch (result) {
        case Result::Paused:
            // A pause alone is no failure: the pass is given up only once its clock passes
            // limitMs; otherwise run() returns false and is called again.
            if (m_passClock.hasExpired(m_limitMs))
                return finish({Outcome::TooComplex, {}});
            return false;
        case Result::TooComplex:
            return finish({Outcome::TooComplex, {}});
        case Result::Found:
            // An empty match where the caret stands would be found again and again.
            if (m_pass == Pass::Onward && !m_options.backwards && match.start == match.end &&
                match.end == m_selectionStart && m_selectionEnd < m_text.length()) {
                startPass(Pass::PastEmptyMatch,
                          long(m_text.positionAfterEmptyMatch(m_selectionEnd)));
                break;
            }
            return finish(
                {m_pass == Pass::Wrapped ? Outcome::FoundAfterWrap : Outcome::Found, match});
        case Result::NotFound:
            // A miss ends the search unless wrapping is allowed and has not been done yet; a
            // PastEmptyMatch pass wraps just as Onward does.
            if (m_pass == Pass::Wrapped || !m_options.wrapAround)
                return finish({});
            startPass(Pass::Wrapped, m_options.backwards ? long(m_text.length()) : 0);
            break;
        }
    }
    return true;
}

Found findNext(TextSource &text, const SearchOptions &options, long selectionStart,
               long selectionEnd, qint64 limitMs)
{
    FindRun run(text, options, selectionStart, selectionEnd, limitMs);
    Pace pace(limitMs);
    // Each false from run() is one paused slice, and the pace restarts for the next one, while
    // FindRun's pass clock still bounds the whole pass.
    while (!run.run(pace))
        pace.restart();
    return run.result();
}

void countMatches(TextSource &text, const SearchOptions &options, MatchCount &count,
                  qint64 budgetMs)
{
    if (count.done)
        return;
    // A Searcher is made at every call, and with Matcher::Kept, matcherFor hands back the pattern
    // already compiled for the same options, so slices do not compile it again.
    Searcher search(text, options);
    if (options.text.isEmpty() || search.isBad()) {
        count.done = true;
        // An empty pattern ends with a count of zero and no problem.
        count.problem = search.isBad() ? Problem::BadPattern : Problem::None;
        return;
    }
    Pace pace(budgetMs);
    // A window saved by an earlier slice carries over; zero means none was saved yet.
    if (count.window > 0)
        pace.window = count.window;
    while (!count.done) {
        MatchRange match;
        const Result result = search.forward(count.position, match, pace);
        switch (result) {
        case Result::Paused:
            // count.position has already moved on, since forward() writes it back.
            count.window = pace.window;
            return;
        case Result::NotFound:
            count.done = true;
            break;
        case Result::TooComplex:
            count.done = true;
            count.problem = Problem::TooComplex;
            break;
        case Result::Found:
            ++count.count;
            // A match reaching the text's end leaves no start to search from.
            count.done = match.end >= text.length();
            // For example, an empty match at 40 goes on from the position after it, so the same
            // match is not counted twice.
            count.position = match.end > match.start
                                 ? match.end
                                 : static_cast<long>(text.positionAfterEmptyMatch(match.end));
            if (!count.done && pace.due()) {
                count.window = pace.window;
                return;
            }
            break;
        }
    }
}

} // namespace SearchEngine

#pragma once

#include "search/PatternMatcher.h"
#include "search/TextSource.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <vector>

// What to look for and how.
struct SearchOptions
{
    QString text;
    bool matchCase = false;
    bool wholeWord = false;
    // Perl-style syntax over whole characters, so a class such as [中文] matches only those
    // characters; \0 … \9 in a replacement stand for the groups.
    bool regularExpression = false;
    bool backwards = false;
    bool wrapAround = true;
};

// A range of UTF-8 bytes of the text.
struct MatchRange
{
    long start = -1;
    long end = -1;

    bool found() const { return start >= 0; }
    bool operator==(const MatchRange &) const = default;
};

// Finding, counting and writing replacements over any UTF-8 text, with no window: plain text
// is looked for at memory speed; regular expressions, and plain text whose case goes beyond
// ASCII, go through a bounded engine, so no pattern can end the program or run for long.
namespace SearchEngine {

// A single pass of a find that has not ended after this long is given up: long enough for a
// plain pattern over a gigabyte, short enough that a user waiting on a runaway pattern is told.
constexpr qint64 kFindLimitMs = 1000;

enum class Outcome { Found, FoundAfterWrap, NotFound, BadPattern, TooComplex };

// Why a search stopped short of its end; Replace All may also run out of memory for the new
// text.
enum class Problem { None, BadPattern, TooComplex, OutOfMemory };

using Result = PatternMatcher::Result;
using Pace = PatternMatcher::Pace;

// One search's way through the text: bytes for plain text whose case concerns ASCII only, the
// bounded engine otherwise. The text is read afresh at every call, so it may change between
// calls.
class Searcher
{
public:
    // The compiled pattern a search runs: the one kept for the last options given, or one of
    // its own, which a search on another thread than the window's needs.
    enum class Matcher { Kept, Own };

    Searcher(TextSource &text, const SearchOptions &options, Matcher matcher = Matcher::Kept);

    bool isBad() const { return m_matcher && !m_matcher->isValid(); }

    // The first match starting at or after from; on Paused, from has moved on.
    Result forward(long &from, MatchRange &match, Pace &pace);
    // The last match that starts before high and ends by endLimit; on Paused, high has moved.
    Result backward(long &high, long endLimit, MatchRange &match, Pace &pace);
    // Whether [start, end) is exactly a match.
    Result exactly(long start, long end);
    // What replaces the match found last: groups stand in for \0 … \9 in a regular expression's.
    QByteArray replacementFor(const QByteArray &replacement) const;
    // The same, appended to into.
    void appendReplacement(QByteArray &into, const QByteArray &replacement) const;

private:
    MatchRange findInBytes(long from, long to) const;
    // Whole words count only for plain text: a regular expression says where words end itself.
    bool isWord(long start, long end) const;

    TextSource &m_text;
    SearchOptions m_options;
    QByteArray m_pattern;
    std::shared_ptr<PatternMatcher> m_matcher;
};

struct Found
{
    Outcome outcome = Outcome::NotFound;
    MatchRange match;
};

// Find Next in slices: the next match after the selection [selectionStart, selectionEnd)
// (before it when searching backwards), wrapping around the text's end when asked. A pass
// through the text that has run limitMs without an end is given up as too complex.
class FindRun
{
public:
    FindRun(TextSource &text, const SearchOptions &options, long selectionStart, long selectionEnd,
            qint64 limitMs);

    // Searches on until the end or until pace is due: true once result() holds the outcome.
    bool run(Pace &pace);
    Found result() const { return m_result; }

private:
    enum class Pass { Onward, PastEmptyMatch, Wrapped };
    void startPass(Pass pass, long position);
    bool finish(Found result);

    TextSource &m_text;
    SearchOptions m_options;
    Searcher m_searcher;
    long m_selectionStart;
    long m_selectionEnd;
    qint64 m_limitMs;
    QElapsedTimer m_passClock;
    Pass m_pass = Pass::Onward;
    // Where the pass goes on: the next start forwards, the end of the starts left backwards.
    long m_position = 0;
    bool m_done = false;
    Found m_result;
};

// Find Next at once, in slices that end only when the search does.
Found findNext(TextSource &text, const SearchOptions &options, long selectionStart,
               long selectionEnd, qint64 limitMs);

// A count of the matches in progress: where the next search starts, how many were found.
struct MatchCount
{
    long position = 0;
    int count = 0;
    bool done = false;
    Problem problem = Problem::None;
    // The engine's window of start positions, kept between slices.
    qsizetype window = 0;
};

// Counts on from where count stands for about budgetMs milliseconds, or to the end.
void countMatches(TextSource &text, const SearchOptions &options, MatchCount &count,
                  qint64 budgetMs);

} // namespace SearchEngine

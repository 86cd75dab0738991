#pragma once

#include <QString>

#include <functional>

class SourceEditor;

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

// A range of the editor's UTF-8 buffer.
struct MatchRange
{
    long start = -1;
    long end = -1;

    bool found() const { return start >= 0; }
};

// Searching and replacing in the editor's UTF-8 buffer, which finds text however the
// characters around it were decoded. Plain text is looked for at memory speed; regular
// expressions, and plain text whose case goes beyond ASCII, go through a bounded engine, so
// no pattern can end the program or hold the window for long.
namespace TextSearch {

enum class Outcome { Found, FoundAfterWrap, NotFound, BadPattern, TooComplex };

// Why a search stopped short of its end.
enum class Problem { None, BadPattern, TooComplex };

// The next match after the selection (before it when searching backwards), wrapping around
// the document's end when asked; a match is selected and scrolled into view. A search that
// runs long lets the window repaint and gives up after about a second.
Outcome findNext(SourceEditor &editor, const SearchOptions &options);

// Replaces the selection when it is exactly a match, then finds the next one.
struct Replaced
{
    bool replaced = false;
    Outcome next = Outcome::NotFound;
};
Replaced replaceSelection(SourceEditor &editor, const SearchOptions &options,
                          const QString &replacement);

// Called between slices of long work with the share done (0 … 1); returning false cancels.
using Progress = std::function<bool(double done)>;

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
void countMatches(SourceEditor &editor, const SearchOptions &options, MatchCount &count,
                  qint64 budgetMs);

struct ReplacedAll
{
    int count = 0;
    bool cancelled = false;
    Problem problem = Problem::None;
};

// Replaces every match in one undo step. Cancelled by progress, or stopped by a problem, the
// document is left as it was and nothing counts as replaced.
ReplacedAll replaceAll(SourceEditor &editor, const SearchOptions &options,
                       const QString &replacement, const Progress &progress = {});

} // namespace TextSearch

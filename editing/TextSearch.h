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
    // ECMAScript syntax over whole characters, so a class such as [中文] matches only those
    // characters; \1 … \9 in a replacement stand for the groups.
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

// Searching and replacing in the editor's buffer with Scintilla's own search, which works on
// the UTF-8 bytes and so finds text however the characters around it were decoded.
namespace TextSearch {

enum class Outcome { Found, FoundAfterWrap, NotFound, BadPattern };

// The first match inside [from, to); a `from` above `to` searches backwards.
MatchRange find(SourceEditor &editor, const SearchOptions &options, long from, long to);

// The next match after the selection (before it when searching backwards), wrapping around
// the document's end when asked; a match is selected and scrolled into view.
Outcome findNext(SourceEditor &editor, const SearchOptions &options);

// Replaces the selection when it is exactly a match, then finds the next one. Returns
// whether a replacement was made.
bool replaceSelection(SourceEditor &editor, const SearchOptions &options,
                      const QString &replacement);

// Called between slices of long work with the share done (0 … 1); returning false cancels.
using Progress = std::function<bool(double done)>;

// A count of the matches in progress: where the next search starts, how many were found.
struct MatchCount
{
    long position = 0;
    int count = 0;
    bool done = false;
};

// Counts on from where count stands for about budgetMs milliseconds, or to the end.
void countMatches(SourceEditor &editor, const SearchOptions &options, MatchCount &count,
                  qint64 budgetMs);

// Replaces every match in one undo step and returns how many; cancelled by progress, the
// document is left as it was and -1 is returned.
int replaceAll(SourceEditor &editor, const SearchOptions &options, const QString &replacement,
               const Progress &progress = {});

// Whether the last search stopped at a malformed regular expression.
bool patternIsBad(SourceEditor &editor);

} // namespace TextSearch

#pragma once

#include "search/SearchEngine.h"

class SourceEditor;

// Searching and replacing in the editor's UTF-8 buffer, which finds text however the
// characters around it were decoded: the search engine over the editor's text, and what the
// editor does with a match (select it, scroll to it, replace it).
namespace TextSearch {

using Outcome = SearchEngine::Outcome;
using Problem = SearchEngine::Problem;
using MatchCount = SearchEngine::MatchCount;

// The next match after the selection (before it when searching backwards), wrapping around
// the document's end when asked; a match is selected and scrolled into view. A search that
// runs long is given up after about a second.
Outcome findNext(SourceEditor &editor, const SearchOptions &options);

// Selects the match and scrolls it into view.
void selectMatch(SourceEditor &editor, MatchRange match);

// Replaces the selection when it is exactly a match, leaving the caret beside the new text on
// the side the next search starts from: Found when it was replaced, NotFound when it is no
// match, BadPattern or TooComplex when the pattern cannot tell.
Outcome replaceSelection(SourceEditor &editor, const SearchOptions &options,
                         const QString &replacement);

// Counts on from where count stands for about budgetMs milliseconds, or to the end.
void countMatches(SourceEditor &editor, const SearchOptions &options, MatchCount &count,
                  qint64 budgetMs);

// Puts replacement in place of range, as one edit.
void replaceRange(SourceEditor &editor, MatchRange range, QByteArrayView replacement);

// What Replace All did.
struct ReplacedAll
{
    int count = 0;
    bool cancelled = false;
    Problem problem = Problem::None;
};

} // namespace TextSearch

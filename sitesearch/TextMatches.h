#pragma once

#include "search/SearchEngine.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

// One match of a file's text: its bytes in the UTF-8 text, where the status bar would show it
// (line from 1, column in characters from the line start, from 0), and the replacement the
// pattern writes for it when one was asked for.
struct TextMatch
{
    MatchRange range;
    int line = 0;
    qsizetype column = 0;
    QByteArray replacement;
};

// A line of text as a result row shows it: the match and some text around it (a line of a
// minified page may be megabytes long), with the match's place in the shown text.
struct ShownLine
{
    QString text;
    int markStart = 0;
    int markLength = 0;
};

struct TextMatches
{
    // Every match, or the first rowLimit when only rows are wanted; count is exact.
    std::vector<TextMatch> matches;
    int count = 0;
    SearchEngine::Problem problem = SearchEngine::Problem::None;
    bool stopped = false;
};

// What finding every match in one text needs.
struct MatchQuery
{
    SearchOptions options;
    // Replacement text; without it no replacement is worked out.
    std::optional<QString> replacement;
    // Matches past this many are counted only.
    qsizetype keepAtMost = std::numeric_limits<qsizetype>::max();
    // A text whose search runs longer than this gives up as too complex, as Find Next does.
    qint64 limitMs = SearchEngine::kFindLimitMs;
    // Asked every few milliseconds: true ends the search at once.
    std::function<bool()> stopped = [] { return false; };
};

// Every match of the query in the UTF-8 text, front to back, with line and column.
TextMatches findMatches(QByteArrayView utf8, const MatchQuery &query);

// The line of the match as a row shows it.
ShownLine shownLine(QByteArrayView utf8, MatchRange match);

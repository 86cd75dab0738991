#pragma once

#include <QStringView>

// What the page's own markup says about its head: where the first <head…> start tag ends, and
// whether the page names its own <base>.
struct PageHead
{
    qsizetype headEnd = -1; // -1: the page has no head tag
    bool ownBase = false;
};

// Reads the page's tags from the start, stepping over comments (<!-- -->), ASP blocks (<% %>)
// and the text of scripts, styles, titles and text areas: a tag written inside them is none of
// the page's.
PageHead findPageHead(QStringView text);

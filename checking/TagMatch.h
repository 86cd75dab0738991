#pragma once

// Finds the partner of the tag whose name the caret stands in, over a window of the
// document's UTF-8 text: a plain function, so strings alone can test it.

#include <QByteArrayView>

#include <functional>

// Byte positions in the document, end excluded.
struct TextSpan
{
    qsizetype start = 0;
    qsizetype end = 0;
    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};

// A slice of the document: its bytes, where they start and how long the whole document is,
// so the scanner knows whether a window edge is the text's own edge. The first leadIn bytes are
// read only to know whether the search starts inside a comment, a script or a style sheet: no
// partner is looked for among them.
struct TextWindow
{
    QByteArrayView bytes;
    qsizetype start = 0;
    qsizetype documentLength = 0;
    qsizetype leadIn = 0;

    qsizetype end() const { return start + bytes.size(); }
    qsizetype searchStart() const { return start + leadIn; }
};

struct TagMatch
{
    enum class Kind {
        None,        // the caret is in no tag name, or the tag has no partner to look for
        Pair,        // tag and partner
        Unpartnered, // the whole document was searched and holds no partner
    };
    Kind kind = Kind::None;
    TextSpan tag;     // "<name" of an opening tag, "</name>" of a closing one
    TextSpan partner; // the same for the partner, when there is one
};

// How far either side of the caret the partner is looked for: beyond it nothing is known,
// so nothing is marked.
inline constexpr qsizetype kTagSearchReach = qsizetype(1) << 20;
// How far before the search the scan starts, so that it knows where comments, scripts and
// style sheets are when it reaches the search: a search that starts inside one takes none of
// its tags. Only a region longer than this can hide its start.
inline constexpr qsizetype kTagLeadIn = qsizetype(1) << 20;

// True when the caret stands in a tag's name, "<na|me" or "</name|", judged from the bytes
// around it alone: the cheap test made before any search.
bool caretInTagName(QByteArrayView text, qsizetype caret);

// The tag at the caret and its partner. Comments, CDATA sections, <% %> blocks and the insides
// of <script> and <style> hold no tags, wherever the window's lead-in starts; void elements and
// self-closed tags have no partner.
TagMatch matchTagAt(const TextWindow &window, qsizetype caret);

// The partner of the brace ( ) [ ] { } at the given position among the braces of the same
// style, as Scintilla pairs them; kind None when no brace stands there or the window ends
// before the search does. The tag span holds the brace, the partner span its partner.
TagMatch matchBraceAt(const TextWindow &window, qsizetype at,
                      const std::function<int(qsizetype)> &styleAt);

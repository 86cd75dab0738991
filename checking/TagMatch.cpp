/*
 * Finds the partner of a tag or a brace in a byte window of the document. nameAt judges from the
 * bytes round the caret alone whether it stands in a tag name. TagScanner then walks the tags from
 * the window's start, stepping over comments, CDATA, <% %>, <? ?>, other <! declarations and the
 * contents of script and style, so tags there never pair. For a closing tag matchTagAt keeps a
 * stack of the same-name openers before it; for an opening tag it counts depth after it. A missing
 * partner is reported as Unpartnered only when the side searched reaches the document's edge, and
 * as None otherwise. Names compare ASCII letters in either case.
 */
#include "checking/TagMatch.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace {

// Longer runs of name characters are no tag name worth a search.
constexpr qsizetype kMaxNameLength = 64;

// matchTagAt gives None for these names, since they have no closing tag.
constexpr QByteArrayView kVoidElements[] = {"area",  "base",   "br",    "col",  "embed",
                                            "hr",    "img",    "input", "link", "meta",
                                            "param", "source", "track", "wbr"};

// Elements whose contents are raw text: no tag inside them counts.
constexpr QByteArrayView kRawTextElements[] = {"script", "style"};

// Regions that hold no tags: what opens them and what closes them.
struct SkippedRegion
{
    QByteArrayView opener;
    QByteArrayView closer;
};
// The first opener that matches wins, so "<!--" and "<![CDATA[" must stay before "<!"; otherwise a
// comment would end at its first '>'.
constexpr SkippedRegion kSkippedRegions[] = {
    {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<%", "%>"}, {"<?", "?>"}, {"<!", ">"}};

inline bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isNameChar(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == ':' ||
           c == '.';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Only ASCII letters fold; every other byte must match exactly.
bool equalsNoCase(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

bool isOneOf(QByteArrayView name, std::span<const QByteArrayView> names)
{
    return std::ranges::any_of(names, [name](QByteArrayView n) { return equalsNoCase(name, n); });
}

// Where the needle ends after from, or the text's end when it does not occur.
qsizetype skipPast(QByteArrayView text, qsizetype from, QByteArrayView needle)
{
    const qsizetype at = text.indexOf(needle, from);
    // A region left open takes the rest of the text, so an unclosed comment hides every tag after
    // it.
    return at < 0 ? text.size() : at + needle.size();
}

// Where "</name" starts after from, letters in any case, or the text's end.
qsizetype findClosingOf(QByteArrayView text, qsizetype from, QByteArrayView name)
{
    for (qsizetype at = text.indexOf("</", from); at >= 0; at = text.indexOf("</", at + 2)) {
        // Compares as many bytes as the name holds; near the text's end the slice is shorter and
        // the size test fails.
        if (equalsNoCase(text.sliced(at + 2, std::min(name.size(), text.size() - at - 2)), name))
            return at;
    }
    return text.size();
}

struct Tag
{
    qsizetype open = 0; // the '<'
    qsizetype nameStart = 0;
    qsizetype nameEnd = 0;
    qsizetype end = 0; // after the '>', or the text's end when there is none
    bool closing = false;
    bool selfClosed = false;

    // For an opening tag this is "<name", for a closing tag the whole tag: "</div>" at window byte
    // 10 in a window starting at 1000 gives 1010 to 1016.
    TextSpan span(qsizetype offset) const
    {
        return {offset + open, offset + (closing ? end : nameEnd)};
    }
};

// The name the caret stands in and the '<' before it, judged from the nearby bytes.
std::optional<Tag> nameAt(QByteArrayView text, qsizetype caret)
{
    if (caret < 0 || caret > text.size())
        return std::nullopt;
    qsizetype start = caret;
    // Both walks are bounded to kMaxNameLength plus one bytes, so the cost is the same however
    // long the text. Example: "<di|v" with the caret at 3 gives start 1, end 4, and '<' at 0.
    while (start > 0 && caret - start <= kMaxNameLength && isNameChar(text[start - 1]))
        --start;
    qsizetype end = caret;
    while (end < text.size() && end - start <= kMaxNameLength && isNameChar(text[end]))
        ++end;
    // Rejects an empty run, an over-long one, a name not starting with an ASCII letter, and a name
    // at the text's start, which has no room for '<'.
    if (end == start || end - start > kMaxNameLength || !isAsciiLetter(text[start]) || start == 0)
        return std::nullopt;
    Tag tag;
    tag.nameStart = start;
    tag.nameEnd = end;
    if (text[start - 1] == '<') {
        tag.open = start - 1;
    } else if (text[start - 1] == '/' && start >= 2 && text[start - 2] == '<') {
        tag.open = start - 2;
        tag.closing = true;
    } else {
        return std::nullopt;
    }
    return tag;
}

// Walks the tags of a text in order, stepping over the regions that hold none.
class TagScanner
{
public:
    explicit TagScanner(QByteArrayView text) : m_text(text) {}

    std::optional<Tag> next()
    {
        while (m_position < m_text.size()) {
            const qsizetype open = m_text.indexOf('<', m_position);
            if (open < 0)
                break;
            m_position = open;
            // Regions are tested before tags, so "<!--" is never read as a tag.
            if (skipRegion())
                continue;
            if (std::optional<Tag> tag = readTag())
                return tag;
            // A '<' that starts no tag, as in "< " or "<3", is stepped over by one byte.
            ++m_position;
        }
        // Once exhausted the scanner stays exhausted on further calls.
        m_position = m_text.size();
        return std::nullopt;
    }

private:
    bool skipRegion()
    {
        // Every region opens with "<!", "<%" or "<?": other tags need no comparison.
        const char second = m_position + 1 < m_text.size() ? m_text[m_position + 1] : '\0';
        if (second != '!' && second != '%' && second != '?')
            return false;
        const QByteArrayView rest = m_text.sliced(m_position);
        for (const SkippedRegion &region : kSkippedRegions) {
            if (rest.startsWith(region.opener)) {
                m_position = skipPast(m_text, m_position + region.opener.size(), region.closer);
                return true;
            }
        }
        return false;
    }

    std::optional<Tag> readTag()
    {
        Tag tag;
        tag.open = m_position;
        tag.closing = m_position + 1 < m_text.size() && m_text[m_position + 1] == '/';
        tag.nameStart = m_position + 1 + (tag.closing ? 1 : 0);
        // A tag name must start with an ASCII letter.
        if (tag.nameStart >= m_text.size() || !isAsciiLetter(m_text[tag.nameStart]))
            return std::nullopt;
        tag.nameEnd = tag.nameStart;
        while (tag.nameEnd < m_text.size() && isNameChar(m_text[tag.nameEnd]))
            ++tag.nameEnd;
        const qsizetype close = findTagEnd(tag.nameEnd);
        // Only a stop at '>' closes the tag; a stop at the next '<' or at the text's end makes
        // tag.end that place, and scanning resumes there.
        const bool closed = close < m_text.size() && m_text[close] == '>';
        tag.end = closed ? close + 1 : close;
        // True for "<br/>" or "<div />"; closing tags never count as self-closed.
        tag.selfClosed = !tag.closing && closed && close > tag.nameEnd && m_text[close - 1] == '/';
        m_position = tag.end;
        const QByteArrayView name = m_text.sliced(tag.nameStart, tag.nameEnd - tag.nameStart);
        if (!tag.closing && !tag.selfClosed && isOneOf(name, kRawTextElements))
            m_position = findClosingOf(m_text, m_position, name);
        return tag;
    }

    // The '>' that ends a tag: one inside a quoted value or a <% %> block does not. A tag left
    // open ends where the next one starts, so text full of unclosed tags is read once.
    qsizetype findTagEnd(qsizetype from) const
    {
        for (qsizetype at = from; at < m_text.size(); ++at) {
            const char c = m_text[at];
            if (c == '>')
                return at;
            if (c == '<') {
                // Only "<%" continues the tag; its block is skipped whole, minus one since the
                // loop steps on.
                if (at + 1 == m_text.size() || m_text[at + 1] != '%')
                    return at;
                at = skipPast(m_text, at + 2, "%>") - 1;
            } else if (c == '=') {
                // A value in quotes may hold '>' and '<'.
                qsizetype value = at + 1;
                while (value < m_text.size() && isSpace(m_text[value]))
                    ++value;
                if (value < m_text.size() && (m_text[value] == '"' || m_text[value] == '\'')) {
                    const qsizetype quote = m_text.indexOf(m_text[value], value + 1);
                    // A quote never closed lets the tag run to the text's end.
                    if (quote < 0)
                        return m_text.size();
                    at = quote;
                }
            }
        }
        return m_text.size();
    }

    QByteArrayView m_text;
    qsizetype m_position = 0;
};

QByteArrayView nameOf(QByteArrayView text, const Tag &tag)
{
    return text.sliced(tag.nameStart, tag.nameEnd - tag.nameStart);
}

TagMatch unpartneredOrUnknown(bool wholeTextSearched, TextSpan tag)
{
    // Without the whole side searched, the partner may lie beyond the window, so nothing is
    // claimed.
    if (!wholeTextSearched)
        return {};
    return {TagMatch::Kind::Unpartnered, tag, {}};
}

} // namespace

bool caretInTagName(QByteArrayView text, qsizetype caret)
{
    return nameAt(text, caret).has_value();
}

TagMatch matchTagAt(const TextWindow &window, qsizetype caret)
{
    const QByteArrayView text = window.bytes;
    const std::optional<Tag> atCaret = nameAt(text, caret - window.start);
    if (!atCaret)
        return {};
    const QByteArrayView name = nameOf(text, *atCaret);
    if (isOneOf(name, kVoidElements))
        return {};

    // The opening tags of the name before the caret's tag that no closing tag has taken yet.
    std::vector<Tag> opened;
    TagScanner scanner(text);
    std::optional<Tag> tag;
    // Stops at the first tag at or past the caret's '<'. Tags in the lead-in are walked only so
    // regions are known, and never counted.
    while ((tag = scanner.next()) && tag->open < atCaret->open) {
        if (tag->open < window.leadIn || !equalsNoCase(nameOf(text, *tag), name) || tag->selfClosed)
            continue;
        // Example "<b><b></b></b>" with the caret in the last "</b": openers at 0 and 3 are
        // pushed, the closer at 6 pops 3, and the partner is the opener at 0. A closer with
        // nothing opened is ignored.
        if (!tag->closing)
            opened.push_back(*tag);
        else if (!opened.empty())
            opened.pop_back();
    }
    // The caret's tag lies in a comment, a script or another region that holds no tags.
    if (!tag || tag->open != atCaret->open)
        return {};
    const TextSpan here = tag->span(window.start);
    if (tag->closing) {
        if (opened.empty())
            return unpartneredOrUnknown(window.searchStart() == 0, here);
        return {TagMatch::Kind::Pair, here, opened.back().span(window.start)};
    }
    if (tag->selfClosed)
        return {};
    // Same-name openers after the tag deepen the count, so the partner is the closer that brings
    // it back to 0.
    int depth = 1;
    while ((tag = scanner.next())) {
        if (!equalsNoCase(nameOf(text, *tag), name) || tag->selfClosed)
            continue;
        depth += tag->closing ? -1 : 1;
        if (depth == 0)
            return {TagMatch::Kind::Pair, here, tag->span(window.start)};
    }
    return unpartneredOrUnknown(window.end() == window.documentLength, here);
}

TagMatch matchBraceAt(const TextWindow &window, qsizetype at,
                      const std::function<int(qsizetype)> &styleAt)
{
    constexpr QByteArrayView kOpeners = "([{";
    constexpr QByteArrayView kClosers = ")]}";
    const QByteArrayView text = window.bytes;
    const qsizetype here = at - window.start;
    if (here < 0 || here >= text.size())
        return {};
    const char brace = text[here];
    const qsizetype opener = kOpeners.indexOf(brace);
    const qsizetype closer = kClosers.indexOf(brace);
    if (opener < 0 && closer < 0)
        return {};
    const char partner = opener >= 0 ? kClosers[opener] : kOpeners[closer];
    const int step = opener >= 0 ? 1 : -1;
    // Only braces styled like this one count, so a brace in a differently styled run never pairs
    // with it.
    const int style = styleAt(at);
    const TextSpan braceSpan{at, at + 1};
    int depth = 1;
    // Walks forward from an opener, backward from a closer, and never past the window.
    for (qsizetype i = here + step; i >= 0 && i < text.size(); i += step) {
        const char c = text[i];
        if (c != brace && c != partner)
            continue;
        if (styleAt(window.start + i) != style)
            continue;
        depth += c == brace ? 1 : -1;
        if (depth == 0)
            return {TagMatch::Kind::Pair, braceSpan, {window.start + i, window.start + i + 1}};
    }
    // The side that counts is the one walked: the window's end for an opener, its start for a
    // closer.
    const bool wholeSide = step > 0 ? window.end() == window.documentLength : window.start == 0;
    return unpartneredOrUnknown(wholeSide, braceSpan);
}

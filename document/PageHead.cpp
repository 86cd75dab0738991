#include "document/PageHead.h"

#include <QString>

#include <algorithm>

namespace {

// Elements whose content is text, not markup: a tag written inside them is none of the page's.
constexpr QLatin1StringView kTextElements[] = {
    QLatin1StringView("script"), QLatin1StringView("style"), QLatin1StringView("title"),
    QLatin1StringView("textarea")};
constexpr QLatin1StringView kCommentStart("<!--");
constexpr QLatin1StringView kCommentEnd("-->");
constexpr QLatin1StringView kAspStart("<%");
constexpr QLatin1StringView kAspEnd("%>");

// Tag names start with an ASCII letter; '<' before anything else is text.
bool isTagStart(QChar c)
{
    return c.unicode() < 0x80 && c.isLetter();
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

// Just after the first `end` from `from` on; the text's end when there is none, as a comment or
// block that is never closed runs to the end.
qsizetype after(QStringView text, qsizetype from, QLatin1StringView end)
{
    const qsizetype at = text.indexOf(end, from, Qt::CaseInsensitive);
    return at < 0 ? text.size() : at + end.size();
}

// Just after the '>' that ends the tag whose attributes start at `from`. A quoted value or an
// ASP block inside the tag may hold a '>' of its own.
qsizetype tagEnd(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'>')
            return i + 1;
        if (text.sliced(i).startsWith(kAspStart)) {
            i = after(text, i + kAspStart.size(), kAspEnd) - 1;
        } else if (c == u'=') {
            qsizetype value = i + 1;
            while (value < text.size() && text[value].isSpace())
                ++value;
            if (value < text.size() && (text[value] == u'"' || text[value] == u'\'')) {
                const qsizetype close = text.indexOf(text[value], value + 1);
                if (close < 0)
                    return text.size();
                i = close;
            }
        }
    }
    return text.size();
}

// Just after the end tag of a text element whose content starts at `from`.
qsizetype textElementEnd(QStringView text, qsizetype from, QStringView name)
{
    for (qsizetype at = text.indexOf(u"</", from); at >= 0; at = text.indexOf(u"</", at + 2)) {
        const qsizetype nameEnd = at + 2 + name.size();
        if (text.sliced(at + 2).startsWith(name, Qt::CaseInsensitive) &&
            (nameEnd == text.size() || !isNameChar(text[nameEnd])))
            return tagEnd(text, nameEnd);
    }
    return text.size();
}

} // namespace

PageHead findPageHead(QStringView text)
{
    PageHead head;
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at)) {
        const QStringView rest = text.sliced(at);
        if (rest.startsWith(kCommentStart)) {
            at = after(text, at + kCommentStart.size(), kCommentEnd);
            continue;
        }
        if (rest.startsWith(kAspStart)) {
            at = after(text, at + kAspStart.size(), kAspEnd);
            continue;
        }
        const qsizetype nameStart = at + 1;
        if (nameStart == text.size() || !isTagStart(text[nameStart])) {
            // An end tag, <!DOCTYPE …> or <?xml …?> goes to its '>'; a lone '<' is text.
            const bool markup =
                nameStart < text.size() && QStringView(u"/!?").contains(text[nameStart]);
            at = markup ? tagEnd(text, nameStart) : nameStart;
            continue;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < text.size() && isNameChar(text[nameEnd]))
            ++nameEnd;
        const QStringView name = text.sliced(nameStart, nameEnd - nameStart);
        at = tagEnd(text, nameEnd);
        if (name.compare(u"head", Qt::CaseInsensitive) == 0 && head.headEnd < 0)
            head.headEnd = at;
        else if (name.compare(u"base", Qt::CaseInsensitive) == 0)
            head.ownBase = true;
        else if (std::ranges::any_of(kTextElements, [name](QLatin1StringView element) {
                     return name.compare(element, Qt::CaseInsensitive) == 0;
                 }))
            at = textElementEnd(text, at, name);
    }
    return head;
}

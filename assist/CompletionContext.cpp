/*
 * Works out which completion fits the caret from the text before it and a little after, by byte
 * scans rather than a full parse. readCompletionContext checks in turn for unclosed server script,
 * a stylesheet document, an open HTML comment, an unended tag and the content of a style element.
 * tagContext splits a tag into its name and attributes with walkAttributes, asks openElementsIn
 * for end-tag candidates and cssContext for style attributes. restOfWord gives how much text after
 * the caret a chosen entry replaces for each kind.
 */
#include "assist/CompletionContext.h"

#include "assist/TagTable.h"

#include <QSet>

#include <algorithm>

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiAlnum(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9');
}
// Element and attribute names: "http-equiv", "xml:lang", "data-id".
bool isNameChar(char c)
{
    return isAsciiAlnum(c) || c == '-' || c == '_' || c == ':' || c == '.';
}
bool isScriptWordChar(char c)
{
    return isAsciiAlnum(c) || c == '_';
}
bool isCssNameChar(char c)
{
    return isAsciiAlnum(c) || c == '-' || c == '_';
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

template <typename Pred> qsizetype leadingRun(QByteArrayView text, Pred pred)
{
    qsizetype i = 0;
    while (i < text.size() && pred(text[i]))
        ++i;
    return i;
}
template <typename Pred> qsizetype trailingRun(QByteArrayView text, Pred pred)
{
    qsizetype i = text.size();
    while (i > 0 && pred(text[i - 1]))
        --i;
    return text.size() - i;
}
// An empty text counts as all, so an empty declaration or end-tag name passes.
template <typename Pred> bool all(QByteArrayView text, Pred pred)
{
    return leadingRun(text, pred) == text.size();
}

// Where the tag starting at from (its '<') ends, just after its '>'; -1 when it does not end
// in text. A quote opens a value only right after '=', as in "<a title='x>y'>".
qsizetype tagEnd(QByteArrayView text, qsizetype from)
{
    char quote = 0;
    char lastNonBlank = 0;
    // Scans from just after the '<'. In "<p don't>" the apostrophe opens nothing, as it does not
    // follow '='. Blanks between '=' and the quote are allowed, since lastNonBlank ignores them.
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if ((c == '"' || c == '\'') && lastNonBlank == '=')
            quote = c;
        else if (c == '>')
            return i + 1;
        if (!isBlank(c))
            lastNonBlank = c;
    }
    return -1;
}

// The attributes of a start tag, walked from just after the element's name (or from the
// caret onwards), up to its end or the end of the text.
struct AttributeWalk
{
    enum State { Between, Name, AfterName, Equals, Quoted, Unquoted, Closed };
    State state = Between;
    bool blankSeen = false; // in Between: a blank separates the caret from what went before
    qsizetype tokenStart = 0;
    char quote = 0;
    QByteArray lastName;
    QList<QByteArray> names;
};

// Example: ' class="a" id' from Between records "class" at '=', reads the quoted value back to
// Between, sets blankSeen at the space and ends in Name with tokenStart at 'i', so names holds
// only "class"; a name is recorded only when a character ends it.
AttributeWalk walkAttributes(QByteArrayView text, AttributeWalk::State start)
{
    using W = AttributeWalk;
    W walk;
    walk.state = start;
    const auto startName = [&](qsizetype i) {
        walk.state = W::Name;
        walk.tokenStart = i;
    };
    const auto endName = [&](qsizetype i) {
        walk.lastName = text.sliced(walk.tokenStart, i - walk.tokenStart).toByteArray().toLower();
        walk.names << walk.lastName;
    };
    for (qsizetype i = 0; i < text.size() && walk.state != W::Closed; ++i) {
        const char c = text[i];
        switch (walk.state) {
        case W::Between:
        case W::AfterName:
            // A blank allows a new attribute and a '/' takes that back, so after "<br /" no name
            // is offered; '=' counts only right after a name, and elsewhere it starts a name.
            if (isBlank(c))
                walk.blankSeen = true;
            else if (c == '>' || c == '<')
                walk.state = W::Closed;
            else if (c == '/')
                walk.blankSeen = false;
            else if (c == '=' && walk.state == W::AfterName)
                walk.state = W::Equals;
            else
                startName(i);
            break;
        case W::Name:
            if (isBlank(c) || c == '=' || c == '>' || c == '/' || c == '<') {
                endName(i);
                // '=' leads to the value, '>' or '<' ends the tag, and any other ender leaves
                // AfterName, where a following '=' still belongs to this name.
                walk.state = c == '=' ? W::Equals : c == '>' || c == '<' ? W::Closed : W::AfterName;
                walk.blankSeen = isBlank(c);
            }
            break;
        case W::Equals:
            if (c == '"' || c == '\'') {
                walk.state = W::Quoted;
                walk.quote = c;
                walk.tokenStart = i + 1;
            } else if (c == '>') {
                walk.state = W::Closed;
            } else if (!isBlank(c)) {
                walk.state = W::Unquoted;
                walk.tokenStart = i;
            }
            break;
        case W::Quoted:
            // After a closing quote a blank is needed before a new name is offered: '<a b="x"'
            // offers nothing.
            if (c == walk.quote) {
                walk.state = W::Between;
                walk.blankSeen = false;
            }
            break;
        case W::Unquoted:
            if (isBlank(c) || c == '>') {
                // An unquoted value ended by a blank counts as separated, so '<a href=x ' offers
                // attribute names.
                walk.state = isBlank(c) ? W::Between : W::Closed;
                walk.blankSeen = true;
            }
            break;
        case W::Closed:
            break;
        }
    }
    return walk;
}

// The element whose content the text ends in, when its content is no markup: "script" or
// "style"; empty otherwise. lower is the text in lower case.
QByteArray openRawTextElement(QByteArrayView lower)
{
    // A script or style counts when its last start tag comes after its last end tag, is followed
    // by a blank or '>' (so "<styles" is not "<style"), and has ended; when both qualify, the
    // later start tag wins.
    QByteArray found;
    qsizetype foundAt = -1;
    for (const char *name : {"script", "style"}) {
        const QByteArray open = QByteArray("<") + name;
        const qsizetype at = lower.lastIndexOf(open);
        if (at < 0 || at < lower.lastIndexOf(QByteArray("</") + name))
            continue;
        const qsizetype after = at + open.size();
        if (after < lower.size() && !isBlank(lower[after]) && lower[after] != '>')
            continue;
        if (tagEnd(lower, at) >= 0 && at > foundAt) {
            found = name;
            foundAt = at;
        }
    }
    return found;
}

// Elements left open at the end of the text, innermost first; lower is the text in lower case.
// Void elements, self-closed tags, comments, declarations, server script and the contents of
// scripts and styles open nothing.
QList<QByteArray> openElementsIn(QByteArrayView lower)
{
    // Example: '<div><p><br><span/></p>' pushes div and p, skips the void br and the self-closed
    // span, and '</p>' cuts the stack back to [div]. An end tag cuts at the last element of its
    // name, dropping any still open inside it; one with no match changes nothing.
    QList<QByteArray> stack;
    const auto skipPast = [&](qsizetype from, QByteArrayView end) {
        const qsizetype at = lower.indexOf(end, from);
        return at < 0 ? -1 : at + end.size();
    };
    qsizetype pos = 0;
    while (pos >= 0 && pos < lower.size()) {
        const qsizetype lt = lower.indexOf('<', pos);
        if (lt < 0)
            break;
        const QByteArrayView rest = lower.sliced(lt);
        if (rest.startsWith("<!--")) {
            pos = skipPast(lt + 4, "-->");
        } else if (rest.startsWith("<%")) {
            pos = skipPast(lt + 2, "%>");
        } else if (rest.startsWith("<!") || rest.startsWith("<?")) {
            pos = skipPast(lt + 2, ">");
        } else if (rest.startsWith("</")) {
            const QByteArray name =
                rest.sliced(2, leadingRun(rest.sliced(2), isNameChar)).toByteArray();
            const qsizetype at = stack.lastIndexOf(name);
            if (at >= 0)
                stack.resize(at);
            pos = skipPast(lt + 2, ">");
        } else if (rest.size() > 1 && isAsciiLetter(rest[1])) {
            const QByteArray name =
                rest.sliced(1, leadingRun(rest.sliced(1), isNameChar)).toByteArray();
            const qsizetype end = tagEnd(lower, lt);
            // A start tag with no '>' ends the walk; end - 2 is the character before its '>'.
            if (end < 0)
                break;
            if (lower[end - 2] == '/' || TagTable::isVoidElement(name)) {
                pos = end;
                continue;
            }
            stack << name;
            // A script or style without its end tag stays on the stack: before '<script>x</' the
            // list is [script].
            if (name == "script" || name == "style") {
                pos = skipPast(end, QByteArray("</") + name);
                if (pos < 0)
                    break;
                stack.removeLast();
                pos = skipPast(pos, ">");
            } else {
                pos = end;
            }
        } else {
            pos = lt + 1;
        }
    }
    // Repeated names keep only their innermost place: '<div><div><p>' gives [p, div].
    QList<QByteArray> innermostFirst;
    QSet<QByteArray> listed;
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if (!listed.contains(*it)) {
            listed.insert(*it);
            innermostFirst << *it;
        }
    return innermostFirst;
}

// A declaration's name inside a block of rules, where text is the style text up to the
// caret; nothing in a selector, a value or a comment.
CompletionContext cssContext(QByteArrayView text, bool insideBlock)
{
    CompletionContext context;
    if (text.lastIndexOf("/*") > text.lastIndexOf("*/"))
        return context;
    // Outside a block, as in a stylesheet, the last '{' must follow the last '}'; with neither, -1
    // <= -1 means a selector and nothing is offered. insideBlock skips this for style attribute
    // values, which have no braces.
    const qsizetype open = text.lastIndexOf('{');
    if (!insideBlock && open <= text.lastIndexOf('}'))
        return context;
    // Example: in 'a { color: red; back' the declaration is ' back' with prefix "back" and only a
    // blank before it, so properties are offered; in 'a { color: re' the part before "re" holds
    // "color:", so nothing is.
    const qsizetype start = std::max({open, text.lastIndexOf(';'), text.lastIndexOf('}')}) + 1;
    const QByteArrayView declaration = text.sliced(start);
    const qsizetype prefixLength = trailingRun(declaration, isCssNameChar);
    if (!all(declaration.chopped(prefixLength), isBlank))
        return context;
    context.kind = CompletionKind::CssProperty;
    context.prefix = declaration.last(prefixLength).toByteArray();
    return context;
}

// The caret stands inside the tag that starts at lt, its '<'.
CompletionContext tagContext(QByteArrayView before, QByteArrayView lower, qsizetype lt,
                             QByteArrayView after)
{
    CompletionContext context;
    const QByteArrayView tag = before.sliced(lt + 1);
    if (tag.startsWith('/')) {
        if (!all(tag.sliced(1), isNameChar))
            return context;
        context.kind = CompletionKind::ClosingTag;
        context.prefix = tag.sliced(1).toByteArray();
        context.openElements = openElementsIn(lower.first(lt));
        return context;
    }
    if (tag.isEmpty() || (isAsciiLetter(tag[0]) && all(tag, isNameChar))) {
        context.kind = CompletionKind::ElementName;
        context.prefix = tag.toByteArray();
        return context;
    }
    if (!isAsciiLetter(tag[0]))
        return context;
    const qsizetype nameLength = leadingRun(tag, isNameChar);
    const QByteArrayView attributes = tag.sliced(nameLength);
    // The tag holds more than its name here, so attributes has a first character; it must be a
    // blank or '/', so '<a"' offers nothing.
    if (!isBlank(attributes[0]) && attributes[0] != '/')
        return context;
    context.element = tag.first(nameLength).toByteArray().toLower();

    const AttributeWalk walk = walkAttributes(attributes, AttributeWalk::Between);
    context.presentAttributes = walk.names;
    switch (walk.state) {
    case AttributeWalk::Between:
    case AttributeWalk::AfterName:
        // No blank since the last name or value means the caret is still attached to it, as in
        // '<br/'.
        if (!walk.blankSeen)
            return context;
        context.kind = CompletionKind::AttributeName;
        break;
    case AttributeWalk::Name:
        context.kind = CompletionKind::AttributeName;
        context.prefix = attributes.sliced(walk.tokenStart).toByteArray();
        break;
    case AttributeWalk::Equals:
    case AttributeWalk::Quoted:
    case AttributeWalk::Unquoted:
        context.kind = CompletionKind::AttributeValue;
        context.attribute = walk.lastName;
        if (walk.state != AttributeWalk::Equals)
            context.prefix = attributes.sliced(walk.tokenStart).toByteArray();
        context.quotedValue = walk.state == AttributeWalk::Quoted;
        // Example: '<p style="color: red; mar' gives the value "color: red; mar" and the property
        // prefix "mar"; an unquoted style value, or one ending inside a CSS value, offers nothing.
        if (context.attribute == "style") {
            const CompletionContext css = cssContext(context.prefix, true);
            if (css.kind == CompletionKind::None || !context.quotedValue)
                return {};
            context.kind = css.kind;
            context.prefix = css.prefix;
        }
        return context;
    case AttributeWalk::Closed:
        return {};
    }
    // Attributes after the caret count as present too.
    const QByteArrayView following = after.sliced(leadingRun(after, isNameChar));
    // Example: with the caret in '<a hr|ef=x title=y>', the rest of "href" is skipped and the walk
    // from AfterName adds "title", so it counts as present.
    context.presentAttributes += walkAttributes(following, AttributeWalk::AfterName).names;
    return context;
}

} // namespace

CompletionContext readCompletionContext(QByteArrayView before, QByteArrayView after,
                                        bool styleSheet)
{
    const QByteArray lower = before.toByteArray().toLower();
    // Unclosed server code is checked first, even in a stylesheet: '<%= na' gives the prefix "na".
    const qsizetype scriptOpen = lower.lastIndexOf("<%");
    if (scriptOpen >= 0 && scriptOpen > lower.lastIndexOf("%>")) {
        CompletionContext context;
        context.kind = CompletionKind::ServerScript;
        context.prefix = before.last(trailingRun(before, isScriptWordChar)).toByteArray();
        return context;
    }
    if (styleSheet)
        return cssContext(before, false);
    // Inside a script or a style "<!--" is no comment: old pages hide their content so.
    const QByteArray rawText = openRawTextElement(lower);
    if (rawText.isEmpty() && lower.lastIndexOf("<!--") > lower.lastIndexOf("-->"))
        return {};
    // In a script or a style only an end tag is markup.
    const qsizetype lt = lower.lastIndexOf('<');
    // Example: in '<script>if (a <' the last '<' starts no end tag, so it is script text and
    // nothing is offered; '<script>x</' offers end tags.
    if (lt >= 0 && tagEnd(lower, lt) < 0 &&
        (rawText.isEmpty() || QByteArrayView(lower).sliced(lt).startsWith("</")))
        return tagContext(before, lower, lt, after);
    // lastIndexOf finds the same '<style' that openRawTextElement accepted, so its tagEnd is not
    // -1; the CSS is read from after that tag, and a '{' is still needed.
    if (rawText == "style")
        return cssContext(before.sliced(tagEnd(lower, lower.lastIndexOf("<style"))), false);
    return {};
}

qsizetype restOfWord(const CompletionContext &context, QByteArrayView after)
{
    switch (context.kind) {
    case CompletionKind::None:
        return 0;
    case CompletionKind::ElementName:
    case CompletionKind::ClosingTag:
    case CompletionKind::AttributeName:
        return leadingRun(after, isNameChar);
    case CompletionKind::ServerScript:
        return leadingRun(after, isScriptWordChar);
    case CompletionKind::CssProperty:
        return leadingRun(after, isCssNameChar);
    case CompletionKind::AttributeValue:
        // A quoted value's rest runs up to a quote, angle bracket or line break and may hold
        // blanks, so ' y"' after the caret gives 2; an unquoted one also stops at a blank.
        if (context.quotedValue)
            return leadingRun(after, [](char c) {
                return c != '"' && c != '\'' && c != '<' && c != '>' && c != '\r' && c != '\n';
            });
        return leadingRun(after, [](char c) {
            return !isBlank(c) && c != '>' && c != '<' && c != '"' && c != '\'';
        });
    }
    return 0;
}

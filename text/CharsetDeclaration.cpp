/*
 * Scans the first kDeclarationReach bytes of a document for places where it names its own
 * character set: CSS @charset rules, HTML meta tags, XML declarations and `<%@` directives with a
 * codepage attribute. Each value found is recorded with its offset, length and bytes, whether it
 * is a code page number, and the family that the two lookup tables map it to. TagReader walks a
 * tag's attributes, and small helpers pick out the attribute that matters for each tag kind.
 * Callers can then compare the declarations with an Encoding through firstDisagreement and build a
 * replacement value with declaredValueFor.
 */
#include "text/CharsetDeclaration.h"

#include <algorithm>
#include <optional>
#include <span>

namespace {

struct NameFamily
{
    const char *name;
    CharsetFamily family;
};
// Lower case; compared without regard to case.
constexpr NameFamily kCharsetNames[] = {
    {"gb2312", CharsetFamily::Gbk},     {"gbk", CharsetFamily::Gbk},
    {"gb18030", CharsetFamily::Gbk},    {"cp936", CharsetFamily::Gbk},
    {"x-gbk", CharsetFamily::Gbk},      {"utf-8", CharsetFamily::Utf8},
    {"utf8", CharsetFamily::Utf8},      {"utf-16", CharsetFamily::Utf16},
    {"utf-16le", CharsetFamily::Utf16}, {"utf-16be", CharsetFamily::Utf16},
};
// Code page numbers from `<%@ codepage=... %>` are matched as whole strings, so "0936" or " 936"
// maps to Other.
constexpr NameFamily kCodePages[] = {
    {"936", CharsetFamily::Gbk},
    {"65001", CharsetFamily::Utf8},
    {"1200", CharsetFamily::Utf16},
    {"1201", CharsetFamily::Utf16},
};

// declaredValueFor uses charset for named declarations and codePage for code page ones; the four
// rows of kDeclaredValues must stay in the order of the Encoding enumerators.
struct EncodingValues
{
    const char *charset;
    const char *codePage;
};
// Indexed by Encoding.
constexpr EncodingValues kDeclaredValues[] = {
    {"GBK", "936"}, {"UTF-8", "65001"}, {"UTF-16", "1200"}, {"UTF-16", "1201"}};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only `text` is folded to lower case, so lowerWord must already be lower case or an upper-case
// letter in it never matches. The length check comes first, so reads stay inside `text` when `at`
// is at most its size.
bool startsWithAt(QByteArrayView text, qsizetype at, QByteArrayView lowerWord)
{
    if (text.size() - at < lowerWord.size())
        return false;
    for (qsizetype i = 0; i < lowerWord.size(); ++i) {
        if (lower(text[at + i]) != lowerWord[i])
            return false;
    }
    return true;
}

bool equalsIgnoringCase(QByteArrayView text, QByteArrayView lowerWord)
{
    return text.size() == lowerWord.size() && startsWithAt(text, 0, lowerWord);
}

// Lookup is case-insensitive, and a miss gives Other. For example, "UTF-8" with codePage false
// gives Utf8, but "65001" with codePage false also gives Other.
CharsetFamily familyOf(QByteArrayView value, bool codePage)
{
    const std::span<const NameFamily> table = codePage ? std::span<const NameFamily>(kCodePages)
                                                       : std::span<const NameFamily>(kCharsetNames);
    const auto found = std::find_if(table.begin(), table.end(), [value](const NameFamily &entry) {
        return equalsIgnoringCase(value, QByteArrayView(entry.name));
    });
    return found == table.end() ? CharsetFamily::Other : found->family;
}

// valueStart is the value's offset in the whole scanned text, not in the tag, so a caller can
// replace the declared bytes in place.
struct Attribute
{
    QByteArrayView name;
    QByteArrayView value;
    qsizetype valueStart = 0;
};

// Reads the attributes of the tag whose name ends at `at`, up to `close` (">", "?>" or
// "%>"). Values may be quoted with either quote or not at all.
class TagReader
{
public:
    TagReader(QByteArrayView text, qsizetype at, QByteArrayView close)
        : m_text(text), m_at(at), m_close(close)
    {
    }

    // An attribute with no '=' comes back with an empty value. The name stops at a space, '=', '/'
    // or the closing sequence.
    std::optional<Attribute> next()
    {
        skipSpaces();
        if (atEnd())
            return std::nullopt;
        const qsizetype nameStart = m_at;
        while (!atEnd() && !isSpace(m_text[m_at]) && m_text[m_at] != '=' && m_text[m_at] != '/')
            ++m_at;
        Attribute attribute;
        attribute.name = m_text.sliced(nameStart, m_at - nameStart);
        skipSpaces();
        if (m_at < m_text.size() && m_text[m_at] == '=') {
            ++m_at;
            skipSpaces();
            readValue(attribute);
        } else if (attribute.name.isEmpty() && !atEnd()) {
            ++m_at; // a lone '/' or '='
        }
        return attribute;
    }

private:
    void skipSpaces()
    {
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
    }

    // The closing sequence is tested only between tokens, so a '>' inside a quoted value does not
    // end the tag.
    bool atEnd() const { return m_at >= m_text.size() || startsWithAt(m_text, m_at, m_close); }

    void readValue(Attribute &attribute)
    {
        if (m_at < m_text.size() && (m_text[m_at] == '"' || m_text[m_at] == '\'')) {
            const char quote = m_text[m_at++];
            // With no closing quote, the value runs to the end of the scanned text. The min below
            // keeps m_at from passing the size.
            qsizetype end = m_text.indexOf(quote, m_at);
            if (end < 0)
                end = m_text.size();
            attribute.valueStart = m_at;
            attribute.value = m_text.sliced(m_at, end - m_at);
            m_at = std::min(end + 1, m_text.size());
            return;
        }
        attribute.valueStart = m_at;
        // An unquoted value ends at a space, '>' or the closing sequence.
        while (!atEnd() && !isSpace(m_text[m_at]) && m_text[m_at] != '>')
            ++m_at;
        attribute.value = m_text.sliced(attribute.valueStart, m_at - attribute.valueStart);
    }

    QByteArrayView m_text;
    qsizetype m_at;
    QByteArrayView m_close;
};

// The charset named inside a content type such as "text/html; charset=gb2312".
std::optional<Attribute> charsetInContentType(const Attribute &content)
{
    const QByteArrayView value = content.value;
    // Finds "charset" in any case, then '=', skipping spaces and quote characters around it. In
    // "text/html; charset=gb2312", "charset" is at 11, '=' at 18 and the value "gb2312" at 19, so
    // valueStart is content.valueStart + 19. A "charset" with no '=' after it is skipped and the
    // search goes on.
    for (qsizetype at = 0; at + 7 <= value.size(); ++at) {
        if (!startsWithAt(value, at, "charset"))
            continue;
        qsizetype i = at + 7;
        while (i < value.size() && isSpace(value[i]))
            ++i;
        if (i >= value.size() || value[i] != '=')
            continue;
        ++i;
        while (i < value.size() && (isSpace(value[i]) || value[i] == '"' || value[i] == '\''))
            ++i;
        qsizetype end = i;
        while (end < value.size() && !isSpace(value[end]) && value[end] != ';' &&
               value[end] != '"' && value[end] != '\'')
            ++end;
        return Attribute{{}, value.sliced(i, end - i), content.valueStart + i};
    }
    return std::nullopt;
}

// A charset attribute wins over content. When an attribute repeats, the last one counts.
// http-equiv must equal "content-type" in any case, in any attribute order.
std::optional<Attribute> metaCharset(QByteArrayView text, qsizetype at)
{
    TagReader reader(text, at, ">");
    std::optional<Attribute> charset;
    std::optional<Attribute> content;
    bool contentType = false;
    while (const auto attribute = reader.next()) {
        if (equalsIgnoringCase(attribute->name, "charset"))
            charset = attribute;
        else if (equalsIgnoringCase(attribute->name, "content"))
            content = attribute;
        else if (equalsIgnoringCase(attribute->name, "http-equiv"))
            contentType = equalsIgnoringCase(attribute->value, "content-type");
    }
    if (charset)
        return charset;
    if (contentType && content)
        return charsetInContentType(*content);
    return std::nullopt;
}

// Returns the first attribute with a matching name, or nothing when the tag closes first.
std::optional<Attribute> namedAttribute(QByteArrayView text, qsizetype at, QByteArrayView close,
                                        QByteArrayView name)
{
    TagReader reader(text, at, close);
    while (const auto attribute = reader.next()) {
        if (equalsIgnoringCase(attribute->name, name))
            return attribute;
    }
    return std::nullopt;
}

// Only a quoted string after @charset counts. A missing or unterminated quote gives nothing, and
// valueStart points just past the opening quote.
std::optional<Attribute> cssCharset(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && isSpace(text[at]))
        ++at;
    if (at >= text.size() || (text[at] != '"' && text[at] != '\''))
        return std::nullopt;
    const char quote = text[at++];
    const qsizetype end = text.indexOf(quote, at);
    if (end < 0)
        return std::nullopt;
    return Attribute{{}, text.sliced(at, end - at), at};
}

} // namespace

std::vector<CharsetDeclaration> findCharsetDeclarations(QByteArrayView text)
{
    // Declarations past the limit are ignored, and a tag that crosses it is read only up to the
    // limit.
    text = text.first(std::min(text.size(), kDeclarationReach));
    std::vector<CharsetDeclaration> found;
    // Values that are missing or empty are dropped, so each entry has a nonzero length. Entries
    // come out in text order.
    const auto add = [&found](const std::optional<Attribute> &value, bool codePage) {
        if (!value || value->value.isEmpty())
            return;
        found.push_back({value->valueStart, value->value.size(), value->value.toByteArray(),
                         codePage, familyOf(value->value, codePage)});
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // startsWithAt folds case, so "@CHARSET" matches too.
        if (c == '@' && startsWithAt(text, at, "@charset")) {
            add(cssCharset(text, at + 8), false);
            continue;
        }
        if (c != '<')
            continue;
        // Requiring a space or '/' after "<meta" keeps tags such as "<metadata" from matching.
        if (startsWithAt(text, at, "<meta") && at + 5 < text.size() &&
            (isSpace(text[at + 5]) || text[at + 5] == '/'))
            add(metaCharset(text, at + 5), false);
        else if (startsWithAt(text, at, "<?xml"))
            add(namedAttribute(text, at + 5, "?>", "encoding"), false);
        else if (startsWithAt(text, at, "<%@"))
            add(namedAttribute(text, at + 3, "%>", "codepage"), true);
    }
    return found;
}

// Other never agrees, so any unknown name or code page counts as a disagreement. The Utf16 family
// accepts either byte order.
bool declarationAgrees(const CharsetDeclaration &declaration, Encoding encoding)
{
    switch (declaration.family) {
    case CharsetFamily::Gbk:
        return encoding == Encoding::Gbk;
    case CharsetFamily::Utf8:
        return encoding == Encoding::Utf8;
    case CharsetFamily::Utf16:
        return encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    case CharsetFamily::Other:
        break;
    }
    return false;
}

// The pointer is into `declarations` and stays valid only while that vector is not changed or
// destroyed.
const CharsetDeclaration *firstDisagreement(const std::vector<CharsetDeclaration> &declarations,
                                            Encoding encoding)
{
    const auto found = std::find_if(declarations.begin(), declarations.end(),
                                    [encoding](const CharsetDeclaration &declaration) {
                                        return !declarationAgrees(declaration, encoding);
                                    });
    return found == declarations.end() ? nullptr : &*found;
}

QByteArray declaredValueFor(const CharsetDeclaration &declaration, Encoding encoding)
{
    // The cast assumes encoding's value is a valid index into the four rows.
    const EncodingValues &values = kDeclaredValues[static_cast<int>(encoding)];
    QByteArray value(declaration.codePage ? values.codePage : values.charset);
    // The output follows the declaration's case: declared "utf-8" with Gbk gives "gbk", while
    // "UTF-8" gives "GBK". Digits are unchanged by toLower, so code pages come out as stored.
    const bool lowerCase = declaration.value == declaration.value.toLower();
    return lowerCase ? value.toLower() : value;
}

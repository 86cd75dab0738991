#include "checking/CheckMessages.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

struct MessageText
{
    std::string_view key;
    const char *text; // %1, %2, %3: tidy's arguments in the order of its own English text
};

// The keys that the HTML pages shipped in Debian's documentation (maint-guide-zh-cn,
// debian-reference-zh-cn, debian-edu-doc-zh-cn, the Node.js, SQLite, lintian and other
// manuals) and a set of typical hand-made mistakes produce, each in our own words.
constexpr auto kMessageTexts = std::to_array<MessageText>({
    {"MISSING_ENDTAG_FOR", "缺少结束标记 </%1>"},
    {"MISSING_ENDTAG_BEFORE", "在 %2 之前缺少结束标记 </%1>"},
    {"MISSING_STARTTAG", "缺少开始标记 <%1>"},
    {"DISCARDING_UNEXPECTED", "多余的 %1，浏览器会忽略它"},
    {"UNEXPECTED_ENDTAG", "多余的结束标记 </%1>"},
    {"UNEXPECTED_ENDTAG_ERR", "多余的结束标记 </%1>"},
    {"UNEXPECTED_ENDTAG_IN", "<%2> 中有多余的结束标记 </%1>"},
    {"NON_MATCHING_ENDTAG", "结束标记与开始标记不匹配，此处应为 </%2>"},
    {"COERCE_TO_ENDTAG", "<%1> 可能应为结束标记 </%2>"},
    {"INSERTING_TAG", "此处缺少 <%1>，浏览器会自行补上"},
    {"TAG_NOT_ALLOWED_IN", "%1 不能放在 <%2> 元素中"},
    {"TOO_MANY_ELEMENTS", "%1 出现了不止一次"},
    {"TOO_MANY_ELEMENTS_IN", "%1 在 <%2> 中出现了不止一次"},
    {"CANT_BE_NESTED", "%1 不能嵌套"},
    {"ILLEGAL_NESTING", "%1 不应嵌套在同类元素中"},
    {"NESTED_EMPHASIS", "%1 嵌套在同样的 %1 中"},
    {"NESTED_QUOTATION", "<q> 嵌套在 <q> 中，可能是笔误"},
    {"ELEMENT_NOT_EMPTY", "%1 元素不为空或没有结束"},
    {"UNKNOWN_ELEMENT", "无法识别的元素 %1"},
    {"UNKNOWN_ELEMENT_LOOKS_CUSTOM", "无法识别的元素 %1"},
    {"PROPRIETARY_ELEMENT", "%1 不是标准元素，只有部分浏览器支持"},
    {"REMOVED_HTML5", "%1 元素已从 HTML5 中删除"},
    {"OBSOLETE_ELEMENT", "%1 是过时的元素，应改用 %2"},
    {"REPLACING_ELEMENT", "此处的 %1 会被当作 %2"},
    {"REPLACING_UNEX_ELEMENT", "多余的 %1 会被当作 %2"},
    {"USING_BR_INPLACE_OF", "此处的 %1 会被当作 <br>"},
    {"ELEMENT_VERS_MISMATCH_WARN", "%1 元素不能用于 %2"},
    {"ELEMENT_VERS_MISMATCH_ERROR", "%1 元素不能用于 %2"},
    {"MISSING_TITLE_ELEMENT", "缺少 <title> 元素"},
    {"CONTENT_AFTER_BODY", "</body> 之后还有内容"},
    {"DOCTYPE_AFTER_TAGS", "<!DOCTYPE> 声明不在网页开头"},
    {"MALFORMED_DOCTYPE", "<!DOCTYPE> 声明格式不正确"},
    {"DUPLICATE_FRAMESET", "重复的 <frameset> 元素"},
    {"NOFRAMES_CONTENT", "%1 不在 <noframes> 元素中"},
    {"MISSING_ATTRIBUTE", "%1 缺少“%2”属性"},
    {"REPEATED_ATTRIBUTE", "%1 的属性“%3”重复，前一个值“%2”无效"},
    {"JOINING_ATTRIBUTE", "%1 的属性“%2”重复出现"},
    {"BAD_ATTRIBUTE_VALUE", "%1 的属性“%2”的值“%3”无效"},
    {"BAD_ATTRIBUTE_VALUE_REPLACED", "%1 的属性“%2”的值“%3”无效"},
    {"INVALID_ATTRIBUTE", "%1 的属性名“%2”无效"},
    {"MISMATCHED_ATTRIBUTE_WARN", "%1 的属性“%2”不能用于 %3"},
    {"MISMATCHED_ATTRIBUTE_ERROR", "%1 的属性“%2”不能用于 %3"},
    {"PROPRIETARY_ATTRIBUTE", "%1 的属性“%2”不是标准属性"},
    {"PROPRIETARY_ATTR_VALUE", "%1 的属性值“%2”不是标准值"},
    {"ATTR_VALUE_NOT_LCASE", "%1 的属性值“%2”应为小写"},
    {"ANCHOR_NOT_UNIQUE", "%1 的标识“%2”在前面已经用过"},
    {"ID_NAME_MISMATCH", "%1 的 id 与 name 属性值不一致"},
    {"BAD_SUMMARY_HTML5", "%1 的 summary 属性在 HTML5 中已废弃"},
    {"MISSING_QUOTEMARK", "%1 的属性值缺少结尾的引号"},
    {"MISSING_QUOTEMARK_OPEN", "%1 的属性值缺少开头的引号"},
    {"UNEXPECTED_QUOTEMARK", "%1 中有多余的引号"},
    {"SUSPECTED_MISSING_QUOTE", "属性值可能缺少引号"},
    {"UNEXPECTED_EQUALSIGN", "%1 中有多余的“=”，此处应为属性名"},
    {"UNEXPECTED_GT", "%1 缺少结尾的“>”"},
    {"UNEXPECTED_END_OF_FILE_ATTR", "读 %1 的属性时到了网页末尾"},
    {"UNEXPECTED_END_OF_FILE", "读 %1 时到了网页末尾"},
    {"MALFORMED_COMMENT", "注释中有相连的短横线“--”"},
    {"MALFORMED_COMMENT_DROPPING", "注释格式不正确"},
    {"MALFORMED_COMMENT_EOS", "注释直到网页末尾都没有结束"},
    {"MALFORMED_COMMENT_WARN", "注释中有相连的短横线“--”"},
    {"UNKNOWN_ENTITY", "“&”未转义，或“%1”不是已知的字符实体"},
    {"UNESCAPED_AMPERSAND", "“&”未转义，应写作“&amp;”"},
    {"MISSING_SEMICOLON", "字符实体“%1”缺少结尾的分号"},
    {"MISSING_SEMICOLON_NCR", "字符引用“%1”缺少结尾的分号"},
    {"INVALID_NCR", "%1 中的字符引用 %2 无效"},
    {"APOS_UNDEFINED", "“&apos;”不是 HTML 的字符实体"},
    {"INVALID_SGML_CHARS", "%1 中有无效的字符 %2"},
    {"VENDOR_SPECIFIC_CHARS", "%1 中有无效的字符 %2"},
    {"ILLEGAL_URI_CODEPOINT", "%1 的地址中有不允许的字符"},
    {"ILLEGAL_URI_REFERENCE", "%1 的地址格式不正确"},
    {"NEWLINE_IN_URI", "%1 的地址中有换行"},
    {"WHITE_IN_URI", "%1 的地址中有空白"},
    {"BACKSLASH_IN_URI", "%1 的地址中有反斜杠“\\”"},
    {"FIXED_BACKSLASH", "%1 的地址中有反斜杠“\\”，应为“/”"},
});

// Not reported, as false alarms for a page written by hand:
// - MISSING_DOCTYPE: every browser shows a page without one, and the editor's own new page has
//   none.
// - ENCODING_MISMATCH, INVALID_UTF8: the check always hands tidy the editor's UTF-8 text,
//   whatever the page's own encoding, which tidy would then call a mismatch.
// - XML_DECLARATION_DETECTED: tidy only asks whether its own XML mode was meant.
// - BAD_CDATA_CONTENT: "</b>" inside a script's string; a browser ends a script only at
//   </script>.
// - FOUND_STYLE_IN_BODY, MOVED_STYLE_TO_HEAD: a style element in the body applies in every
//   browser, and the editor's own style snippet goes at the caret.
// - ANCHOR_NOT_UNIQUE is reported only when the same id, or the same <a name>, is given twice;
//   an <a name> beside an id of the same value is no fault (see PageCheck).
// - MISSING_ATTR_VALUE: HTML lets an attribute stand without a value (<a href>), and an empty
//   one is a blank the snippets and dialogs leave to be filled in (href="", width= ); for the
//   same reason BAD_ATTRIBUTE_VALUE is not reported for a blank value (PageCheck).
// - INVALID_XML_ID: about copying <a name> to an id, which only tidy's own output does.
// - ESCAPED_ILLEGAL_URI: tidy says it would escape the address, as it does for every Chinese
//   file name in a link, which browsers send correctly; a space or other character no address
//   may hold is still reported (ILLEGAL_URI_CODEPOINT).
// - In PageCheck: "missing <td>" for an empty row <tr></tr> (allowed, and what the table-row
//   snippet writes), end tags of elements that have none (</embed>, as the media dialogs write,
//   </img>), attributes of <embed> (handed to its plug-in), "not approved" for custom elements
//   (<my-card>), the address checks on "javascript:" addresses, and a repeated anchor that is
//   one <a name> and one id.
// - "inserting implicit <body>" (and <html>, <head>): HTML lets a page leave these tags out.
// - "<area> lacks alt" on a page without a document type: the image dialog's map writes one.
// - "<table> lacks summary" (XHTML pages): HTML 4 only suggested it, and HTML5 dropped it.
// - TRIM_EMPTY_ELEMENT: "trimming empty <p>" is true in tidy's sense, but the editor's snippets
//   and dialogs insert empty elements (<p></p>, <strong></strong>, <a href=""></a>) for the
//   text that is typed next, so a page being written is full of them, and they do no harm.
// Kept, as real faults: misnested and unclosed elements, unescaped "&", unknown elements and
// attributes, a missing alt, duplicate attributes and ids, and the elements and attributes that
// HTML5 removed once a page declares <!DOCTYPE html>.
constexpr auto kIgnoredKeys = std::to_array<std::string_view>({
    "MISSING_DOCTYPE",
    "ENCODING_MISMATCH",
    "INVALID_UTF8",
    "XML_DECLARATION_DETECTED",
    "BAD_CDATA_CONTENT",
    "FOUND_STYLE_IN_BODY",
    "MOVED_STYLE_TO_HEAD",
    "TRIM_EMPTY_ELEMENT",
    "MISSING_ATTR_VALUE",
    "INVALID_XML_ID",
    "ESCAPED_ILLEGAL_URI",
});

constexpr auto kAddressKeys = std::to_array<std::string_view>({
    "ILLEGAL_URI_CODEPOINT",
    "ILLEGAL_URI_REFERENCE",
    "NEWLINE_IN_URI",
    "WHITE_IN_URI",
    "BACKSLASH_IN_URI",
    "FIXED_BACKSLASH",
});

constexpr auto kVoidEndTags = std::to_array<const char *>({
    "</area>",
    "</base>",
    "</col>",
    "</embed>",
    "</hr>",
    "</img>",
    "</input>",
    "</link>",
    "</meta>",
    "</param>",
    "</source>",
    "</track>",
    "</wbr>",
});

constexpr auto kHtml5OnlyKeys = std::to_array<std::string_view>({
    "REMOVED_HTML5",
    "BAD_SUMMARY_HTML5",
    "MISMATCHED_ATTRIBUTE_WARN",
    "MISMATCHED_ATTRIBUTE_ERROR",
    "ELEMENT_VERS_MISMATCH_WARN",
    "ELEMENT_VERS_MISMATCH_ERROR",
    "PROPRIETARY_ELEMENT",
});

// Attributes of the browsers of their day that the editor's own snippets write (the table
// snippet's height and bordercolor): held to the standard only with a document type.
constexpr auto kLegacyAttributes = std::to_array<std::string_view>({
    "background",
    "bordercolor",
    "bordercolordark",
    "bordercolorlight",
    "height",
    "leftmargin",
    "marginheight",
    "marginwidth",
    "topmargin",
});

constexpr auto kCurrentHtmlAttributes = std::to_array<std::string_view>({
    "allow",       "allowfullscreen", "autocapitalize", "crossorigin",
    "decoding",    "enterkeyhint",    "fetchpriority",  "imagesizes",
    "imagesrcset", "inert",           "inputmode",      "integrity",
    "is",          "loading",         "nonce",          "part",
    "playsinline", "popover",         "referrerpolicy", "slot",
    "translate",
});

} // namespace

QString CheckMessages::chineseText(std::string_view key, const QStringList &arguments)
{
    const auto found = std::ranges::find(kMessageTexts, key, &MessageText::key);
    if (found == kMessageTexts.end())
        return {};
    // Placed by hand rather than by QString::arg, so an argument holding "%1" stays as it is.
    const QString format = QString::fromUtf8(found->text);
    QString text;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const qsizetype index = i + 1 < format.size() ? format[i + 1].digitValue() - 1 : -1;
        if (format[i] == u'%' && index >= 0 && index < arguments.size()) {
            text += arguments[index];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

QString CheckMessages::tooDeepText(int depth)
{
    return QString::fromUtf8("元素嵌套超过 %1 层（或有大量未结束的元素），无法检查").arg(depth);
}

QString CheckMessages::tooMuchNestingText()
{
    return QString::fromUtf8("未结束的元素太多（或元素嵌套太深），检查需要的时间过长，无法检查");
}

bool CheckMessages::isIgnoredKey(std::string_view key)
{
    return std::ranges::find(kIgnoredKeys, key) != kIgnoredKeys.end();
}

bool CheckMessages::isHtml5OnlyKey(std::string_view key)
{
    return std::ranges::find(kHtml5OnlyKeys, key) != kHtml5OnlyKeys.end();
}

bool CheckMessages::isAddressKey(std::string_view key)
{
    return std::ranges::find(kAddressKeys, key) != kAddressKeys.end();
}

bool CheckMessages::isBlankValue(const QString &value)
{
    static const QRegularExpression swallowedName(QStringLiteral("^[A-Za-z-]+=$"));
    return value.isEmpty() || swallowedName.match(value).hasMatch();
}

bool CheckMessages::isVoidEndTag(const QString &tag)
{
    return std::ranges::any_of(
        kVoidEndTags, [&tag](const char *voidTag) { return tag == QLatin1String(voidTag); });
}

bool CheckMessages::isOptionalTag(const QString &name)
{
    return name == u"html" || name == u"head" || name == u"body";
}

bool CheckMessages::isLegacyAttribute(std::string_view name)
{
    return std::ranges::find(kLegacyAttributes, name) != kLegacyAttributes.end();
}

bool CheckMessages::isCurrentHtmlAttribute(std::string_view name)
{
    return std::ranges::find(kCurrentHtmlAttributes, name) != kCurrentHtmlAttributes.end();
}

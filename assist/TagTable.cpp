/*
 * Supplies the completion lists from built-in tables and from the reference pages. Element rows
 * give each name, a void flag and the element's own attributes; one string gives the global
 * attributes; value rows give the fixed values of some attributes; another string gives the CSS
 * property names. Attribute, value and property lists are stored as blank-separated literals and
 * split by words() only when a list is asked for. Element names, CSS properties and server-script
 * words are built on the first call into function-local statics and then returned by reference,
 * while attribute and value lists are split anew on every call. Name lookups ignore case.
 */
#include "assist/TagTable.h"

#include "reference/ReferencePages.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// One element: its name, whether it is void, and its own attributes separated by blanks.
struct ElementRow
{
    // Lower case, as isVoidElement lowers its argument and then compares it against this spelling
    // exactly.
    const char *name;
    // True for elements without an end tag; isVoidElement gathers these into its set.
    bool isVoid;
    // An empty string stands for "no attributes of its own": words() then gives an empty list, so
    // attributesOf returns only the globals.
    const char *attributes;
};

// Makes void rows stand out in the table; it is simply the value true.
constexpr bool kVoid = true;

// Row order does not matter for correctness: elementNames sorts its result, isVoidElement builds a
// set, and findElement scans every row. If a name appeared twice, findElement would return the
// first row.
constexpr ElementRow kElements[] = {
    {"a", false,
     "charset coords download href hreflang name ping referrerpolicy rel rev shape target type"},
    {"abbr", false, ""},
    {"acronym", false, ""},
    {"address", false, ""},
    {"applet", false, "align alt archive code codebase height hspace name object vspace width"},
    {"area", kVoid,
     "alt coords download href hreflang nohref ping referrerpolicy rel shape target"},
    {"article", false, ""},
    {"aside", false, ""},
    {"audio", false, "autoplay controls crossorigin loop muted preload src"},
    {"b", false, ""},
    {"base", kVoid, "href target"},
    {"basefont", kVoid, "color face size"},
    {"bdi", false, ""},
    {"bdo", false, ""},
    {"bgsound", kVoid, "balance loop src volume"},
    {"big", false, ""},
    {"blink", false, ""},
    {"blockquote", false, "cite"},
    {"body", false,
     "alink background bgcolor bgproperties bottommargin leftmargin link marginheight "
     "marginwidth onafterprint onbeforeprint onbeforeunload onhashchange onmessage onoffline "
     "ononline onpagehide onpageshow onpopstate onstorage onunload rightmargin scroll text "
     "topmargin vlink"},
    {"br", kVoid, "clear"},
    {"button", false,
     "disabled form formaction formenctype formmethod formnovalidate formtarget name "
     "popovertarget popovertargetaction type value"},
    {"canvas", false, "height width"},
    {"caption", false, "align valign"},
    {"center", false, ""},
    {"cite", false, ""},
    {"code", false, ""},
    {"col", kVoid, "align char charoff span valign width"},
    {"colgroup", false, "align char charoff span valign width"},
    {"data", false, "value"},
    {"datalist", false, ""},
    {"dd", false, ""},
    {"del", false, "cite datetime"},
    {"details", false, "name open"},
    {"dfn", false, ""},
    {"dialog", false, "open"},
    {"dir", false, "compact"},
    {"div", false, "align"},
    {"dl", false, "compact"},
    {"dt", false, ""},
    {"em", false, ""},
    {"embed", kVoid, "align height hidden pluginspage src type width"},
    {"fieldset", false, "disabled form name"},
    {"figcaption", false, ""},
    {"figure", false, ""},
    {"font", false, "color face size"},
    {"footer", false, ""},
    {"form", false,
     "accept accept-charset action autocomplete enctype method name novalidate rel target"},
    {"frame", kVoid, "frameborder longdesc marginheight marginwidth name noresize scrolling src"},
    {"frameset", false, "border bordercolor cols frameborder framespacing onload onunload rows"},
    {"h1", false, "align"},
    {"h2", false, "align"},
    {"h3", false, "align"},
    {"h4", false, "align"},
    {"h5", false, "align"},
    {"h6", false, "align"},
    {"head", false, "profile"},
    {"header", false, ""},
    {"hgroup", false, ""},
    {"hr", kVoid, "align color noshade size width"},
    {"html", false, "manifest version xmlns"},
    {"i", false, ""},
    {"iframe", false,
     "align allow allowfullscreen frameborder height loading longdesc marginheight marginwidth "
     "name referrerpolicy sandbox scrolling src srcdoc width"},
    {"img", kVoid,
     "align alt border crossorigin decoding fetchpriority height hspace ismap loading longdesc "
     "referrerpolicy sizes src srcset usemap vspace width"},
    {"input", kVoid,
     "accept align alt autocomplete checked dirname disabled form formaction formenctype "
     "formmethod formnovalidate formtarget height list max maxlength min minlength multiple name "
     "pattern placeholder popovertarget popovertargetaction readonly required size src step type "
     "usemap value width"},
    {"ins", false, "cite datetime"},
    {"isindex", kVoid, "action prompt"},
    {"kbd", false, ""},
    {"keygen", kVoid, "challenge disabled form keytype name"},
    {"label", false, "for form"},
    {"legend", false, "align"},
    {"li", false, "type value"},
    {"link", kVoid,
     "as blocking charset crossorigin disabled fetchpriority href hreflang imagesizes imagesrcset "
     "integrity media referrerpolicy rel rev sizes target type"},
    {"listing", false, ""},
    {"main", false, ""},
    {"map", false, "name"},
    {"mark", false, ""},
    {"marquee", false,
     "behavior bgcolor direction height hspace loop scrollamount scrolldelay truespeed vspace "
     "width"},
    {"menu", false, "compact"},
    {"meta", kVoid, "charset content http-equiv media name scheme"},
    {"meter", false, "high low max min optimum value"},
    {"nav", false, ""},
    {"nobr", false, ""},
    {"noembed", false, ""},
    {"noframes", false, ""},
    {"noscript", false, ""},
    {"object", false,
     "align archive border classid codebase codetype data declare form height hspace name "
     "standby type typemustmatch usemap vspace width"},
    {"ol", false, "compact reversed start type"},
    {"optgroup", false, "disabled label"},
    {"option", false, "disabled label selected value"},
    {"output", false, "for form name"},
    {"p", false, "align"},
    {"param", kVoid, "name type value valuetype"},
    {"picture", false, ""},
    {"plaintext", false, ""},
    {"pre", false, "width"},
    {"progress", false, "max value"},
    {"q", false, "cite"},
    {"rp", false, ""},
    {"rt", false, ""},
    {"ruby", false, ""},
    {"s", false, ""},
    {"samp", false, ""},
    {"script", false,
     "async blocking charset crossorigin defer event fetchpriority for integrity language "
     "nomodule referrerpolicy src type"},
    {"search", false, ""},
    {"section", false, ""},
    {"select", false, "autocomplete disabled form multiple name required size"},
    {"slot", false, "name"},
    {"small", false, ""},
    {"source", kVoid, "height media sizes src srcset type width"},
    {"spacer", false, "align height size type width"},
    {"span", false, ""},
    {"strike", false, ""},
    {"strong", false, ""},
    {"style", false, "blocking media type"},
    {"sub", false, ""},
    {"summary", false, ""},
    {"sup", false, ""},
    {"table", false,
     "align background bgcolor border bordercolor bordercolordark bordercolorlight cellpadding "
     "cellspacing frame height rules summary width"},
    {"tbody", false, "align bgcolor char charoff valign"},
    {"td", false,
     "abbr align axis background bgcolor bordercolor char charoff colspan headers height nowrap "
     "rowspan scope valign width"},
    {"template", false,
     "shadowrootclonable shadowrootdelegatesfocus shadowrootmode shadowrootserializable"},
    {"textarea", false,
     "autocomplete cols dirname disabled form maxlength minlength name placeholder readonly "
     "required rows wrap"},
    {"tfoot", false, "align bgcolor char charoff valign"},
    {"th", false,
     "abbr align axis background bgcolor bordercolor char charoff colspan headers height nowrap "
     "rowspan scope valign width"},
    {"thead", false, "align bgcolor char charoff valign"},
    {"time", false, "datetime"},
    {"title", false, ""},
    {"tr", false, "align bgcolor bordercolor char charoff height valign"},
    {"track", kVoid, "default kind label src srclang"},
    {"tt", false, ""},
    {"u", false, ""},
    {"ul", false, "compact type"},
    {"var", false, ""},
    {"video", false,
     "autoplay controls crossorigin height loop muted playsinline poster preload src width"},
    {"wbr", kVoid, ""},
    {"xmp", false, ""},
};

// Attributes every element takes, event handlers included.
constexpr const char *kGlobalAttributes =
    "accesskey autocapitalize autocorrect autofocus class contenteditable dir draggable "
    "enterkeyhint hidden id inert inputmode is itemid itemprop itemref itemscope itemtype lang "
    "nonce popover slot spellcheck style tabindex title translate writingsuggestions xml:lang "
    "onabort onauxclick onbeforeinput onblur oncancel oncanplay onchange onclick onclose "
    "oncontextmenu oncopy oncut ondblclick ondrag ondragend ondragenter ondragleave ondragover "
    "ondragstart ondrop ondurationchange onended onerror onfocus onfocusin onfocusout oninput "
    "oninvalid onkeydown onkeypress onkeyup onload onloadeddata onloadedmetadata onmousedown "
    "onmouseenter onmouseleave onmousemove onmouseout onmouseover onmouseup onpaste onpause "
    "onplay onplaying onprogress onreset onresize onscroll onselect onsubmit ontimeupdate "
    "ontoggle onvolumechange onwaiting onwheel";

// Attributes whose value comes from a fixed set. An empty element stands for every element
// without a row of its own for that attribute.
struct ValueRow
{
    // An empty string here marks a general row, which applies to any element that has no row of
    // its own for the attribute.
    const char *element;
    const char *attribute;
    // Blank-separated and kept exactly as written: values are not lowered, so "a" and "A" in a
    // list type stay two distinct choices.
    const char *values;
};

// Shared value lists used by more than one row below, so rows for related attributes, such as
// target and formtarget, keep the same values.
constexpr const char *kTargets = "_blank _self _parent _top";
constexpr const char *kEnctypes =
    "application/x-www-form-urlencoded multipart/form-data text/plain";
constexpr const char *kCrossOrigin = "anonymous use-credentials";
constexpr const char *kReferrerPolicies =
    "no-referrer no-referrer-when-downgrade origin origin-when-cross-origin same-origin "
    "strict-origin strict-origin-when-cross-origin unsafe-url";
constexpr const char *kTrueFalse = "true false";
constexpr const char *kCellAlign = "left center right justify char";
constexpr const char *kVerticalAlign = "top middle bottom baseline";

// Lookup rule (see attributeValues): a row naming the element wins over a general row, wherever
// either stands. For example, ("td", "align") gives kCellAlign, ("img", "align") gives the img
// row, and ("div", "align") finds no div row and falls back to the general "left center right
// justify".
constexpr ValueRow kValues[] = {
    {"input", "type",
     "button checkbox color date datetime-local email file hidden image month number password "
     "radio range reset search submit tel text time url week"},
    {"button", "type", "submit reset button"},
    {"script", "type", "text/javascript text/vbscript module importmap"},
    {"script", "language", "javascript vbscript jscript"},
    {"style", "type", "text/css"},
    {"link", "type", "text/css"},
    {"ol", "type", "1 a A i I"},
    {"ul", "type", "disc circle square"},
    {"li", "type", "1 a A i I disc circle square"},
    {"", "target", kTargets},
    {"", "formtarget", kTargets},
    {"", "method", "get post dialog"},
    {"", "formmethod", "get post dialog"},
    {"", "enctype", kEnctypes},
    {"", "formenctype", kEnctypes},
    {"img", "align", "left right top middle bottom absmiddle baseline"},
    {"td", "align", kCellAlign},
    {"th", "align", kCellAlign},
    {"tr", "align", kCellAlign},
    {"tbody", "align", kCellAlign},
    {"thead", "align", kCellAlign},
    {"tfoot", "align", kCellAlign},
    {"col", "align", kCellAlign},
    {"colgroup", "align", kCellAlign},
    {"caption", "align", "top bottom left right"},
    {"", "align", "left center right justify"},
    {"", "valign", kVerticalAlign},
    {"a", "rel",
     "alternate author bookmark external help license next nofollow noopener noreferrer opener "
     "prev search tag"},
    {"area", "rel",
     "alternate author bookmark external help license next nofollow noopener noreferrer opener "
     "prev search tag"},
    {"link", "rel",
     "alternate author canonical dns-prefetch expect help icon license manifest modulepreload "
     "next pingback preconnect prefetch preload prev search stylesheet"},
    {"form", "rel", "external help license next nofollow noopener noreferrer opener prev search"},
    {"", "dir", "ltr rtl auto"},
    {"", "draggable", kTrueFalse},
    {"", "contenteditable", "true false plaintext-only"},
    {"", "spellcheck", kTrueFalse},
    {"", "translate", "yes no"},
    {"", "hidden", "hidden until-found"},
    {"", "autocapitalize", "off none on sentences words characters"},
    {"", "enterkeyhint", "enter done go next previous search send"},
    {"", "inputmode", "none text decimal numeric tel search email url"},
    {"", "popover", "auto manual hint"},
    {"", "popovertargetaction", "toggle show hide"},
    {"", "autocomplete", "on off"},
    {"", "crossorigin", kCrossOrigin},
    {"", "referrerpolicy", kReferrerPolicies},
    {"", "loading", "eager lazy"},
    {"", "decoding", "sync async auto"},
    {"", "fetchpriority", "high low auto"},
    {"", "preload", "none metadata auto"},
    {"", "shape", "default rect circle poly"},
    {"", "scope", "row col rowgroup colgroup"},
    {"", "wrap", "soft hard off"},
    {"", "kind", "subtitles captions descriptions chapters metadata"},
    {"", "frameborder", "0 1"},
    {"", "scrolling", "yes no auto"},
    {"", "clear", "left right all none"},
    {"", "sandbox",
     "allow-downloads allow-forms allow-modals allow-orientation-lock allow-pointer-lock "
     "allow-popups allow-popups-to-escape-sandbox allow-presentation allow-same-origin "
     "allow-scripts allow-top-navigation allow-top-navigation-by-user-activation"},
    {"", "shadowrootmode", "open closed"},
    {"", "as", "audio document embed fetch font image object script style track video worker"},
    {"", "http-equiv",
     "content-type content-language content-security-policy default-style expires pragma "
     "refresh set-cookie x-ua-compatible"},
    {"meta", "name",
     "application-name author color-scheme description generator keywords referrer robots "
     "theme-color viewport"},
    {"", "charset", "utf-8 gbk gb2312 gb18030 big5 iso-8859-1"},
    {"marquee", "behavior", "scroll slide alternate"},
    {"marquee", "direction", "left right up down"},
    {"table", "frame", "void above below hsides lhs rhs vsides box border"},
    {"table", "rules", "none groups rows cols all"},
    {"param", "valuetype", "data ref object"},
};

// Property names of CSS, longhand and shorthand.
constexpr const char *kCssProperties =
    "accent-color align-content align-items align-self all animation animation-delay "
    "animation-direction animation-duration animation-fill-mode animation-iteration-count "
    "animation-name animation-play-state animation-timing-function appearance aspect-ratio "
    "backdrop-filter backface-visibility background background-attachment background-blend-mode "
    "background-clip background-color background-image background-origin background-position "
    "background-repeat background-size block-size border border-block border-block-end "
    "border-block-start border-bottom border-bottom-color border-bottom-left-radius "
    "border-bottom-right-radius border-bottom-style border-bottom-width border-collapse "
    "border-color border-image border-image-outset border-image-repeat border-image-slice "
    "border-image-source border-image-width border-inline border-inline-end border-inline-start "
    "border-left border-left-color border-left-style border-left-width border-radius "
    "border-right border-right-color border-right-style border-right-width border-spacing "
    "border-style border-top border-top-color border-top-left-radius border-top-right-radius "
    "border-top-style border-top-width border-width bottom box-decoration-break box-shadow "
    "box-sizing break-after break-before break-inside caption-side caret-color clear clip "
    "clip-path color color-scheme column-count column-fill column-gap column-rule "
    "column-rule-color column-rule-style column-rule-width column-span column-width columns "
    "contain container container-name container-type content content-visibility "
    "counter-increment counter-reset counter-set cursor direction display empty-cells filter "
    "flex flex-basis flex-direction flex-flow flex-grow flex-shrink flex-wrap float font "
    "font-family font-feature-settings font-kerning font-size font-size-adjust font-stretch "
    "font-style font-variant font-variant-caps font-variant-numeric font-weight gap grid "
    "grid-area grid-auto-columns grid-auto-flow grid-auto-rows grid-column grid-column-end "
    "grid-column-start grid-row grid-row-end grid-row-start grid-template grid-template-areas "
    "grid-template-columns grid-template-rows hanging-punctuation height hyphens image-rendering "
    "inline-size inset inset-block inset-inline isolation justify-content justify-items "
    "justify-self left letter-spacing line-break line-height list-style list-style-image "
    "list-style-position list-style-type margin margin-block margin-block-end "
    "margin-block-start margin-bottom margin-inline margin-inline-end margin-inline-start "
    "margin-left margin-right margin-top mask mask-image max-block-size max-height "
    "max-inline-size max-width min-block-size min-height min-inline-size min-width "
    "mix-blend-mode object-fit object-position opacity order orphans outline outline-color "
    "outline-offset outline-style outline-width overflow overflow-wrap overflow-x overflow-y "
    "overscroll-behavior padding padding-block padding-block-end padding-block-start "
    "padding-bottom padding-inline padding-inline-end padding-inline-start padding-left "
    "padding-right padding-top page-break-after page-break-before page-break-inside perspective "
    "perspective-origin place-content place-items place-self pointer-events position quotes "
    "resize right rotate row-gap scale scroll-behavior scroll-margin scroll-padding "
    "scroll-snap-align scroll-snap-type scrollbar-color scrollbar-gutter scrollbar-width "
    "shape-outside tab-size table-layout text-align text-align-last text-decoration "
    "text-decoration-color text-decoration-line text-decoration-style text-decoration-thickness "
    "text-emphasis text-indent text-justify text-orientation text-overflow text-shadow "
    "text-transform text-underline-offset text-underline-position top touch-action transform "
    "transform-origin transform-style transition transition-delay transition-duration "
    "transition-property transition-timing-function translate unicode-bidi user-select "
    "vertical-align visibility white-space widows width will-change word-break word-spacing "
    "word-wrap writing-mode z-index zoom";

// Splits on single blanks; SkipEmptyParts drops the empty pieces, so "" gives an empty list and a
// doubled blank adds nothing. Latin-1 decoding is enough because the table literals are plain
// ASCII.
QStringList words(const char *blankSeparated)
{
    return QString::fromLatin1(blankSeparated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Takes the list by value, so the caller's list stays as it was. Sorting and removing duplicates
// use the same case rule, so std::unique finds equal names next to each other: with the
// case-sensitive default, ["b","a","b"] becomes ["a","b"].
QStringList sortedUnique(QStringList list, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    list.sort(cs);
    list.erase(
        std::unique(list.begin(), list.end(),
                    [cs](const QString &a, const QString &b) { return a.compare(b, cs) == 0; }),
        list.end());
    return list;
}

// A linear scan of the element table that ignores case, so "IMG" finds the img row; unknown names
// give nullptr, which callers treat as "no own attributes".
const ElementRow *findElement(QByteArrayView name)
{
    for (const ElementRow &row : kElements)
        if (name.compare(row.name, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// The reference page's items that are plain names, for the html page the tag's name.
QStringList referenceWords(ReferencePage page, const QRegularExpression &pattern)
{
    QStringList result;
    for (const ReferencePageRow &row : referencePages()) {
        // Rows of other pages are skipped, so both the html and the server-script lists can be
        // drawn from the same referencePages() table.
        if (row.page != page)
            continue;
        for (const char *item : row.items) {
            const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(item));
            if (match.hasMatch())
                result << match.captured(1);
        }
    }
    return result;
}

} // namespace

namespace TagTable {

// Built once on the first call and shared by every caller afterwards, so the regular expression
// runs over the reference page only once.
const QStringList &elementNames()
{
    static const QStringList names = [] {
        // The pattern takes a tag name after "<" that is followed by whitespace or ">": "<table
        // border>" gives "table" and "<br>" gives "br", while "</p>" and "<!--" fail, since the
        // name must start with a letter.
        QStringList list =
            referenceWords(ReferencePage::Html,
                           QRegularExpression(QStringLiteral("^<([A-Za-z][A-Za-z0-9]*)[\\s>]")));
        for (const ElementRow &row : kElements)
            list << QString::fromLatin1(row.name);
        // Lowered before deduplication, so "TABLE" from the reference page and "table" from
        // kElements collapse into a single entry.
        for (QString &name : list)
            name = name.toLower();
        return sortedUnique(list);
    }();
    return names;
}

// The argument is copied and lowered on every call, so lookups ignore case even though the set
// holds only the table's lower-case spellings.
bool isVoidElement(QByteArrayView name)
{
    // Asked once per start tag while the open elements are walked: a set, not the table.
    static const QSet<QByteArray> voidNames = [] {
        QSet<QByteArray> names;
        for (const ElementRow &row : kElements)
            if (row.isVoid)
                names.insert(row.name);
        return names;
    }();
    return voidNames.contains(name.toByteArray().toLower());
}

// Unknown elements get only the global attributes. An attribute that is both the element's own and
// global appears once, among the own ones: for "embed", "hidden" is listed with its own attributes
// and skipped in the global part.
QStringList attributesOf(QByteArrayView element)
{
    const ElementRow *row = findElement(element);
    // Own attributes are sorted on their own, so they come before the globals instead of being
    // mixed in with them.
    QStringList own = row ? sortedUnique(words(row->attributes)) : QStringList();
    QStringList result = own;
    // Split and sorted again on every call. The contains check compares case-sensitively, which
    // works because both lists are written in lower case.
    for (const QString &global : sortedUnique(words(kGlobalAttributes)))
        if (!own.contains(global))
            result << global;
    return result;
}

// One pass over kValues: the first row that names the element ends the search, and the first
// general row for the attribute is kept as the fallback. The result is empty when neither exists,
// which tells the caller that the value is free text.
QStringList attributeValues(QByteArrayView element, QByteArrayView attribute)
{
    const ValueRow *general = nullptr;
    for (const ValueRow &row : kValues) {
        // Rows for other attributes are passed over first, ignoring case, so "TYPE" still matches
        // "type".
        if (attribute.compare(row.attribute, Qt::CaseInsensitive) != 0)
            continue;
        // An empty element string marks a general row.
        if (*row.element == '\0')
            general = general ? general : &row;
        else if (element.compare(row.element, Qt::CaseInsensitive) == 0)
            return words(row.values);
    }
    // Reached only when no row names the element, as with "div" and "align" in the example above
    // the table.
    return general ? words(general->values) : QStringList();
}

// Split and sorted once on the first call; the literal is not assumed to be sorted.
const QStringList &cssProperties()
{
    static const QStringList properties = sortedUnique(words(kCssProperties));
    return properties;
}

// Built once on the first call from the vb page and then the asp page, in that order, which is
// what decides the spelling that is kept.
const QStringList &serverScriptWords()
{
    static const QStringList list = [] {
        // Accepts only items that are a single identifier as a whole, so items with blanks, dots
        // or brackets are left out.
        const QRegularExpression word(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)$"));
        // A word in both lists keeps the vb list's spelling.
        QStringList words;
        // Holds the lower-case forms, so "Response" and "response" count as the same word while
        // the first spelling seen is the one kept in the list.
        QSet<QString> seen;
        for (const QString &candidate :
             referenceWords(ReferencePage::Vb, word) + referenceWords(ReferencePage::Asp, word))
            if (!seen.contains(candidate.toLower())) {
                seen.insert(candidate.toLower());
                words << candidate;
            }
        // Orders the words ignoring case, so "date" sorts next to "Dim" rather than after every
        // capitalised word.
        std::ranges::stable_sort(words, [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return words;
    }();
    return list;
}

} // namespace TagTable

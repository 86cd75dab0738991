#include "checking/PageCheck.h"

#include "checking/CheckMessages.h"
#include "checking/TidyInput.h"
#include "text/Utf8Sequence.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

struct Diagnostic
{
    int line;
    int column;
    TidyReportLevel level;
    std::string key;
    std::string english;
    QStringList arguments;
};

// Kept diagnostics at most, so a pathological page cannot fill memory or the list.
constexpr size_t kMostDiagnostics = 20000;

struct Collected
{
    std::vector<Diagnostic> diagnostics;
    bool complete = true;
};

QStringList argumentsOf(TidyMessage message)
{
    QStringList arguments;
    TidyIterator it = tidyGetMessageArguments(message);
    while (it) {
        TidyMessageArgument argument = tidyGetNextMessageArgument(message, &it);
        switch (tidyGetArgType(message, &argument)) {
        case tidyFormatType_STRING:
            arguments += QString::fromUtf8(tidyGetArgValueString(message, &argument));
            break;
        case tidyFormatType_INT:
            arguments += QString::number(tidyGetArgValueInt(message, &argument));
            break;
        case tidyFormatType_UINT:
            arguments += QString::number(tidyGetArgValueUInt(message, &argument));
            break;
        case tidyFormatType_DOUBLE:
            arguments += QString::number(tidyGetArgValueDouble(message, &argument));
            break;
        default:
            arguments += QString();
        }
    }
    return arguments;
}

Bool TIDY_CALL collect(TidyMessage message)
{
    const TidyReportLevel level = tidyGetMessageLevel(message);
    if (level == TidyWarning || level == TidyError || level == TidyBadDocument ||
        level == TidyFatal) {
        auto *collected = static_cast<Collected *>(tidyGetAppData(tidyGetMessageDoc(message)));
        if (collected->diagnostics.size() >= kMostDiagnostics) {
            collected->complete = false;
            return no;
        }
        const char *english = tidyGetMessageDefault(message);
        collected->diagnostics.push_back(
            {tidyGetMessageLine(message), tidyGetMessageColumn(message), level,
             tidyGetMessageKey(message), english ? english : "", argumentsOf(message)});
    }
    return no; // nothing goes to tidy's own error output
}

// What the parsed page tells about its diagnostics: how often each value is given as an id and
// as the name of an <a>, and whether the page declares a document type.
struct PageFacts
{
    std::map<std::string, int> ids;
    std::map<std::string, int> names;
    bool declaresType = false;
};

PageFacts pageFacts(TidyDoc doc)
{
    PageFacts counts;
    // A list rather than recursion: a page may nest elements without end.
    std::vector<TidyNode> pending{tidyGetRoot(doc)};
    while (!pending.empty()) {
        TidyNode node = pending.back();
        pending.pop_back();
        counts.declaresType = counts.declaresType || tidyNodeGetType(node) == TidyNode_DocType;
        if (TidyAttr id = tidyAttrGetById(node, TidyAttr_ID); id && tidyAttrValue(id))
            ++counts.ids[tidyAttrValue(id)];
        if (tidyNodeGetId(node) == TidyTag_A) {
            if (TidyAttr name = tidyAttrGetById(node, TidyAttr_NAME); name && tidyAttrValue(name))
                ++counts.names[tidyAttrValue(name)];
        }
        for (TidyNode child = tidyGetChild(node); child; child = tidyGetNext(child))
            pending.push_back(child);
    }
    return counts;
}

bool isReported(const Diagnostic &diagnostic, const PageFacts &facts)
{
    const std::string_view key = diagnostic.key;
    if (CheckMessages::isIgnoredKey(key))
        return false;
    if (!facts.declaresType && CheckMessages::isHtml5OnlyKey(key))
        return false;
    const QStringList &arguments = diagnostic.arguments;
    if (key == "BAD_ATTRIBUTE_VALUE" && arguments.size() > 2)
        return !CheckMessages::isBlankValue(arguments[2]);
    if (key == "DISCARDING_UNEXPECTED" && !arguments.isEmpty())
        return !CheckMessages::isVoidEndTag(arguments[0]);
    if (key == "INSERTING_TAG" && !arguments.isEmpty())
        return !CheckMessages::isOptionalTag(arguments[0]);
    if (key == "MISSING_ATTRIBUTE" && !arguments.isEmpty() && arguments[0] == u"<area>")
        return facts.declaresType;
    if (key == "MISSING_ATTRIBUTE" && arguments.size() > 1 && arguments[1] == u"summary")
        return false;
    if (key == "MISSING_STARTTAG" && !arguments.isEmpty())
        return arguments[0] != u"td";
    if (key == "PROPRIETARY_ELEMENT" && !arguments.isEmpty())
        return !arguments[0].contains(u'-');
    // <embed> takes any attribute and hands it to its plug-in.
    if (key == "PROPRIETARY_ATTRIBUTE" && arguments.size() > 1)
        return arguments[0] != u"<embed>" &&
               !CheckMessages::isCurrentHtmlAttribute(arguments[1].toStdString()) &&
               (facts.declaresType ||
                !CheckMessages::isLegacyAttribute(arguments[1].toStdString()));
    if (key == "ANCHOR_NOT_UNIQUE" && diagnostic.arguments.size() > 1) {
        const std::string value = diagnostic.arguments[1].toStdString();
        const auto id = facts.ids.find(value);
        const auto name = facts.names.find(value);
        return (id != facts.ids.end() && id->second > 1) ||
               (name != facts.names.end() && name->second > 1);
    }
    return true;
}

PageProblem toProblem(const Diagnostic &diagnostic)
{
    PageProblem problem;
    problem.line = std::max(1, diagnostic.line);
    problem.column = std::max(1, diagnostic.column);
    problem.level = diagnostic.level == TidyWarning ? ProblemLevel::Warning : ProblemLevel::Error;
    problem.key = QByteArray::fromStdString(diagnostic.key);
    problem.arguments = diagnostic.arguments;
    problem.message = CheckMessages::chineseText(diagnostic.key, diagnostic.arguments);
    if (problem.message.isEmpty())
        problem.message = QString::fromUtf8(diagnostic.english);
    return problem;
}

// Byte offsets of the problems' places, walking the text once; the problems are in document
// order. Line breaks are CR LF, LF or CR, as the editor and tidy both count them; a place
// beyond its line's end stays at the end.
void locate(std::vector<PageProblem> &problems, QByteArrayView text)
{
    qsizetype at = 0;
    int line = 1;
    for (PageProblem &problem : problems) {
        while (line < problem.line && at < text.size()) {
            const char c = text[at++];
            if (c == '\n' || (c == '\r' && (at == text.size() || text[at] != '\n')))
                ++line;
        }
        qsizetype position = at;
        for (int column = 1; column < problem.column && position < text.size(); ++column) {
            if (text[position] == '\r' || text[position] == '\n')
                break;
            ++position;
            while (position < text.size() && Utf8::isContinuation(text[position]))
                ++position;
        }
        problem.position = position;
    }
}

// The text of the tag that starts at the problem's place, in lower case.
QByteArray tagAt(const PageProblem &problem, QByteArrayView text)
{
    const qsizetype end = text.indexOf('>', problem.position);
    return text.sliced(problem.position, (end < 0 ? text.size() : end) - problem.position)
        .toByteArray()
        .toLower();
}

// Cases that need the page's text to tell a fault from a false alarm: tidy checks every
// address as a URL, a script address ("javascript:...", as the editor's bookmark snippet
// writes) included.
bool isFalseAlarm(const PageProblem &problem, QByteArrayView text)
{
    return CheckMessages::isAddressKey(problem.key.toStdString()) &&
           tagAt(problem, text).contains("javascript:");
}

// Tidy's parser goes one call deeper per nested element, and at every tag it does work that
// grows with the depth the tag stands at: 200,000 nested <div>s, or 200,000 lines of
// "<div></x>" (whose stray end tags close nothing), take minutes. Pages beyond these bounds
// get one problem that says so instead. No page written by hand nests this deep. The work is
// counted as the depth at each tag: the bound is a hundred times what a 50 MB page of tables
// takes, and lets tidy run for seconds, not minutes.
constexpr int kDeepestNesting = 10000;
constexpr qint64 kMostNestingWork = 100'000'000;

// Elements whose end tag a page may leave out, so that they do not count as nesting.
bool closesItself(QByteArrayView name)
{
    static constexpr const char *kNames[] = {
        "area",  "base",   "br",    "col",  "colgroup", "dd",       "dt",     "embed",
        "hr",    "img",    "input", "li",   "link",     "meta",     "option", "p",
        "param", "source", "tbody", "td",   "tfoot",    "th",       "thead",  "tr",
        "track", "wbr",    "html",  "head", "body",     "optgroup", "rp",     "rt"};
    return std::ranges::any_of(kNames, [name](const char *known) { return name == known; });
}

// The elements open at a place of the page, as tidy keeps them: an end tag closes the
// innermost open element of its name and those inside it, and one that closes nothing open is
// skipped. The count of each name makes that test cost the same at any depth.
class OpenElements
{
public:
    int depth() const { return int(m_names.size()); }

    void open(std::string name)
    {
        ++m_counts[name];
        m_names.push_back(std::move(name));
    }

    void close(const std::string &name)
    {
        const auto open = m_counts.find(name);
        if (open == m_counts.end() || open->second == 0)
            return;
        for (;;) {
            std::string inner = std::move(m_names.back());
            m_names.pop_back();
            --m_counts[inner];
            if (inner == name)
                return;
        }
    }

private:
    std::vector<std::string> m_names;
    std::unordered_map<std::string, int> m_counts;
};

bool isNameCharacter(char c)
{
    return std::isalnum(uchar(c));
}

// Where "</name" starts after from, letters in any case, or the text's end.
qsizetype endTagOf(QByteArrayView text, qsizetype from, std::string_view name)
{
    for (qsizetype at = text.indexOf("</", from); at >= 0; at = text.indexOf("</", at + 2)) {
        const qsizetype nameStart = at + 2;
        if (text.size() - nameStart < qsizetype(name.size()))
            break;
        if (std::ranges::equal(text.sliced(nameStart, qsizetype(name.size())), name, {},
                               [](char c) { return char(std::tolower(uchar(c))); }))
            return at;
    }
    return text.size();
}

enum class Refusal { None, TooDeep, TooMuchWork };

// Where tidy would nest elements deeper than kDeepestNesting or do more than kMostNestingWork,
// counting start and end tags outside comments, scripts and style sheets: the tag where the
// bound is passed, and which bound it is.
std::pair<qsizetype, Refusal> refusalAt(QByteArrayView text)
{
    OpenElements open;
    qint64 work = 0;
    std::string name;
    // The next '>' after a name, found once for the many tags a page without it may hold.
    qsizetype nextClose = 0;
    for (qsizetype at = text.indexOf('<'); at >= 0 && at + 1 < text.size();
         at = text.indexOf('<', at + 1)) {
        if (text.sliced(at).startsWith("<!--")) {
            const qsizetype close = text.indexOf("-->", at + 4);
            if (close < 0)
                break;
            at = close + 2;
            continue;
        }
        const bool end = text[at + 1] == '/';
        const qsizetype nameStart = at + (end ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < text.size() && isNameCharacter(text[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameStart)
            continue;
        name.assign(text.data() + nameStart, size_t(nameEnd - nameStart));
        std::ranges::transform(name, name.begin(),
                               [](char c) { return char(std::tolower(uchar(c))); });
        if (!end && (name == "script" || name == "style")) {
            at = endTagOf(text, nameEnd, name) - 1;
            continue;
        }
        if (closesItself(QByteArrayView(name)))
            continue;
        work += open.depth();
        if (work > kMostNestingWork)
            return {at, Refusal::TooMuchWork};
        if (end) {
            open.close(name);
            continue;
        }
        if (nextClose >= 0 && nextClose < nameEnd)
            nextClose = text.indexOf('>', nameEnd);
        if (nextClose > 0 && text[nextClose - 1] == '/')
            continue;
        open.open(name);
        if (open.depth() > kDeepestNesting)
            return {at, Refusal::TooDeep};
    }
    return {-1, Refusal::None};
}

// The one problem of a page the check refuses, at the tag where it passes the bound.
PageProblem refused(QByteArrayView text, qsizetype at, Refusal refusal)
{
    PageProblem problem;
    problem.level = ProblemLevel::Error;
    if (refusal == Refusal::TooDeep) {
        problem.key = "NESTED_TOO_DEEP";
        problem.message = CheckMessages::tooDeepText(kDeepestNesting);
    } else {
        problem.key = "TOO_MUCH_NESTING";
        problem.message = CheckMessages::tooMuchNestingText();
    }
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < at; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) {
            ++problem.line;
            lineStart = i + 1;
        }
    }
    problem.column =
        int(QString::fromUtf8(text.sliced(lineStart, at - lineStart)).toUcs4().size() + 1);
    return problem;
}

struct TidyDocDeleter
{
    void operator()(TidyDoc doc) const { tidyRelease(doc); }
};
using TidyDocument = std::unique_ptr<std::remove_pointer_t<TidyDoc>, TidyDocDeleter>;

} // namespace

PageCheckResult checkPage(QByteArrayView utf8)
{
    QByteArray input = tidyInput(utf8);
    if (const auto [at, refusal] = refusalAt(input); refusal != Refusal::None) {
        std::vector<PageProblem> problems{refused(input, at, refusal)};
        locate(problems, utf8);
        return {std::move(problems), false};
    }
    Collected collected;
    const TidyDocument doc(tidyCreate());
    tidySetAppData(doc.get(), &collected);
    tidySetMessageCallback(doc.get(), collect);
    tidyOptSetBool(doc.get(), TidyQuiet, yes);
    tidyOptSetBool(doc.get(), TidyShowWarnings, yes);
    tidyOptSetInt(doc.get(), TidyShowErrors, INT_MAX);
    tidyOptSetBool(doc.get(), TidyShowInfo, no);
    tidyOptSetBool(doc.get(), TidyKeepTabs, yes);
    // Autonomous custom elements (<my-card>) are HTML too.
    tidyOptSetInt(doc.get(), TidyUseCustomTags, TidyCustomBlocklevel);
    tidySetInCharEncoding(doc.get(), "utf8");

    TidyBuffer buffer;
    tidyBufInit(&buffer);
    tidyBufAttach(&buffer, reinterpret_cast<byte *>(input.data()), uint(input.size()));
    tidyParseBuffer(doc.get(), &buffer);
    const PageFacts facts = pageFacts(doc.get());
    // Repairing finds what the parse alone does not (attributes of the wrong element); its
    // output is never asked for.
    tidyCleanAndRepair(doc.get());
    tidyRunDiagnostics(doc.get());
    tidyBufDetach(&buffer);

    std::vector<PageProblem> problems;
    for (const Diagnostic &diagnostic : collected.diagnostics) {
        if (isReported(diagnostic, facts))
            problems.push_back(toProblem(diagnostic));
    }
    const auto place = [](const PageProblem &p) { return std::tuple(p.line, p.column); };
    std::ranges::stable_sort(problems, {}, place);
    // Tidy reports some faults twice from two passes over the page.
    const auto repeated = std::ranges::unique(
        problems, {}, [](const PageProblem &p) { return std::tuple(p.line, p.column, p.message); });
    problems.erase(repeated.begin(), repeated.end());
    locate(problems, utf8);
    std::erase_if(problems, [utf8](const PageProblem &p) { return isFalseAlarm(p, utf8); });
    return {std::move(problems), collected.complete};
}

/*
 * Checks abbreviation expansion at two levels: the engine alone, and the editor window's command.
 * For well-formed abbreviations, the engine's start, text and caret must match the vendored Emmet
 * module run under Node, with the same options. Other cases must be refused with the right status:
 * not an abbreviation, too large, or in the wrong kind of place. Window tests type text in which
 * "|" marks the caret and check the resulting document bytes, caret byte position, status-bar
 * notice and undo. `initTestCase` writes the embedded module into a temporary directory for Node.
 * Tests that compare against Node fail when no node executable is found.
 */
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "assist/Abbreviation.h"
#include "assist/AbbreviationEngine.h"
#include "assist/AbbreviationWatchdog.h"
#include "editor/SourceEditor.h"

#include <QAction>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;
using Status = AbbreviationResult::Status;

namespace {

// The status-bar notices that `windowLeavesProseAlone` expects for each kind of refusal.
constexpr const char *kNotAbbreviation = "此处没有可展开的缩写";
constexpr const char *kTooLarge = "缩写展开结果过大，未展开";
constexpr const char *kInScript = "脚本中不展开缩写";
constexpr const char *kInServerCode = "ASP代码中不展开缩写";
constexpr const char *kMarkupInStyle = "样式中只展开CSS缩写";
// The comparison with Emmet under Node is what shows the expansions right: without Node it
// fails rather than skips (scripts/setup.sh installs Debian's nodejs).
constexpr const char *kNoNode = "node is not installed: run scripts/setup.sh";

// Runs the vendored module under Node: the abbreviation Emmet finds at the end of the line and
// its expansion with the editor's options, the caret at the first empty field.
const char *const kNodeScript = R"(
const emmet = require(process.argv[1]);
const request = JSON.parse(process.argv[2]);
const type = request.stylesheet ? 'stylesheet' : 'markup';
const found = emmet.extract(request.line, request.line.length, { type, lookAhead: false });
const mark = '\u0001';
const raw = emmet.default(found.abbreviation, {
    type, syntax: request.stylesheet ? 'css' : 'html',
    variables: { lang: 'zh-CN', charset: request.charset },
    options: { 'output.indent': '\t', 'output.baseIndent': request.baseIndent,
               'output.newline': request.newline,
               'output.field': (index, placeholder) => placeholder || mark } });
process.stdout.write(JSON.stringify({ start: found.start, caret: raw.indexOf(mark),
                                      text: raw.split(mark).join('') }));
)";

// The defaults of -1 stand for "Node gave no answer"; tests check that `start >= 0` before
// comparing. `caret` is also -1 when the output has no empty field, since the script's `indexOf`
// finds no mark.
struct NodeExpansion
{
    qsizetype start = -1;
    qsizetype caret = -1;
    QString text;
};

// The keys must match the names the Node script reads from `request`; the script parses this JSON
// from its second argument.
QString requestJson(const AbbreviationRequest &request)
{
    const QJsonObject object{{"line", request.line},
                             {"stylesheet", request.stylesheet},
                             {"baseIndent", request.baseIndent},
                             {"newline", request.newline},
                             {"charset", request.charset}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The line before the caret in a text written with "|" for the caret.
QString lineBeforeCaret(const QString &marked)
{
    // With no "|", `indexOf` gives -1 and `left(-1)` keeps the whole string.
    const QString before = marked.left(marked.indexOf(u'|'));
    // With no line break, `lastIndexOf` gives -1, so +1 starts at 0. For "<body>\r\nul>li*2|" the
    // result is "ul>li*2".
    return before.mid(before.lastIndexOf(QRegularExpression(QStringLiteral("[\r\n]"))) + 1);
}

// Puts the text, written with "|" for the caret, into the editor and the caret at its place.
void placeText(SourceEditor &editor, const QString &marked)
{
    // The caret is placed after the marker is removed from the text.
    const qsizetype caretAt = marked.indexOf(u'|');
    editor.setText(QString(marked).remove(caretAt, 1));
    // Scintilla positions are UTF-8 byte offsets. For "前文 a|" the caret goes to 3+3+1+1 = 8, not
    // to character 4.
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                         static_cast<unsigned long>(marked.left(caretAt).toUtf8().size()));
}

// Only spaces and tabs count. This is passed as the base indent, so both the engine and Node
// indent continued lines the same way.
QString leadingBlanks(const QString &line)
{
    qsizetype n = 0;
    while (n < line.size() && (line[n] == u' ' || line[n] == u'\t'))
        ++n;
    return line.left(n);
}

} // namespace

// Required so `AbbreviationPlace` can be a Qt Test column and be read by `QFETCH`.
Q_DECLARE_METATYPE(AbbreviationPlace)

class AbbreviationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs after every test function, so windows left open by one row do not leak into the next.
    void cleanup();
    void expandsAsEmmetDoes_data();
    void expandsAsEmmetDoes();
    void refuses_data();
    void refuses();
    void watchdogStopsAnEndlessScript();
    void places_data();
    void places();
    void windowExpands_data();
    void windowExpands();
    void expandsLiterally_data();
    void expandsLiterally();
    void timeOutIsToldAsSuch();
    void stylesheetDocument();
    void oneUndoRestoresTheText();
    void windowLeavesProseAlone_data();
    void windowLeavesProseAlone();

private:
    // Runs the script once per request and parses its single JSON reply.
    NodeExpansion runNode(const AbbreviationRequest &request);
    // Lives for the whole test run, so the module file written into it exists for every Node call.
    QTemporaryDir m_dir;
    // Shared by the `expandsLiterally` rows. Other tests make their own engine so their state
    // stays apart.
    AbbreviationEngine m_engine;
    // Stays empty when `node` is not on the PATH; this is what the Node-based tests check before
    // failing.
    QString m_node;
    QString m_module; // the program's own embedded copy, written out for Node
};

void AbbreviationTest::initTestCase()
{
    m_node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // The engine registers the embedded module on first use.
    AbbreviationEngine engine;
    // The local engine is discarded; only its side effect is needed before the resource can be
    // opened.
    engine.expand({QStringLiteral("p")});
    QFile embedded(QStringLiteral(":/emmet/emmet.cjs"));
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    m_module = m_dir.filePath(QStringLiteral("emmet.cjs"));
    QFile copy(m_module);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // A write of zero bytes would leave Node an empty module, so the copy must write something.
    QVERIFY(copy.write(embedded.readAll()) > 0);
}

void AbbreviationTest::cleanup()
{
    // `QTRY_VERIFY` polls until the condition holds or its time-out passes, giving closed windows
    // time to go.
    QTRY_VERIFY(TestSupport::visibleTopLevels().isEmpty());
}

NodeExpansion AbbreviationTest::runNode(const AbbreviationRequest &request)
{
    QProcess node;
    // With `-e`, Node sees the module path as `process.argv[1]` and the JSON request as
    // `process.argv[2]`.
    node.start(m_node, {QStringLiteral("-e"), QString::fromUtf8(kNodeScript), m_module,
                        requestJson(request)});
    // Waits up to 60 seconds. On a time-out or a non-zero exit, Node's stderr is logged and the
    // default expansion (start -1) is returned.
    if (!node.waitForFinished(60000) || node.exitCode() != 0) {
        qWarning() << node.readAllStandardError();
        return {};
    }
    const QJsonObject reply = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    // A missing key reads as -1, so an incomplete reply also fails the `start >= 0` check.
    return {reply.value("start").toInteger(-1), reply.value("caret").toInteger(-1),
            reply.value("text").toString()};
}

void AbbreviationTest::expandsAsEmmetDoes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("stylesheet");
    QTest::addColumn<QString>("newline");
    QTest::addColumn<QString>("charset");

    const QString crlf = QStringLiteral("\r\n");
    const QString lf = QStringLiteral("\n");
    const QString gbk = QStringLiteral("GBK");
    const QString utf8 = QStringLiteral("UTF-8");
    // Each row is a whole line before the caret. Rows vary line break, charset, indentation, text
    // before the abbreviation, and markup versus stylesheet.
    QTest::newRow("list with numbered classes") << "ul>li.item$*3" << false << crlf << gbk;
    QTest::newRow("table") << "table>tr*2>td*2" << false << lf << gbk;
    QTest::newRow("link snippet") << "a:link" << false << crlf << gbk;
    QTest::newRow("page in GBK") << "!" << false << crlf << gbk;
    QTest::newRow("page in UTF-8") << "!" << false << lf << utf8;
    QTest::newRow("classic Mac breaks") << "div#page>header.top+main" << false << "\r" << gbk;
    QTest::newRow("after a tag") << "<p>ul>li*2" << false << crlf << gbk;
    QTest::newRow("indented line") << "\t\tinput:t" << false << crlf << gbk;
    QTest::newRow("spaces then a group") << "    (dl>dt+dd)*2" << false << lf << gbk;
    QTest::newRow("Chinese text node") << "span.note{中文说明}" << false << crlf << gbk;
    QTest::newRow("after Chinese and a blank") << "这是 img" << false << crlf << gbk;
    QTest::newRow("css margin") << "m10" << true << crlf << gbk;
    QTest::newRow("css chain") << "\tp10+m5-a" << true << lf << gbk;
    QTest::newRow("css colour") << "c#f" << true << crlf << gbk;
    QTest::newRow("css empty value") << "pos" << true << crlf << gbk;
}

void AbbreviationTest::expandsAsEmmetDoes()
{
    if (m_node.isEmpty())
        QFAIL(kNoNode);
    QFETCH(QString, line);
    QFETCH(bool, stylesheet);
    QFETCH(QString, newline);
    QFETCH(QString, charset);
    // The line's own leading blanks are the base indent, and `lineCut` is false, so the whole line
    // is available. The same request goes to Node and to the engine.
    AbbreviationRequest request{line, false, stylesheet, leadingBlanks(line), newline, charset};

    const NodeExpansion expected = runNode(request);
    // Without a valid Node answer, the comparisons below would be made against -1 and an empty
    // text.
    QVERIFY(expected.start >= 0);
    AbbreviationEngine engine;
    const AbbreviationResult result = engine.expand(request);
    QCOMPARE(result.status, Status::Expanded);
    QCOMPARE(result.start, expected.start);
    QCOMPARE(result.text, expected.text);
    QCOMPARE(result.caret, expected.caret);
}

void AbbreviationTest::refuses_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("lineCut");
    QTest::addColumn<Status>("status");

    QTest::newRow("Chinese prose") << "这是一段中文。" << false << Status::NotAbbreviation;
    QTest::newRow("empty line") << "" << false << Status::NotAbbreviation;
    QTest::newRow("unclosed quote") << "div[a=\"b]" << false << Status::NotAbbreviation;
    QTest::newRow("stray character") << "div@-" << false << Status::NotAbbreviation;
    // `lineCut` says the line may go on before where the engine reads it, so even a valid
    // abbreviation is refused.
    QTest::newRow("may go on before the reach") << "ul>li" << true << Status::NotAbbreviation;
    QTest::newRow("a hundred million copies") << "div*100000000" << false << Status::TooLarge;
    QTest::newRow("nested copies") << "(ul>li*1000)*1000" << false << Status::TooLarge;
    QTest::newRow("endless lorem") << "lorem9999999999" << false << Status::TooLarge;
    QTest::newRow("a million lorem words") << "lorem1000000" << false << Status::TooLarge;
    // Few copies, each long: refused by the size of what came out.
    QTest::newRow("output over 1 MB")
        << QStringLiteral("p[title=%1]*3000").arg(QString(400, u'x')) << false << Status::TooLarge;
}

void AbbreviationTest::refuses()
{
    QFETCH(QString, line);
    QFETCH(bool, lineCut);
    QFETCH(Status, status);
    AbbreviationEngine engine;
    // Refused for their size, however long the machine takes to find it.
    engine.setTimeLimit(std::chrono::minutes(2));
    // Only the line is given; every other field keeps its default.
    AbbreviationRequest request{line};
    request.lineCut = lineCut;
    QCOMPARE(engine.expand(request).status, status);
    // The engine is left usable.
    QCOMPARE(engine.expand({QStringLiteral("b")}).text, QStringLiteral("<b></b>"));
}

void AbbreviationTest::watchdogStopsAnEndlessScript()
{
    // The watchdog must stop a script that never ends, and the engine must work again once the
    // watchdog is gone.
    QJSEngine engine;
    {
        // 20 ms is enough for the endless loop below to be interrupted; its evaluation then
        // returns an error value.
        const AbbreviationWatchdog watchdog(engine, 20ms);
        QVERIFY(engine.evaluate(QStringLiteral("for (;;) {}")).isError());
        QVERIFY(watchdog.fired());
    }
    // After the watchdog's scope ends, ordinary scripts evaluate normally, so the interruption
    // does not stay in force.
    QCOMPARE(engine.evaluate(QStringLiteral("6 * 7")).toInt(), 42);
}

void AbbreviationTest::places_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AbbreviationPlace>("place");

    const auto markup = AbbreviationPlace::Markup;
    const auto style = AbbreviationPlace::Style;
    const auto script = AbbreviationPlace::Script;
    const auto server = AbbreviationPlace::ServerCode;
    // The place is judged from the text before the caret. Tag names match in any case. `<styles>`
    // and a stylesheet `<link>` are not style blocks, and a script's own start tag is still
    // markup. Open ASP code wins over an enclosing script until its "%>" closes.
    QTest::newRow("new css document") << "<Style Type=text/css>\r\n|\r\n</Style>" << style;
    QTest::newRow("after the block") << "<style>p{}</style>\n|" << markup;
    QTest::newRow("stylesheet link is no block") << "<link rel=stylesheet>|" << markup;
    QTest::newRow("styles attribute tag name") << "<styles>|" << markup;
    QTest::newRow("block with other tags before") << "<p></p><STYLE media=x>|" << style;
    QTest::newRow("no tag") << "m10|" << markup;
    QTest::newRow("script block") << "<script type=\"text/javascript\">\r\nvar a;|" << script;
    QTest::newRow("script in capitals") << "<SCRIPT>\n\tul>li|\n</SCRIPT>" << script;
    QTest::newRow("after a script") << "<script src=a.js></script>|" << markup;
    QTest::newRow("script writing a style tag") << "<script>w(\"<style>\");|" << script;
    QTest::newRow("in the script's start tag") << "<script src=\"|" << markup;
    QTest::newRow("ASP code") << "<%\r\n\tResponse.Write|\r\n%>" << server;
    QTest::newRow("ASP expression in a tag") << "<p title=\"<%= x|" << server;
    QTest::newRow("after ASP code") << "<% x %><p>|" << markup;
    QTest::newRow("ASP code in a script") << "<script>var a = <%= b|" << server;
    QTest::newRow("script after ASP code") << "<script>var a = <%= b %>;|" << script;
    QTest::newRow("style after ASP code") << "<style><% a %>|" << style;
}

void AbbreviationTest::places()
{
    QFETCH(QString, text);
    QFETCH(AbbreviationPlace, place);
    SourceEditor editor;
    placeText(editor, text);
    // The place is asked for at the caret that `placeText` set.
    QCOMPARE(abbreviationPlace(editor, editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)),
             place);
}

void AbbreviationTest::windowExpands_data()
{
    QTest::addColumn<QString>("marked"); // "|" is the caret
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("lineBreak");
    // Besides matching Node, each row names a piece of text the expansion must contain. This
    // checks the options, such as the line break, the charset in a meta tag, and the indent,
    // rather than only agreement between the two sides.
    QTest::addColumn<QString>("declares"); // what the expansion must hold besides

    const int gbk = int(Encoding::Gbk);
    const int utf8 = int(Encoding::Utf8);
    QTest::newRow("list in CR LF")
        << "<body>\r\nul>li*2|\r\n</body>" << gbk << int(LineBreak::CrLf) << "\r\n\t<li>";
    QTest::newRow("list in LF") << "<body>\nul>li*2|\n</body>" << utf8 << int(LineBreak::Lf)
                                << "<ul>\n\t<li>";
    QTest::newRow("page in GBK") << "!|" << gbk << int(LineBreak::CrLf)
                                 << "<html lang=\"zh-CN\">\r\n<head>\r\n\t<meta charset=\"GBK\">";
    QTest::newRow("page in UTF-8")
        << "!|" << utf8 << int(LineBreak::Lf) << "<meta charset=\"UTF-8\">\n";
    QTest::newRow("indented line") << "<ul>\r\n\t\tli.a+li.b|\r\n</ul>" << gbk
                                   << int(LineBreak::CrLf) << "</li>\r\n\t\t<li class=\"b\">";
    QTest::newRow("link field") << "前文 a:link|</p>" << gbk << int(LineBreak::CrLf) << "href";
    QTest::newRow("css in a style block")
        << "<style>\r\n\tm10|\r\n</style>" << gbk << int(LineBreak::CrLf) << "margin: 10px;";
}

void AbbreviationTest::windowExpands()
{
    if (m_node.isEmpty())
        QFAIL(kNoNode);
    QFETCH(QString, marked);
    QFETCH(int, encoding);
    QFETCH(int, lineBreak);
    QFETCH(QString, declares);
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    SourceEditor &editor = *window.editor();
    // Sets the document encoding, whose name is passed to Node below as the charset the expansion
    // must declare.
    editor.setFileEncoding(FileEncoding{Encoding(encoding), false});
    editor.setText(QString(marked).remove(u'|'));
    // Sets the line-break style, whose string is passed to Node below as the newline the expansion
    // must use.
    editor.convertLineBreaks(LineBreak(lineBreak));
    const qsizetype caretAt = marked.indexOf(u'|');
    const QByteArray before = marked.left(caretAt).toUtf8();
    const QByteArray after = marked.mid(caretAt + 1).toUtf8();
    // The caret goes at the byte length of the text before the marker, as Scintilla counts
    // positions.
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(before.size()));
    // Start-up made no script engine; the first expansion does.
    QVERIFY(!window.abbreviations().isLoaded());

    const QString line = lineBeforeCaret(marked);
    // Indexed by the `LineBreak` value, so the list's order must follow that enum's values.
    const QString newline = QStringList{"\r\n", "\n", "\r"}.at(lineBreak);
    const QString charset = encodingName(FileEncoding{Encoding(encoding), false});
    // Uses the editor's own place test at the caret, the same one the window consults, to decide
    // whether Node should expand as a stylesheet.
    const bool stylesheet =
        abbreviationPlace(editor, long(before.size())) == AbbreviationPlace::Style;
    const NodeExpansion expected =
        runNode({line, false, stylesheet, leadingBlanks(line), newline, charset});
    QVERIFY(expected.start >= 0);
    // Checks Node's output for the declared text, so a wrong option in the row shows up here
    // before the window is compared.
    QVERIFY(expected.text.contains(declares));

    editor.setFocus();
    // Ctrl+E expands through the window's shortcut; only this first expansion loads the script
    // engine.
    QTest::keyClick(&editor, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(window.abbreviations().isLoaded());
    // Node's start is a UTF-16 offset into the line, as `QString` counts too. For "前文 a:link|</p>"
    // the abbreviation is "a:link", 6 bytes, so `kept` is the first 13 - 6 = 7 bytes of `before`.
    const QByteArray abbreviation = line.mid(expected.start).toUtf8();
    const QByteArray kept = before.first(before.size() - abbreviation.size());
    const QByteArray text = expected.text.toUtf8();
    QCOMPARE(editor.utf8Text().toByteArray(), kept + text + after);
    // With no empty field, the caret ends after the inserted text. Otherwise it sits at the byte
    // length of the expansion before the field mark.
    const qsizetype field =
        expected.caret < 0 ? text.size() : expected.text.first(expected.caret).toUtf8().size();
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(kept.size() + field));
    // A successful expansion leaves no passing notice.
    QVERIFY(window.statusPanes()->passingNotice().isEmpty());
}

// A CSS file has no <style> block: the window says what the document is.
void AbbreviationTest::expandsLiterally_data()
{
    QTest::addColumn<QString>("marked"); // "|" is the caret
    QTest::addColumn<int>("lineBreak");
    QTest::addColumn<QString>("expanded"); // "|" is where the caret goes

    // The line break is set on the editor before the text goes in. The "list in CR" row has no
    // break in its input, so its breaks can only come from the editor's setting.
    const int crlf = int(LineBreak::CrLf);
    const int lf = int(LineBreak::Lf);
    const int cr = int(LineBreak::Cr);
    QTest::newRow("list in CR LF")
        << "<body>\r\n\tul>li*2|\r\n</body>" << crlf
        << "<body>\r\n\t<ul>\r\n\t\t<li>|</li>\r\n\t\t<li></li>\r\n\t</ul>\r\n</body>";
    QTest::newRow("list in LF") << "<body>\nul>li*2|\n</body>" << lf
                                << "<body>\n<ul>\n\t<li>|</li>\n\t<li></li>\n</ul>\n</body>";
    QTest::newRow("list in CR") << "ul>li*2|" << cr << "<ul>\r\t<li>|</li>\r\t<li></li>\r</ul>";
    QTest::newRow("link, caret in its address")
        << "<p>a|</p>" << crlf << "<p><a href=\"|\"></a></p>";
    QTest::newRow("one line with a class and text")
        << "前文 span.note{说明}|" << crlf << "前文 <span class=\"note\">说明</span>|";
    QTest::newRow("css in a style block")
        << "<style>\r\n\tm10|\r\n</style>" << crlf << "<style>\r\n\tmargin: 10px;|\r\n</style>";
    QTest::newRow("markup after a closed script")
        << "<script>var a;</script>\nb|" << lf << "<script>var a;</script>\n<b>|</b>";
    QTest::newRow("markup after closed ASP code")
        << "<% x %>\r\nb|" << crlf << "<% x %>\r\n<b>|</b>";
}

// The exact text and caret, without Node: what the user sees after 展开缩写.
void AbbreviationTest::expandsLiterally()
{
    QFETCH(QString, marked);
    QFETCH(int, lineBreak);
    QFETCH(QString, expanded);
    SourceEditor editor;
    // Set first, so expansion uses this style for the new lines it inserts.
    editor.convertLineBreaks(LineBreak(lineBreak));
    placeText(editor, marked);
    // One engine for every row: loading Emmet is what costs.
    QCOMPARE(expandAbbreviation(editor, m_engine, false), Status::Expanded);
    const qsizetype caretAt = expanded.indexOf(u'|');
    QCOMPARE(editor.wholeText(), QString(expanded).remove(caretAt, 1));
    QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
             long(expanded.left(caretAt).toUtf8().size()));
}

// A stopped expansion is told as a time-out, not as a result too large; the text stays.
void AbbreviationTest::timeOutIsToldAsSuch()
{
    // The window is never shown; the command is run directly.
    EditorWindow window;
    SourceEditor &editor = *window.editor();
    placeText(editor, QStringLiteral("<body>\r\nul>li*3|\r\n</body>"));
    const QByteArray original = editor.utf8Text().toByteArray();
    // A zero limit stops the expansion, so the document must stay byte for byte as it was and the
    // notice must be the time-out one.
    window.abbreviations().setTimeLimit(0ms);
    window.run(Command::ExpandAbbreviation);
    QCOMPARE(editor.utf8Text().toByteArray(), original);
    QCOMPARE(window.statusPanes()->passingNotice(), QStringLiteral("缩写展开超时，未展开"));

    // With the normal limit back, the same engine expands the same text, so a stopped run leaves
    // it usable.
    window.abbreviations().setTimeLimit(AbbreviationEngine::kTimeLimit);
    window.run(Command::ExpandAbbreviation);
    QVERIFY(editor.wholeText().contains(QStringLiteral("<ul>\r\n\t<li></li>")));
}

void AbbreviationTest::stylesheetDocument()
{
    if (m_node.isEmpty())
        QFAIL(kNoNode);
    AbbreviationEngine engine;
    // The same "m10" is expanded once as markup and once as a stylesheet document. Each result
    // must equal what Node gives with no base indent, CR LF breaks and GBK.
    for (const bool stylesheet : {false, true}) {
        SourceEditor editor;
        editor.setText(QStringLiteral("m10"));
        // The caret goes to the end, after the abbreviation.
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QCOMPARE(expandAbbreviation(editor, engine, stylesheet), Status::Expanded);
        const QString expected = runNode({QStringLiteral("m10"),
                                          false,
                                          stylesheet,
                                          {},
                                          QStringLiteral("\r\n"),
                                          QStringLiteral("GBK")})
                                     .text;
        QCOMPARE(editor.text(), expected);
    }
}

void AbbreviationTest::oneUndoRestoresTheText()
{
    EditorWindow window;
    SourceEditor &editor = *window.editor();
    // Appends an indented table abbreviation to the window's starting text.
    const QByteArray original = editor.utf8Text().toByteArray() + "\r\n\t<p>table>tr*2>td*3";
    editor.setText(QString::fromUtf8(original));
    editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // Emptying the undo history makes the expansion the only undoable step.
    editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    window.run(Command::ExpandAbbreviation);
    QVERIFY(editor.utf8Text().toByteArray() != original);
    editor.undo();
    QCOMPARE(editor.utf8Text().toByteArray(), original);
    // After one undo, nothing is left to undo, so the expansion was recorded as a single step.
    QVERIFY(!editor.isUndoAvailable());
}

void AbbreviationTest::windowLeavesProseAlone_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("notice");

    // A text in "[...]" is selected whole; otherwise "|" marks the caret. Each row must leave the
    // document unchanged and show the given notice.
    QTest::newRow("Chinese prose") << "这是一段中文。|" << kNotAbbreviation;
    QTest::newRow("word after Chinese") << "中文div|" << kNotAbbreviation;
    QTest::newRow("caret inside a word") << "a sent|ence" << kNotAbbreviation;
    QTest::newRow("caret inside a Chinese word") << "ul|中文" << kNotAbbreviation;
    QTest::newRow("selection") << "[ul>li]" << kNotAbbreviation;
    QTest::newRow("a hundred million copies") << "div*100000000|" << kTooLarge;
    QTest::newRow("in a script block") << "<script>\r\n\tdiv|\r\n</script>" << kInScript;
    QTest::newRow("in a script writing a style tag")
        << "<script>\r\nw('<style>');\r\nul>li|\r\n</script>" << kInScript;
    QTest::newRow("in ASP code") << "<%\r\nul>li|\r\n%>" << kInServerCode;
    QTest::newRow("in an ASP expression") << "<p><%= ul>li|%></p>" << kInServerCode;
    QTest::newRow("markup in a style block") << "<style>\r\nul>li|\r\n</style>" << kMarkupInStyle;
    QTest::newRow("text with braces in a style block") << "<style>\np{x}|\n" << kMarkupInStyle;
}

void AbbreviationTest::windowLeavesProseAlone()
{
    QFETCH(QString, marked);
    QFETCH(QString, notice);
    EditorWindow window;
    SourceEditor &editor = *window.editor();
    const bool selecting = marked.startsWith(u'[');
    // Removes every marker character ("|", "[" and "]") before the text goes into the editor.
    const QString text = QString(marked).remove(QRegularExpression(QStringLiteral("[|\\[\\]]")));
    editor.setText(text);
    if (selecting)
        editor.SendScintilla(QsciScintillaBase::SCI_SELECTALL);
    else
        editor.SendScintilla(
            QsciScintillaBase::SCI_GOTOPOS,
            static_cast<unsigned long>(marked.left(marked.indexOf(u'|')).toUtf8().size()));
    const QByteArray original = editor.utf8Text().toByteArray();
    window.run(Command::ExpandAbbreviation);
    QCOMPARE(editor.utf8Text().toByteArray(), original);
    QCOMPARE(window.statusPanes()->passingNotice(), notice);
}

// `QTEST_MAIN` rather than the GUI-less main, because these tests open editor windows.
QTEST_MAIN(AbbreviationTest)
#include "tst_abbreviation.moc"

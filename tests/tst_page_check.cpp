/*
 * Drives the editor window's page check from its menu and through the helper process that does the
 * work, then checks the rows listed, where activating a row puts the caret, and what a check
 * leaves behind. The helpers read the problem list by its name, and count this process's threads
 * and its helper processes through /proc, so the tests need Linux's /proc. heldCheck holds the
 * helper's input until scripted steps have answered the progress window, so cancelling, checking
 * again, closing and stopping all happen while a check is surely running. cleanup runs after each
 * test and requires that no window is left visible and no helper is left. The last test calls the
 * checker and its protocol directly: a result must survive encoding whole, and any answer cut
 * short must be refused.
 */
#include "DialogTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "checking/CheckProtocol.h"
#include "checking/PageCheck.h"
#include "checking/PageCheckRunner.h"
#include "checking/PageCheckWindow.h"
#include "dialogs/DialogKind.h"
#include "document/DocumentController.h"
#include "editor/SourceEditor.h"
#include "snippets/SnippetCatalogue.h"
#include "snippets/SnippetId.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <limits>

using namespace DialogDriver;
using namespace TestSupport;

namespace {

// Triggers the check through its menu item, found by the item's text, and returns the check window
// it made, or null if there is none; the tests read its rows as soon as this returns.
PageCheckWindow *checkThroughMenu(EditorWindow &window)
{
    menuAction(window, QStringLiteral("检查网页"))->trigger();
    return window.findChild<PageCheckWindow *>();
}

// One string per row of the "problems" list, in list order; an empty list when the check found
// nothing.
QStringList rows(PageCheckWindow *checkWindow)
{
    QStringList texts;
    QListWidget *list = named<QListWidget>(checkWindow, QStringLiteral("problems"));
    for (int i = 0; i < list->count(); ++i)
        texts += list->item(i)->text();
    return texts;
}

// Activates the row with Enter, as the user does.
void activateRow(PageCheckWindow *checkWindow, int row)
{
    QListWidget *list = named<QListWidget>(checkWindow, QStringLiteral("problems"));
    // Enter acts on the current row, so the row is made current first; otherwise Enter would
    // activate whichever row was current before.
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Return);
}

// "第 L 行 第 C 列": where a row says its problem is.
std::pair<int, int> rowPlace(const QString &row)
{
    // Anchored at the row's start and ending at the two blanks before the level, so a row not in
    // this form yields (-1, -1) rather than a place taken from its message; static, so it is
    // compiled once.
    static const QRegularExpression place(QStringLiteral("^第 (\\d+) 行 第 (\\d+) 列  "));
    const QRegularExpressionMatch match = place.match(row);
    return match.hasMatch() ? std::pair(match.captured(1).toInt(), match.captured(2).toInt())
                            : std::pair(-1, -1);
}

// The caret's line from 1 and column in characters from 1.
std::pair<int, int> caretPlace(SourceEditor *editor)
{
    // Only the column is shifted by one, so that the caret compares directly with a row's place:
    // the caret on the "<" of "<img" in "<p>\t段落 <img" is column 8, as the row says.
    return {editor->caretLine(), int(editor->caretColumn()) + 1};
}

// One character of the CJK Unified Ideographs block, U+4E00 to U+9FFF; used to require that a
// message is written in Chinese.
const QRegularExpression kChinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));

// The threads of this process but the idle ones Qt's shared pool keeps for a while after
// converting an image (a message box's icon), which are none of the check's.
qsizetype threadCount()
{
    qsizetype count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // Each directory under /proc/self/task is one thread; its comm file holds the thread's name
    // with a trailing newline, which trimmed() drops before the comparison.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        // A thread whose name cannot be read is not counted, like a pooled one.
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() != "Thread (pooled)")
            ++count;
    }
    return count;
}

// A process that has ended but was never waited for is still there, as a zombie.
bool processExists(qint64 pid)
{
    // A pid of 0 means no helper was recorded; since /proc keeps a zombie's entry, a false result
    // shows the helper both ended and was waited for.
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// The page-check helpers this process has started that are there now.
int helperCount()
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    int count = 0;
    // Entries of /proc that are not processes have no stat file and are skipped by the failed
    // open.
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        // The name runs from the first "(" to the last ")": with "12 (a (b)) S 34 ..." the name is
        // "a (b)", and the rest after ") " splits into "S", "34", ..., so rest[1] is the parent's
        // pid.
        const qsizetype nameStart = line.indexOf('(') + 1;
        const qsizetype nameEnd = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(nameEnd + 2).split(' ');
        // Only helpers whose parent is this process count, so helpers of other programs running
        // the same checker are ignored; value(1) gives an empty array on a short line instead of
        // reading past the list.
        if (line.mid(nameStart, nameEnd - nameStart) == "tivelle-check" && rest.value(1) == self)
            ++count;
    }
    return count;
}

// The progress window of a check whose helper waits for the page until the steps have run,
// answered by the steps, as the user's actions during a check come, however fast the machine.
// A failed step ends the check at once, so the failure ends the test rather than a helper
// waiting for its page until the time-out.
ExpectedWindow heldCheck(PageCheckRunner &check, std::function<void(QProgressDialog *)> steps)
{
    // With no delay the progress window shows at once, which is what the steps answer.
    check.setProgressDelay(0);
    check.holdInput(true);
    // The steps are moved into the answer and the runner is held by reference, so the runner must
    // outlive the run that answers the window.
    const auto answer = [&check, steps = std::move(steps)](QWidget *window) {
        // The guard runs however the answer ends, also when a QVERIFY below returns from it early:
        // the helper's input is always released, and after a failure the check is cancelled too.
        const auto release = qScopeGuard([&check] {
            check.holdInput(false);
            if (QTest::currentTestFailed())
                check.cancel();
        });
        auto *progress = qobject_cast<QProgressDialog *>(window);
        QVERIFY(progress);
        QVERIFY(check.isChecking());
        steps(progress);
    };
    // The expected window is found by the name "progress" and answered by the steps above.
    return {QStringLiteral("progress"), answer, true};
}

// Answers a warning with OK, keeping its text.
Answer readWarning(QString &text)
{
    // The caller's string is held by reference and must outlive the run; a window that is not a
    // message box leaves it unchanged but is still answered with OK.
    return [&text](QWidget *window) {
        if (auto *box = qobject_cast<QMessageBox *>(window))
            text = box->text();
        press(QMessageBox::Ok)(window);
    };
}

// A page with one fault on line 8, after tabs and Chinese on the same line. The fault's text
// marks with "^" the place the check must name.
QString seededPage(const QString &charset, const QString &beforeFault, QString fault)
{
    // The fault arrives by value, so the caller's copy keeps its "^" for working out the column
    // while the page holds none.
    fault.remove(u'^');
    return QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"%1\">\r\n"
                          "<title>测试页</title>\r\n</head>\r\n<body>\r\n"
                          "<div>\t\t中文：%2%3</div>\r\n</body>\r\n</html>\r\n")
        .arg(charset, beforeFault, fault);
}

QByteArray encoded(const QString &text, QStringConverter::Encoding encoding, bool byteOrderMark)
{
    // WriteBom puts a byte-order mark in front of the text; Default writes none.
    QStringEncoder encoder(encoding, byteOrderMark ? QStringConverter::Flag::WriteBom
                                                   : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

} // namespace

// QtTest runs each slot as a test; a slot ending in _data gives the rows that its namesake then
// runs once each.
class TestPageCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Called by QtTest after every test function, and after every data row of one.
    void cleanup();
    void listsProblemsAndJumpsToThem();
    void rowsFollowEditsBeforeThem();
    void cleanPageSaysSo();
    void anotherDocumentTakesTheRowsAway_data();
    void anotherDocumentTakesTheRowsAway();
    void seededFaults_data();
    void seededFaults();
    void editorOutputChecksClean_data();
    void editorOutputChecksClean();
    void dialogOutputChecksClean_data();
    void dialogOutputChecksClean();
    void cancelEndsTheHelperAtOnce();
    void checkAgainWhileOneRunsStartsNone();
    void closingTheWindowEndsTheCheck();
    void aRequestToStopEndsTheCheck();
    void failuresAreReported_data();
    void failuresAreReported();
    void pathologicalPages_data();
    void pathologicalPages();
    void resultCrossesThePipeWhole_data();
    void resultCrossesThePipeWhole();
};

void TestPageCheck::cleanup()
{
    // A dialog or check window left open would fail here, before it could disturb the next test.
    QVERIFY(visibleTopLevels().isEmpty());
    // Each test must leave no helper behind, neither running nor a zombie.
    QCOMPARE(helperCount(), 0);
}

void TestPageCheck::listsProblemsAndJumpsToThem()
{
    EditorWindow window;
    window.show();
    SourceEditor *editor = window.editor();
    editor->setText(QStringLiteral("<!DOCTYPE html>\r\n<html><head><title>页</title></head>\r\n"
                                   "<body>\r\n<p>\t段落 <img src=\"a.png\"></p>\r\n"
                                   "<p>一 &amp 二</p>\r\n<span>未完</p>\r\n</body></html>\r\n"));
    PageCheckWindow *checkWindow = checkThroughMenu(window);
    QVERIFY(checkWindow);
    QVERIFY(checkWindow->isVisible());
    // Not modal, so the text can still be edited while the rows are shown.
    QVERIFY(!checkWindow->isModal());
    QCOMPARE(checkWindow->windowTitle(), QStringLiteral("网页检查"));
    // Columns count characters, a tab and each Chinese character as one: in "<p>\t段落 <img" the tag
    // starts at column 3 + 1 + 2 + 1 + 1 = 8.
    QCOMPARE(rows(checkWindow), (QStringList{
                                    "第 4 行 第 8 列  警告  <img> 缺少“alt”属性",
                                    "第 5 行 第 6 列  警告  字符实体“&amp”缺少结尾的分号",
                                    "第 6 行 第 1 列  警告  在 </body> 之前缺少结束标记 </span>",
                                    "第 6 行 第 9 列  警告  此处的 </p> 会被当作 <br>",
                                }));
    QCOMPARE(named<QLabel>(checkWindow, QStringLiteral("summary"))->text(),
             QStringLiteral("共 4 个问题（错误 0 个，警告 4 个）"));

    activateRow(checkWindow, 0);
    QCOMPARE(caretPlace(editor), std::pair(4, 8));
    // Activating a row selects the whole tag it names, not just the caret's place.
    QCOMPARE(editor->selectedText(), QStringLiteral("<img src=\"a.png\">"));
    // Focus may arrive only once events have been processed, so it and the status pane are polled.
    QTRY_VERIFY(editor->hasFocus());
    QTRY_COMPARE(window.statusPanes()->paneText(StatusBar::kCaretLinePane), QStringLiteral("4"));

    activateRow(checkWindow, 1);
    QCOMPARE(caretPlace(editor), std::pair(5, 6));
    checkWindow->close();
}

void TestPageCheck::rowsFollowEditsBeforeThem()
{
    EditorWindow window;
    window.show();
    SourceEditor *editor = window.editor();
    editor->setText(QStringLiteral("<!DOCTYPE html>\n<title>页</title>\n<p>甲 <img src=x></p>\n"
                                   "<p>乙 <img src=y></p>\n"));
    PageCheckWindow *checkWindow = checkThroughMenu(window);
    QCOMPARE(rows(checkWindow), (QStringList{"第 3 行 第 6 列  警告  <img> 缺少“alt”属性",
                                             "第 4 行 第 6 列  警告  <img> 缺少“alt”属性"}));

    // A line above both, Chinese before the second on its line, and a deletion that takes the
    // first row's line start.
    editor->setCursorPosition(1, 0);
    editor->InsertAtCaret(QStringLiteral("<!-- 新的一行 -->\n"));
    editor->setCursorPosition(4, 3);
    editor->InsertAtCaret(QStringLiteral("加上中文"));
    editor->setSelection(3, 0, 3, 3);
    editor->removeSelectedText();

    activateRow(checkWindow, 0);
    QCOMPARE(caretPlace(editor), std::pair(4, 3));
    QCOMPARE(editor->selectedText(), QStringLiteral("<img src=x>"));
    activateRow(checkWindow, 1);
    QCOMPARE(caretPlace(editor), std::pair(5, 10));
    QCOMPARE(editor->selectedText(), QStringLiteral("<img src=y>"));
    checkWindow->close();
}

void TestPageCheck::cleanPageSaysSo()
{
    EditorWindow window;
    window.show();
    // The text a new window starts with must check clean.
    PageCheckWindow *checkWindow = checkThroughMenu(window);
    QVERIFY(rows(checkWindow).isEmpty());
    QCOMPARE(named<QLabel>(checkWindow, QStringLiteral("summary"))->text(),
             QStringLiteral("没有发现问题"));
    checkWindow->close();
}

void TestPageCheck::anotherDocumentTakesTheRowsAway_data()
{
    QTest::addColumn<bool>("opens"); // false: 新建html文件
    QTest::newRow("open") << true;
    QTest::newRow("new page") << false;
}

// Rows point into the text they were checked in: once another document takes its place, the
// window goes rather than send the user to places in the new one.
void TestPageCheck::anotherDocumentTakesTheRowsAway()
{
    QFETCH(bool, opens);

    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.html"));
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<p>another page</p>\r\n");
    file.close();
    EditorWindow window;
    window.show();
    window.editor()->setText(QStringLiteral("<p>甲 <img src=x></p>\n"));
    PageCheckWindow *checkWindow = checkThroughMenu(window);
    QVERIFY(!rows(checkWindow).isEmpty());
    // Opening a file takes the document's place at once; a new page goes through the menu, and the
    // question it asks is answered No.
    if (opens)
        window.documents().openFile(other);
    else
        QCOMPARE(
            DialogDriver::runAnswering(
                [&] {
                    QVERIFY(DialogTestSupport::runMenuItem(window, QStringLiteral("新建html文件")));
                },
                {{"question", DialogDriver::press(QMessageBox::No)}}),
            QString());
    // The window is both hidden and emptied, so no row is left that points into the new document.
    QVERIFY(!checkWindow->isVisible());
    QCOMPARE(rows(checkWindow), QStringList());
}

void TestPageCheck::seededFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("encoding");

    // In each fault the "^" marks the place the row must name; each entry is checked on its own
    // page.
    const struct
    {
        const char *fault;
        const char *message;
    } faults[] = {
        {"^</span>", "多余的 </span>，浏览器会忽略它"},
        {"^<b>粗体", "在 </div> 之前缺少结束标记 </b>"},
        {"^<img src=\"a.png\">", "<img> 缺少“alt”属性"},
        {"^<img src=\"a.png\" alt=\"a\" alt=\"b\">", "<img> 的属性“alt”重复，前一个值“a”无效"},
        {"<span id=\"x1\">一</span>^<span id=\"x1\">二</span>", "<span> 的标识“x1”在前面已经用过"},
        {"<a name=\"n1\">锚</a>^<a name=\"n1\">锚</a>", "<a> 的标识“n1”在前面已经用过"},
        {"甲 ^&amp 乙", "字符实体“&amp”缺少结尾的分号"},
        {"^&nbsp 空格", "字符实体“&nbsp”缺少结尾的分号"},
        {"<table><tr><td>格</td></tr>^<p>段</p></table>", "<p> 不能放在 <table> 元素中"},
        {"<table>^<td>格</td></table>", "缺少开始标记 <tr>"},
        {"^<a href=\"a\\b.html\">链接</a>", "<a> 的地址中有反斜杠“\\”，应为“/”"},
        {"^<input type=\"text\" value=\"a\"\">", "<input> 中有多余的引号"},
        {"^<center>居中</center>", "<center> 元素已从 HTML5 中删除"},
        {"^<tt>打字</tt>", "<tt> 元素已从 HTML5 中删除"},
        {"^<big>大</big>", "<big> 元素已从 HTML5 中删除"},
        {"^<acronym>缩</acronym>", "<acronym> 元素已从 HTML5 中删除"},
        {"^<marquee>滚动</marquee>", "<marquee> 不是标准元素，只有部分浏览器支持"},
        {"^<blink>闪</blink>", "<blink> 不是标准元素，只有部分浏览器支持"},
        {"^<img src=\"a.png\" alt=\"图\" width=\"10px\">", "<img> 的属性“width”的值“10px”无效"},
        {"^<a href=\"a b.html\">链接</a>", "<a> 的地址中有不允许的字符"},
        {"<form>^<form></form></form>", "<form> 不应嵌套在同类元素中"},
        {"^<b><b>重复</b></b>", "<b> 嵌套在同样的 <b> 中"},
        {"^<em><em>强调</em></em>", "<em> 嵌套在同样的 <em> 中"},
        {"<script>var a = 1;</script>^</script>", "多余的 </script>，浏览器会忽略它"},
        {"^<div style=\"color:red\" style=\"color:blue\">双</div>", "<div> 的属性“style”重复出现"},
        {"^<a href=\"#\" onclick=\"x()\" onClick=\"y()\">信</a>",
         "<a> 的属性“onclick”重复，前一个值“x()”无效"},
        {"^<xmp>旧</xmp>", "<xmp> 是过时的元素，应改用 <pre>"},
        {"^<table summary=\"表\"><tr><td>格</td></tr></table>",
         "<table> 的 summary 属性在 HTML5 中已废弃"},
        {"<map name=\"m\">^<area href=\"a.html\"></map>", "<area> 缺少“alt”属性"},
        {"^<span colour=\"red\">字</span>", "<span> 的属性“colour”不是标准属性"},
        {"^&bogus; 实体", "“&”未转义，或“&bogus”不是已知的字符实体"},
        {"^<p align=\"left\">段</p>", "<p> 的属性“align”不能用于 HTML5"},
    };
    // Every fault in each of three encodings: 32 faults, so 96 rows.
    for (const char *encoding : {"gbk", "utf-8", "utf-16"}) {
        for (const auto &row : faults) {
            QTest::addRow("%s: %s", encoding, row.fault)
                << QString::fromUtf8(row.fault) << QString::fromUtf8(row.message)
                << QString::fromLatin1(encoding);
        }
    }
}

void TestPageCheck::seededFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, encoding);

    // The GBK page holds a stray byte before the fault too: one more character on the line.
    const QString strayStandIn = QStringLiteral("\x01");
    // The byte written here is encoded as 0x01 and then turned into 0xFF, which GB18030 never uses
    // as a one-byte character, so the file holds exactly one byte that decodes to no character.
    const QString before = encoding == u"gbk" ? strayStandIn : QString();
    const QString page = seededPage(encoding, before, fault);
    QByteArray bytes;
    if (encoding == u"gbk") {
        // GB18030 covers all of GBK, so the Chinese text encodes, and the page's meta names gbk.
        QStringEncoder gbk("GB18030");
        bytes = gbk.encode(page);
        // The page holds no other 0x01, so only that one byte changes.
        bytes.replace('\x01', '\xFF');
    } else if (encoding == u"utf-8") {
        bytes = encoded(page, QStringConverter::Utf8, false);
    } else {
        // UTF-16 is written little-endian with a byte-order mark.
        bytes = encoded(page, QStringConverter::Utf16LE, true);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    EditorWindow window;
    window.show();
    window.documents().openFile(path);
    QCOMPARE(window.editor()->strayByteCount(), encoding == u"gbk" ? 1 : 0);

    PageCheckWindow *checkWindow = checkThroughMenu(window);
    QVERIFY(checkWindow);
    const QStringList listed = rows(checkWindow);
    // With "甲 ^&amp 乙" the "^" is at index 2, so the column is 10 + 2 + 1 = 13, or 14 on the GBK
    // page with its extra character: columns count characters, whatever the bytes.
    const int column =
        int(QStringLiteral("<div>\t\t中文：").size() + before.size() + fault.indexOf(u'^') + 1);
    const QString expected = QStringLiteral("第 8 行 第 %1 列  ").arg(column);
    QCOMPARE(listed.size(), 1);
    QVERIFY2(listed[0].startsWith(expected), qPrintable(listed[0]));
    // A row is place, level and message, separated by two blanks; the section from the third field
    // on must be the whole message.
    QCOMPARE(listed[0].section(QStringLiteral("  "), 2), message);
    QVERIFY(listed[0].section(QStringLiteral("  "), 2).contains(kChinese));

    activateRow(checkWindow, 0);
    QCOMPARE(caretPlace(window.editor()), std::pair(8, column));
    checkWindow->close();
}

namespace {

// Where an insertion goes in the start-up page: its empty line in the body, inside the
// elements it belongs in.
struct Context
{
    // The open text goes in before the caret and the close text after it, so the caret ends
    // between them.
    const char *open;
    const char *close;
};
constexpr Context kBody{"", ""};
constexpr Context kTable{"<table>\r\n", "\r\n</table>"};
constexpr Context kTableRow{"<table><tr>\r\n", "\r\n</tr></table>"};
constexpr Context kList{"<ul>\r\n", "\r\n</ul>"};
constexpr Context kDefinitions{"<dl>\r\n", "\r\n</dl>"};

// Snippets that belong inside a table, a table row, a list or a definition list get that element
// around them; every other snippet goes into the body as it stands.
Context snippetContext(SnippetId id)
{
    switch (id) {
    case SnippetId::TableRow:
        return kTable;
    case SnippetId::TableHeader:
    case SnippetId::TableCell:
        return kTableRow;
    case SnippetId::ListItem:
        return kList;
    case SnippetId::DefinitionTerm:
    case SnippetId::DefinitionDescription:
        return kDefinitions;
    default:
        return kBody;
    }
}

// Puts the caret on the start-up page's empty body line, inside the context's elements.
void placeCaret(SourceEditor *editor, Context context)
{
    editor->setCursorPosition(9, 0);
    editor->InsertAtCaret(QString::fromUtf8(context.open));
    // The caret's place after the open text is kept, because inserting the close text moves the
    // caret past it; with kTable the caret goes back to the empty line between "<table>" and
    // "</table>".
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    editor->InsertAtCaret(QString::fromUtf8(context.close));
    editor->setCursorPosition(line, index);
}

void verifyChecksClean(EditorWindow &window)
{
    PageCheckWindow *checkWindow = checkThroughMenu(window);
    QVERIFY(checkWindow);
    const QStringList listed = rows(checkWindow);
    // The window is closed before the verdict, so a failure does not leave it visible for cleanup
    // to trip on.
    checkWindow->close();
    // A failure shows the rows and, after a separator, the text that produced them.
    QVERIFY2(listed.isEmpty(),
             qPrintable(listed.join(u'\n') + QStringLiteral("\n---\n") + window.editor()->text()));
}

} // namespace

void TestPageCheck::editorOutputChecksClean_data()
{
    QTest::addColumn<int>("snippet");
    QTest::addColumn<QString>("text");
    // One row for every snippet id from 0 through SqlDelete, so the ids must run without gaps;
    // these rows leave the text empty, and the rows with text carry -1 instead.
    for (int id = 0; id <= int(SnippetId::SqlDelete); ++id)
        QTest::addRow("snippet %d", id) << id << QString();
    // Server script, a script, a style sheet, and markup the checker need not know: none may be
    // reported.
    const char *const aspTexts[] = {
        "<% If a < b Then %><p class=\"<%= cls %>\">段落</p><% End If %>",
        "<a href=\"<%=url%>?id=<%=id%>\">链接</a>",
        "<input type=\"text\" value=\"<%=Request(\"q\")%>\" <%If c Then%>checked<%End If%>>",
        "<%\r\nResponse.Write \"<b>加粗\"\r\nResponse.Write \"</div>\"\r\n%>",
        "<script>if (a < b && c) { document.write(\"<p>段</p>\"); }</script>",
        "<style>p > a { color: red; } /* </div> */</style>",
        "<section data-x=\"1\" aria-label=\"节\"><video controls src=\"a.mp4\"></video>"
        "<img src=\"a.png\" alt=\"\" loading=\"lazy\"><my-card>卡片</my-card></section>",
    };
    for (const char *text : aspTexts)
        QTest::addRow("%s", text) << -1 << QString::fromUtf8(text);
}

void TestPageCheck::editorOutputChecksClean()
{
    QFETCH(int, snippet);
    QFETCH(QString, text);
    EditorWindow window;
    window.show();
    if (snippet >= 0) {
        placeCaret(window.editor(), snippetContext(SnippetId(snippet)));
        insertSnippet(*window.editor(), SnippetId(snippet));
    } else {
        placeCaret(window.editor(), kBody);
        window.editor()->InsertAtCaret(text);
    }
    verifyChecksClean(window);
}

void TestPageCheck::dialogOutputChecksClean_data()
{
    // Each dialog, with the name of the button it is accepted with.
    QTest::addColumn<DialogKind>("kind");
    QTest::addColumn<QString>("ok");
    const struct
    {
        DialogKind kind;
        const char *ok;
    } dialogs[] = {
        {DialogKind::Hyperlink, "超级按钮6"}, {DialogKind::EmailLink, "超级按钮1"},
        {DialogKind::Anchor, "超级按钮1"},    {DialogKind::Image, "超级按钮2"},
        {DialogKind::Script, "超级按钮1"},    {DialogKind::Date, "超级按钮1"},
        {DialogKind::Video, "超级按钮2"},     {DialogKind::BackgroundSound, "超级按钮1"},
        {DialogKind::Flash, "超级按钮2"},     {DialogKind::TextField, "超级按钮1"},
        {DialogKind::Label, "超级按钮1"},     {DialogKind::Button, "超级按钮1"},
        {DialogKind::Form, "超级按钮2"},      {DialogKind::DropDown, "超级按钮3"},
        {DialogKind::Caption, "超级按钮1"},   {DialogKind::StyleSheetLink, "超级按钮1"},
    };
    for (const auto &dialog : dialogs) {
        QTest::addRow("%s", qPrintable(DialogTestSupport::roleName(dialog.kind)))
            << dialog.kind << QString::fromUtf8(dialog.ok);
    }
}

void TestPageCheck::dialogOutputChecksClean()
{
    QFETCH(DialogKind, kind);
    QFETCH(QString, ok);
    EditorWindow window;
    window.show();
    // A caption belongs in a table, so it is put inside one.
    placeCaret(window.editor(), kind == DialogKind::Caption ? kTable : kBody);
    const QString unexpected = DialogTestSupport::runDialog(
        *window.editor(), window.fileDialog(), kind,
        [ok](QWidget *dialog) { DialogTestSupport::clickButton(dialog, ok); });
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    QVERIFY(window.editor()->text().size() > QString::fromUtf8(kBody.open).size());
    verifyChecksClean(window);
}

void TestPageCheck::cancelEndsTheHelperAtOnce()
{
    EditorWindow window;
    window.show();
    const QString page = QStringLiteral("<title>页</title>\n<p>段 <img src=a></p>");
    window.editor()->setText(page);
    // Threads are counted before the check so that anything the check starts and leaves running
    // shows up below.
    const qsizetype threads = threadCount();
    qint64 helper = 0;
    const QString faults =
        runAnswering([&] { window.pageCheck().checkAndShow(); },
                     {heldCheck(window.pageCheck(), [&](QProgressDialog *progress) {
                         QCOMPARE(progress->windowTitle(), QStringLiteral("检查网页"));
                         QCOMPARE(progress->labelText(), QStringLiteral("正在检查网页..."));
                         // The text cannot change under the helper: the editor counts as busy.
                         QVERIFY(window.editor()->isBusy());
                         // The pid is read while the helper runs, so that afterwards its absence
                         // can be checked.
                         helper = window.pageCheck().helperProcessId();
                         QVERIFY(processExists(helper));
                         progress->cancel();
                     })});
    QCOMPARE(faults, QString());
    // By the time the command returns the helper has gone, waited for, and nothing of the
    // check goes on in the editor's process.
    QVERIFY(helper > 0);
    // Once the command returns, the helper has ended and been waited for; its thread count is back
    // where it was and the text is untouched.
    QVERIFY(!processExists(helper));
    QVERIFY(!window.pageCheck().isChecking());
    QCOMPARE(threadCount(), threads);
    // A cancelled check shows no result window.
    QVERIFY(!window.findChild<PageCheckWindow *>());
    QCOMPARE(window.editor()->text(), page);

    // The next check goes as usual.
    PageCheckWindow *checkWindow = checkThroughMenu(window);
    QVERIFY(checkWindow);
    QCOMPARE(rows(checkWindow), QStringList{"第 2 行 第 6 列  警告  <img> 缺少“alt”属性"});
    checkWindow->close();
}

void TestPageCheck::checkAgainWhileOneRunsStartsNone()
{
    EditorWindow window;
    window.show();
    window.editor()->setText(QStringLiteral("<title>页</title>\n<p>段 <img src=a></p>"));
    // The editor's idle signal is counted: exactly one emission, even after queued events have
    // run, shows that the second trigger ran no check of its own.
    QSignalSpy checks(window.editor(), &SourceEditor::idle);
    qint64 helper = 0;
    qint64 helperAfter = 0;
    int helpers = 0;
    const QString faults =
        runAnswering([&] { menuAction(window, QStringLiteral("检查网页"))->trigger(); },
                     {heldCheck(window.pageCheck(), [&](QProgressDialog *) {
                         helper = window.pageCheck().helperProcessId();
                         // The menu item is triggered again while the first check is held.
                         menuAction(window, QStringLiteral("检查网页"))->trigger();
                         // The helper stays the same and only one exists, so the second trigger
                         // started none.
                         helperAfter = window.pageCheck().helperProcessId();
                         helpers = helperCount();
                     })});
    QCOMPARE(faults, QString());
    // What the check left queued runs: a second check kept for later would run now.
    QCoreApplication::processEvents();
    QCOMPARE(helpers, 1);
    QCOMPARE(helperAfter, helper);
    QCOMPARE(checks.count(), 1);
    auto *checkWindow = window.findChild<PageCheckWindow *>();
    QVERIFY(checkWindow);
    QCOMPARE(rows(checkWindow), QStringList{"第 2 行 第 6 列  警告  <img> 缺少“alt”属性"});
    checkWindow->close();
}

// A request to stop (a signal) would otherwise wait for the helper to finish its page.
void TestPageCheck::aRequestToStopEndsTheCheck()
{
    EditorWindow window;
    window.show();
    window.editor()->setText(QStringLiteral("<title>页</title>\n<p>段 <img src=a></p>"));
    qint64 helper = 0;
    const QString faults = runAnswering([&] { window.pageCheck().checkAndShow(); },
                                        {heldCheck(window.pageCheck(), [&](QProgressDialog *) {
                                            helper = window.pageCheck().helperProcessId();
                                            // The request to stop comes while the helper waits for
                                            // its page.
                                            window.prepareToStop();
                                        })});
    QCOMPARE(faults, QString());
    QVERIFY(helper > 0);
    QVERIFY(!processExists(helper));
    QVERIFY(!window.pageCheck().isChecking());
    QVERIFY(!window.findChild<PageCheckWindow *>());
}

void TestPageCheck::closingTheWindowEndsTheCheck()
{
    // Counted before the window: its journal of unsaved text has a thread that goes with it.
    const qsizetype threads = threadCount();
    // Held by pointer so it can be destroyed inside the test, before the last thread count.
    auto window = std::make_unique<EditorWindow>();
    window->show();
    window->editor()->setText(QStringLiteral("<title>页</title>\n<p>改过的文字</p>"));
    qint64 helper = 0;
    const auto closeDuringCheck = [&](QProgressDialog *) {
        helper = window->pageCheck().helperProcessId();
        // The window closes in the middle of the check; the question its close asks is answered
        // No.
        window->close();
    };
    const QString faults = runAnswering(
        [&] {
            window->pageCheck().checkAndShow();
            // The close waits for the check's command to end, as closes do.
            QTRY_VERIFY(!window->isVisible());
        },
        {heldCheck(window->pageCheck(), closeDuringCheck),
         {QStringLiteral("question"), press(QMessageBox::No)}});
    QCOMPARE(faults, QString());
    QVERIFY(!window->isVisible());
    QVERIFY(helper > 0);
    QVERIFY(!processExists(helper));
    QVERIFY(!window->findChild<PageCheckWindow *>());
    // The window goes as the program's last one does, and nothing of the check outlives it.
    window.reset();
    QCOMPARE(threadCount(), threads);
}

void TestPageCheck::failuresAreReported_data()
{
    // The page is "<br>\n" repeated pageBytes / 5 times: 16,000,000 gives 3,200,000 lines, about
    // 16 MB.
    QTest::addColumn<int>("pageBytes");   // lines of "<br>"
    QTest::addColumn<qint64>("limit");    // the memory the helper may write; 0: killed instead
    QTest::addColumn<QString>("message"); // how the warning starts

    const QString outOfMemory = QStringLiteral("内存不足，无法检查网页");
    // The helper holds the page twice (as read, and as tidy reads it) and tidy's tree of the
    // page, which takes tens of bytes for each "<br>".
    QTest::newRow("no room for the page") << 16'000'000 << qint64(12'000'000) << outOfMemory;
    QTest::newRow("no room for tidy's tree") << 2'000'000 << qint64(24'000'000) << outOfMemory;
    QTest::newRow("killed from outside")
        << 1000 << qint64(0) << QStringLiteral("检查网页的程序意外结束（信号 9）");
}

// Running out of memory, or being killed (as the system's out-of-memory killer does), the helper
// ends; the user hears why, and the text stays as it was.
void TestPageCheck::failuresAreReported()
{
    QFETCH(int, pageBytes);
    QFETCH(qint64, limit);
    QFETCH(QString, message);

    EditorWindow window;
    window.show();
    const QString page =
        QStringLiteral("<title>页</title>\n") + QStringLiteral("<br>\n").repeated(pageBytes / 5);
    window.editor()->setText(page);
    PageCheckRunner &check = window.pageCheck();
    QList<ExpectedWindow> expected;
    if (limit > 0) {
        // With a memory limit the helper runs out by itself; the progress window is put off for
        // good, so the warning is the only window that comes.
        check.setMemoryLimit(quint64(limit));
        check.setProgressDelay(std::numeric_limits<int>::max());
    } else {
        expected << heldCheck(check, [&](QProgressDialog *) {
            // SIGKILL is signal 9, which the warning must name; kill returns 0 when the signal was
            // sent.
            QVERIFY(::kill(pid_t(check.helperProcessId()), SIGKILL) == 0);
        });
    }
    QString warning;
    // Both ways end with a warning whose text is kept, answered with OK.
    expected << ExpectedWindow{QStringLiteral("warning"), readWarning(warning)};
    const QString faults = runAnswering([&] { check.checkAndShow(); }, expected);
    QCOMPARE(faults, QString());
    QVERIFY2(warning.startsWith(message), qPrintable(warning));
    QVERIFY(!window.findChild<PageCheckWindow *>());
    // The text stays as it was, and the editor is no longer busy after the failure.
    QCOMPARE(window.editor()->text(), page);
    QVERIFY(!window.editor()->isBusy());
}

void TestPageCheck::pathologicalPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("firstRow");
    // Tidy's parser recursed past the worker's stack on such a page and ended the program.
    QTest::newRow("200,000 nested <div>s")
        << QStringLiteral("<title>页</title>\n\t中文") + QStringLiteral("<div>").repeated(200000)
        << QStringLiteral("问题太多，只列出网页前面部分的 1 个问题")
        << QStringLiteral("第 2 行 第 50004 列  错误  元素嵌套超过 10000 "
                          "层（或有大量未结束的元素），无法检查");
    // "<title>页</title><p>" is 19 characters and each "甲<br>" five, so "<img" starts at column 19
    // + 100,000 + 1 = 100020.
    QTest::newRow("a 100,000-character line of <br>s")
        << QStringLiteral("<title>页</title><p>") + QStringLiteral("甲<br>").repeated(20000) +
               QStringLiteral("<img src=a></p>")
        << QStringLiteral("共 1 个问题（错误 0 个，警告 1 个）")
        << QStringLiteral("第 1 行 第 100020 列  警告  <img> 缺少“alt”属性");
    // Each stray </x> closes nothing, so the <div>s nest: tidy took minutes over the page.
    QTest::newRow("200,000 lines of <div></x>")
        << QStringLiteral("<title>页</title>\n") + QStringLiteral("<div></x>\n").repeated(200000)
        << QStringLiteral("问题太多，只列出网页前面部分的 1 个问题")
        << QStringLiteral("第 10001 行 第 6 列  错误  未结束的元素太多（或元素嵌套太深），"
                          "检查需要的时间过长，无法检查");
    // Tidy's work at each tag grows with the depth it stands at.
    QTest::newRow("9,000 unclosed <div>s around 20,000 lines")
        << QStringLiteral("<title>页</title>\n") + QStringLiteral("<div>").repeated(9000) +
               QStringLiteral("\n") + QStringLiteral("<span>字</span>\n").repeated(20000)
        << QStringLiteral("问题太多，只列出网页前面部分的 1 个问题")
        << QStringLiteral("第 3308 行 第 8 列  错误  未结束的元素太多（或元素嵌套太深），"
                          "检查需要的时间过长，无法检查");
    // The title is 16 characters, so the first "</i>" is at column 17; only the start of the
    // summary is fixed, not the count in it.
    QTest::newRow("30,000 stray end tags")
        << QStringLiteral("<title>页</title>") + QStringLiteral("</i>").repeated(30000)
        << QStringLiteral("问题太多，只列出网页前面部分的 ")
        << QStringLiteral("第 1 行 第 17 列  警告  多余的 </i>，浏览器会忽略它");
}

void TestPageCheck::pathologicalPages()
{
    QFETCH(QString, page);
    QFETCH(QString, summary);
    QFETCH(QString, firstRow);
    EditorWindow window;
    window.show();
    window.editor()->setText(page);
    PageCheckWindow *checkWindow = checkThroughMenu(window);
    QVERIFY(checkWindow);
    const QString shown = named<QLabel>(checkWindow, QStringLiteral("summary"))->text();
    QVERIFY2(shown.startsWith(summary), qPrintable(shown));
    // value(0) gives an empty string when there is no row, so the comparison fails instead of
    // reading out of range.
    QCOMPARE(rows(checkWindow).value(0), firstRow);
    checkWindow->close();
}

void TestPageCheck::resultCrossesThePipeWhole_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::newRow("problems with Chinese texts")
        << QByteArray("<title>页</title>\n<p>\t段落 <img src=\"a.png\"></p>\n<span>未完</p>");
    QTest::newRow("no problems") << QByteArray("<!DOCTYPE html>\n<title>页</title>\n<p>段</p>");
    // 10,001 unclosed "<b>"s go past the nesting the checker takes, so its result is marked
    // incomplete.
    QTest::newRow("refused, incomplete")
        << QByteArray("<title>页</title>") + QByteArray("<b>").repeated(10001);
}

// The problems the helper finds are the ones the window lists: each field comes through, and
// an answer cut short anywhere is refused rather than read as fewer problems.
void TestPageCheck::resultCrossesThePipeWhole()
{
    QFETCH(QByteArray, page);

    // The page is checked here in the test's own process, with no helper, and its result encoded
    // and decoded as for the pipe.
    const PageCheckResult checked = checkPage(page);
    const QByteArray answer = CheckProtocol::encodeResult(checked);
    const std::optional<PageCheckResult> read = CheckProtocol::decodeResult(answer);
    QVERIFY(read);
    QCOMPARE(read->complete, checked.complete);
    QCOMPARE(read->problems.size(), checked.problems.size());
    for (size_t i = 0; i < checked.problems.size(); ++i) {
        const PageProblem &sent = checked.problems[i];
        const PageProblem &got = read->problems[i];
        // The level is compared only as error or not.
        QCOMPARE(
            std::tuple(got.line, got.column, got.position, got.level == ProblemLevel::Error),
            std::tuple(sent.line, sent.column, sent.position, sent.level == ProblemLevel::Error));
        QCOMPARE(got.key, sent.key);
        QCOMPARE(got.arguments, sent.arguments);
        QCOMPARE(got.message, sent.message);
    }
    // The step is a 97th of the answer, at least 1, so about 97 prefixes starting from the empty
    // one are tried: a 970-byte answer is cut at 0, 10, ..., 960, and each must be refused.
    for (qsizetype cut = 0; cut < answer.size(); cut += std::max<qsizetype>(1, answer.size() / 97))
        QVERIFY2(!CheckProtocol::decodeResult(answer.first(cut)), qPrintable(QString::number(cut)));
    // A byte past the end is refused as well.
    QVERIFY(!CheckProtocol::decodeResult(answer + '\0'));

    const QByteArray header = CheckProtocol::header(page.size());
    QCOMPARE(CheckProtocol::pageLength(header), page.size());
    // A header cut to 4 bytes gives -1, and so does one made for a length of -1.
    QCOMPARE(CheckProtocol::pageLength(header.first(4)), -1);
    QCOMPARE(CheckProtocol::pageLength(CheckProtocol::header(-1)), -1);
}

QTEST_MAIN(TestPageCheck)
#include "tst_page_check.moc"

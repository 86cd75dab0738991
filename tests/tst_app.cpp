/*
 * Checks the editor window and its parts through Qt Test: byte counting and the size pane, caret
 * insertion, the line-number margin, the start-up page, the geometry of the child widgets at
 * several window sizes, the menu tree and the right-click enabling of edit items. Most checks
 * build a fresh EditorWindow, read its status panes, menus or widgets and compare them to literal
 * expectations. Tests that need real geometry or popups show the window and wait for exposure
 * first. The cleanup slot runs after every test, so each test must leave no window visible.
 */
#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/PageSkeleton.h"
#include "editor/SourceEditor.h"
#include "text/GbkByteCount.h"

#include <QClipboard>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QStringEncoder>
#include <QTabWidget>
#include <QtTest>

using namespace DialogDriver;
using namespace TestSupport;

class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void sizePane_data();
    void sizePane();
    void byteCountMatchesEncoder();
    void insertAtCaret();
    void lineNumberMarginFitsLastLine();
    void startUp();
    void layout_data();
    void layout();
    void tinyWindowShowsNothing();
    void menuTree();
    void rightButtonEnablesEditItems();
};

// Runs after each test function; any visible top-level left behind, such as a stray popup or
// dialog, fails the test that created it.
void TestApp::cleanup()
{
    QCOMPARE(visibleTopLevels().size(), 0);
}

// Pane values round the byte count to two decimals with trailing zeros dropped. For example, 1536
// / 1024 gives "1.5k", 128 / 1024 = 0.125 rounds up to "0.13k", and 20 / 1024 ≈ 0.0195 gives
// "0.02k".
void TestApp::sizePane_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<QString>("pane");
    QTest::newRow("empty") << QString() << qsizetype(0) << "0k";
    QTest::newRow("20 bytes") << QString(20, u'a') << qsizetype(20) << "0.02k";
    QTest::newRow("1024 bytes") << QString(1024, u'a') << qsizetype(1024) << "1k";
    QTest::newRow("1536 bytes") << QString(1536, u'a') << qsizetype(1536) << "1.5k";
    // Each of the ten characters counts two bytes, so the row gives 20 bytes.
    QTest::newRow("ten Chinese") << QStringLiteral("网页编辑器网页编辑器") << qsizetype(20)
                                 << "0.02k";
    // Each "\r\n" counts as two bytes, so the row gives 6 bytes, and 6 / 1024 ≈ 0.006 rounds to
    // "0.01k".
    QTest::newRow("CR LF counts 2") << QStringLiteral("a\r\nb\r\n") << qsizetype(6) << "0.01k";
    QTest::newRow("half rounds up") << QString(128, u'x') << qsizetype(128) << "0.13k";
    // The emoji takes four bytes and "a" one, so the row gives 5 bytes, which rounds to "0k".
    QTest::newRow("outside GBK is 4") << QStringLiteral("a\U0001F600") << qsizetype(5) << "0k";
}

// Checks the counter and the formatter separately, then checks that setting the editor text
// updates pane 7 of a real window without showing it.
void TestApp::sizePane()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, bytes);
    QFETCH(QString, pane);
    QCOMPARE(gbkByteCount(text), bytes);
    QCOMPARE(formatKilobytes(bytes), pane);

    EditorWindow window;
    window.editor()->setText(text);
    QCOMPARE(window.statusPanes()->paneText(7), pane);
}

void TestApp::byteCountMatchesEncoder()
{
    // Every GBK double-byte area, the euro sign, private use and characters GB18030 writes
    // in four bytes: the count must equal the encoder's length.
    QString text;
    // The loop covers the characters named in the comment above.
    for (char16_t c : {u'A', u'\u00B7', u'\u20AC', u'\u3000', u'\u4E00', u'\u9FA5', u'\uE000',
                       u'\uE5E5', u'\uFFFD', u'\u00E9', u'\u0410', u'\uFF01', u'\u2014'})
        text += QChar(c);
    // A single character outside the BMP, stored as a surrogate pair, which GB18030 writes in four
    // bytes.
    text += QStringLiteral("\U00020000");
    QStringEncoder encoder("GB18030");
    const QByteArray encoded = encoder.encode(text);
    QCOMPARE(gbkByteCount(text), encoded.size());
}

void TestApp::insertAtCaret()
{
    SourceEditor editor;
    editor.InsertAtCaret(QStringLiteral("<b>"));
    editor.InsertAtCaret(QStringLiteral("中文"));
    editor.InsertAtCaret(QStringLiteral("</b>\r\n"));
    QCOMPARE(editor.text(), QStringLiteral("<b>中文</b>\r\n"));
    QCOMPARE(editor.caretLine(), 2);

    editor.setText(QStringLiteral("one two three"));
    editor.setSelection(0, 4, 0, 7); // "two"
    QCOMPARE(editor.SelectionLength(), 3);
    // Inserting replaces the selected "two" and clears the selection. The caret ends after the
    // inserted text: "one " is 4 characters and the tag pair is 17, giving index 21.
    editor.InsertAtCaret(QStringLiteral("<strong></strong>"));
    QCOMPARE(editor.text(), QStringLiteral("one <strong></strong> three"));
    QVERIFY(!editor.hasSelectedText());
    QCOMPARE(editor.SelectionLength(), 0);
    int line = -1, index = -1;
    editor.getCursorPosition(&line, &index);
    QCOMPARE(index, 21);

    // A length of -1 extends the selection to the whole text.
    editor.setSelectionLength(-1);
    QCOMPARE(editor.SelectionLength(), editor.text().size());
}

void TestApp::lineNumberMarginFitsLastLine()
{
    SourceEditor editor;
    // The width of margin 0 for short text is the baseline. 123456 line breaks give 123457 lines,
    // which need six digits, so the margin must grow, and it must shrink back when the text gets
    // short again.
    const int fiveDigits = editor.marginWidth(0);
    editor.setText(QStringLiteral("\r\n").repeated(123456));
    QVERIFY(editor.marginWidth(0) > fiveDigits);
    editor.setText(QStringLiteral("short"));
    QCOMPARE(editor.marginWidth(0), fiveDigits);
}

void TestApp::startUp()
{
    EditorWindow window;
    QString skeleton;
    for (const char *line : kPageSkeleton)
        skeleton += QString::fromUtf8(line);
    QCOMPARE(window.editor()->text(), skeleton);
    QCOMPARE(window.ModifiedFlag(), 1);
    QCOMPARE(window.editor()->caretLine(), 13);
    QCOMPARE(window.statusPanes()->paneText(1), QStringLiteral("13"));
    // The skeleton is 255 UTF-8 bytes, and 255 / 1024 ≈ 0.249 gives "0.25k".
    QCOMPARE(window.statusPanes()->paneText(7), formatKilobytes(skeleton.toUtf8().size()));
    QCOMPARE(skeleton.toUtf8().size(), 255);
    QCOMPARE(window.statusPanes()->paneText(7), QStringLiteral("0.25k"));
    // Fixed caption panes are checked; entries that are nullptr hold variable values checked
    // elsewhere and are skipped.
    const char *captions[] = {"程序行数", nullptr,    "光标行位", nullptr, "光标列位",
                              "0",        "程序长度", nullptr,    ""};
    for (int i = 0; i < StatusBar::kPaneCount; ++i)
        if (captions[i])
            QCOMPARE(window.statusPanes()->paneText(i), QString::fromUtf8(captions[i]));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tivelle网页编辑器 1.0"));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Pane 3 only reaches "13" after the window is shown, so QTRY polls the event loop until it
    // changes.
    QTRY_COMPARE(window.statusPanes()->paneText(3), QStringLiteral("13"));
}

// At the design size the toolbar is the frame width minus 8, and the editor is the toolbar width
// minus the 160-pixel reference column. Its height is the frame height minus 129, and each list is
// 41 pixels shorter than the editor. Adding 100 to the frame width or height adds 100 to exactly
// these values.
void TestApp::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("toolbarWidth");
    QTest::addColumn<int>("editorWidth");
    QTest::addColumn<int>("editorHeight");
    QTest::addColumn<int>("listHeight");
    QTest::newRow("design size") << QSize(702, 551) << 694 << 534 << 422 << 381;
    QTest::newRow("100 wider") << QSize(802, 551) << 794 << 634 << 422 << 381;
    QTest::newRow("100 taller") << QSize(702, 651) << 694 << 534 << 522 << 481;
}

void TestApp::layout()
{
    QFETCH(QSize, size);
    QFETCH(int, toolbarWidth);
    QFETCH(int, editorWidth);
    QFETCH(int, editorHeight);
    QFETCH(int, listHeight);

    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.frameGeometry().size(), QSize(702, 551));
    // resize sets the client size, so the frame margins are subtracted to make the frame geometry
    // equal the requested size.
    window.resize(size - (window.frameGeometry().size() - window.size()));
    QTRY_COMPARE(window.frameGeometry().size(), size);

    QCOMPARE(window.toolbarTabs()->width(), toolbarWidth);
    QCOMPARE(window.toolbarTabs()->height(), 64);
    QCOMPARE(window.editor()->size(), QSize(editorWidth, editorHeight));
    QCOMPARE(window.editor()->pos(), QPoint(160, 64));
    QCOMPARE(window.referenceTabs()->size(), QSize(160, editorHeight));
    for (int n = 1; n <= 4; ++n) {
        // All four lists are found by object name and sit at the origin of their tab pages.
        auto *list = window.findChild<QListWidget *>(QStringLiteral("列表框%1").arg(n));
        QVERIFY(list);
        QCOMPARE(list->size(), QSize(160, listHeight));
        QCOMPARE(list->pos(), QPoint(0, 0));
    }
}

// At 100x120 the computed editor height would be negative, and the layout clamps it and the side
// widgets to 0. Resizing back must restore a height of the frame minus the 64-pixel toolbar and 65
// more pixels.
void TestApp::tinyWindowShowsNothing()
{
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(100, 120);
    QTRY_COMPARE(window.editor()->height(), 0);
    QCOMPARE(window.referenceTabs()->height(), 0);
    QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("列表框1"))->height(), 0);
    window.resize(702, 551);
    QTRY_VERIFY(window.editor()->height() > 0);
    QCOMPARE(window.editor()->height(), window.frameGeometry().height() - 64 - 65);
}

namespace {
// Captions of a menu's items with submenus expanded as "parent>item" and separators "-"; an
// item's key follows its caption in brackets.
QStringList menuCaptions(const QMenu *menu, const QString &prefix = {})
{
    // Any checkable or disabled plain item appends a marker line, so it breaks the equality with
    // the expected list instead of passing unnoticed.
    QStringList result;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            result << prefix + QLatin1Char('-');
        } else if (action->menu()) {
            result << prefix + action->text();
            // Recursion keeps the accumulated prefix, so items nested two levels deep read
            // "a>b>item".
            result << menuCaptions(action->menu(), prefix + action->text() + QLatin1Char('>'));
        } else {
            const QKeySequence key = action->shortcut();
            result << prefix + action->text() +
                          (key.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(key.toString()));
            if (action->isCheckable() || !action->isEnabled())
                result << QStringLiteral("!bad item state");
        }
    }
    return result;
}
} // namespace

void TestApp::menuTree()
{
    EditorWindow window;
    const QStringList bar = [&] {
        QStringList titles;
        for (QAction *action : window.menuBar()->actions())
            titles << action->text();
        return titles;
    }();
    // Titles are compared with their padding spaces, so any change to the spacing fails the test.
    QCOMPARE(bar, (QStringList{"  文件  ", "  编辑  ", "  插入  ", "  工具", "  java特效",
                               "   SQL  ", "  选项", "  帮助  "}));

    const QList<QStringList> expected = {
        {"新建", "新建>新建html文件", "新建>新建asp文件", "新建>新建css文件", "打开", "-", "保存",
         "另存为...", "-", "退出"},
        // Items added to the design's come after a separator, with keys.
        {"撤消", "-", "剪切", "复制", "粘贴", "删除", "-", "选择全部的", "-", "查找... [Ctrl+F]",
         "替换... [Ctrl+H]", "转到行... [Ctrl+G]", "完成标记 [Alt+/]", "展开缩写 [Ctrl+E]",
         "在文件夹中查找/替换... [Ctrl+Shift+F]"},
        {"超级链接...",
         "图片...",
         "水平线",
         "多媒体",
         "多媒体>flash",
         "多媒体>wmp",
         "多媒体>背景音乐",
         "-",
         "加入以有的css",
         "编辑css",
         "-",
         "表格",
         "表格>表格",
         "表格>-",
         "表格>TR",
         "表格>TH",
         "表格>TD",
         "表格>标题",
         "表单",
         "表单>表单",
         "表单>-",
         "表单>文本框",
         "表单>复选框",
         "表单>单选框",
         "表单>分组框",
         "表单>按键",
         "表单>下拉式列表",
         "脚本对象",
         "脚本对象>插入脚本",
         "脚本对象>插入noscript",
         "脚本对象>-",
         "脚本对象>插入JavaScript",
         "脚本对象>插入VBScript",
         "-",
         "日期标签",
         "时间标签"},
        {"vb参考", "html参考", "ihtml参考", "asp参考", "-", "在浏览器中预览 [F12]", "检查网页 [F7]",
         "实时预览 [Shift+F12]"},
        {"加入收藏夹", "设为首页", "调整窗体大小", "IE按钮", "-", "分时问候", "前后退按钮",
         "检测浏览器", "防止网页被他人调用", "IE浏览器滚动条设置"},
        {"筛选", "筛选>SELECT*FROM..WHERE", "筛选>SELECT*FROM..WHERE..LIKE",
         "筛选>SELECT*FROM..WHERE..IN", "筛选>SELECT*FROM..WHERE..BETWEEN", "-", "排序",
         "排序>递增", "排序>递减", "-", "增加记录", "更新记录", "删除记录"},
        {"字体设置", "背景设置", "-", "编码", "编码>GBK (GB18030)", "编码>UTF-8",
         "编码>UTF-8 (带 BOM)", "编码>-", "编码>Windows (CR LF)", "编码>Unix (LF)",
         "编码>Mac (CR)"},
        {"关于"},
    };
    const auto menus = window.menuBar()->actions();
    // The number of menus must match first, so the index into the expected list stays in range.
    QCOMPARE(menus.size(), expected.size());
    for (int i = 0; i < menus.size(); ++i)
        QCOMPARE(menuCaptions(menus[i]->menu()), expected[i]);

    QMenu *context = window.contextMenu();
    QVERIFY(context);
    QCOMPARE(context->objectName(), QStringLiteral("EditorContextMenu"));
    QCOMPARE(context->title(), QStringLiteral("鼠标菜单"));
    // The context menu must be parented to the window and carry the object name that the popup
    // driver in rightButtonEnablesEditItems matches on.
    QCOMPARE(context->parent(), &window);
    QCOMPARE(menuCaptions(context),
             (QStringList{"剪切", "复制", "粘贴", "删除", "-", "选择全部的"}));
}

void TestApp::rightButtonEnablesEditItems()
{
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SourceEditor *editor = window.editor();
    auto enabled = [&](Command c) { return window.editMenuAction(c)->isEnabled(); };

    struct Case
    {
        const char *name;
        bool select;
        bool clipboardText;
    };
    // Each case sets up the clipboard and selection, right-clicks and checks the edit menu state
    // that the click computed.
    for (const Case &c :
         {Case{"no selection, no text", false, false}, Case{"selection and text", true, true},
          Case{"no selection, text", false, true}}) {
        if (c.clipboardText)
            QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
        else
            QGuiApplication::clipboard()->clear();
        if (c.select)
            editor->setSelection(0, 0, 0, 6);
        else
            editor->setCursorPosition(1, 0);

        bool contextItemsEnabled = false;
        // The flag becomes true only if the popup is the window's context menu and every one of
        // its actions is enabled. Closing the popup lets the right-click call return.
        const Answer inspect = [&](QWidget *popup) {
            auto *menu = qobject_cast<QMenu *>(popup);
            if (menu && menu == window.contextMenu()) {
                contextItemsEnabled = true;
                for (QAction *a : menu->actions())
                    contextItemsEnabled = contextItemsEnabled && a->isEnabled();
            }
            popup->close();
        };
        const auto rightClick = [&] {
            // A release of the right button on the viewport is the event that opens the context
            // menu.
            QTest::mouseRelease(editor->viewport(), Qt::RightButton, {}, QPoint(100, 50));
        };
        // runAnswering must return an empty string for the test to pass.
        QCOMPARE(runAnswering(rightClick, {{"EditorContextMenu", inspect}}), QString());
        QVERIFY2(contextItemsEnabled, c.name);
        // Cut, Copy and Delete follow the selection, Paste follows whether the clipboard has text,
        // and Undo follows the editor's modified state. The context menu items stay enabled in
        // every case.
        QCOMPARE(enabled(Command::Cut), c.select);
        QCOMPARE(enabled(Command::Copy), c.select);
        QCOMPARE(enabled(Command::Delete), c.select);
        QCOMPARE(enabled(Command::Paste), c.clipboardText);
        QCOMPARE(enabled(Command::Undo), editor->isModified());
        QVERIFY(enabled(Command::SelectAll));
        // A later selection does not re-enable the items until the next right-click.
        editor->setSelection(0, 0, 0, 3);
        // Cut keeps the value set at the right-click, which shows that the edit menu state is
        // recomputed only on a right-click.
        QCOMPARE(enabled(Command::Cut), c.select);
    }
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"

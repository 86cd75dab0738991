/*
 * Checks the four reference lists of EditorWindow. It covers their order in the reference tab
 * widget, which named list sits on each page, item counts, blank rows and sample item texts. It
 * also checks what a real double-click on a list puts into the editor, the Tools menu items that
 * bring a page to the front, and that switching pages keeps a list's current row and scroll.
 * Helpers find a list by object name, collect its item texts, select "WORD" in kDocument, and look
 * up a Tools menu action by caption. Each test builds its own window on the stack, and cleanup
 * expects nothing visible afterwards.
 */
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"
#include "snippets/SampleAddresses.h"

#include <QListWidget>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace TestSupport;

namespace {

constexpr const char *kDocument = "<p>WORD</p>";

QListWidget *list(const EditorWindow &window, const QString &name)
{
    // Returns nullptr when no list has that name; only listShape checks for it, and the other
    // tests dereference the result directly.
    return window.findChild<QListWidget *>(name);
}

QStringList itemTexts(const QListWidget &list)
{
    QStringList result;
    // Reads every row in order, blank rows included, so indexes in the result match the list's
    // rows.
    for (int row = 0; row < list.count(); ++row)
        result << list.item(row)->text();
    return result;
}

// A window whose editor holds kDocument with "WORD" selected.
void prepareSelection(SourceEditor &editor)
{
    editor.setText(QString::fromUtf8(kDocument));
    editor.setSelection(0, 3, 0, 7);
}

QAction *toolsItem(const EditorWindow &window, const QString &caption)
{
    for (QAction *menu : window.menuBar()->actions()) {
        // The menu title is compared exactly, spaces included; a title that differs makes the
        // function return nullptr, which toolsMenuBringsPageToFront verifies.
        if (menu->text() != QStringLiteral("  工具"))
            continue;
        for (QAction *item : menu->menu()->actions())
            if (item->text() == caption)
                return item;
    }
    return nullptr;
}

} // namespace

class TestReference : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void pages();
    void listShape_data();
    void listShape();
    void items_data();
    void items();
    void doubleClick_data();
    void doubleClick();
    void toolsMenuBringsPageToFront_data();
    void toolsMenuBringsPageToFront();
    void listsKeepTheirStateAcrossPages();
};

void TestReference::cleanup()
{
    // A plain QCOMPARE is enough because each test's window lives on the stack and is gone when
    // the test returns.
    QCOMPARE(visibleTopLevels().size(), 0);
}

void TestReference::pages()
{
    EditorWindow window;
    const QTabWidget &tabs = *window.referenceTabs();
    QStringList captions;
    for (int i = 0; i < tabs.count(); ++i)
        captions << tabs.tabText(i);
    // The object names do not follow page order: 列表框2 is on page 0, 列表框3 on 1, 列表框1 on 2 and 列表框4
    // on 3.
    QCOMPARE(captions, (QStringList{"vb", "html", "ihtml", "asp"}));
    QCOMPARE(tabs.currentIndex(), 0);
    QCOMPARE(list(window, QStringLiteral("列表框2"))->parentWidget(), tabs.widget(0));
    QCOMPARE(list(window, QStringLiteral("列表框3"))->parentWidget(), tabs.widget(1));
    QCOMPARE(list(window, QStringLiteral("列表框1"))->parentWidget(), tabs.widget(2));
    QCOMPARE(list(window, QStringLiteral("列表框4"))->parentWidget(), tabs.widget(3));
}

void TestReference::listShape_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("blankRows");

    // Blank rows sit at the end of a list: rows 138 and 139 of the 140 in vb, 186 and 187 in
    // ihtml, and 21 to 23 in asp; html has none.
    QTest::newRow("vb") << "列表框2" << 140 << QList<int>{138, 139};
    QTest::newRow("html") << "列表框3" << 108 << QList<int>{};
    QTest::newRow("ihtml") << "列表框1" << 188 << QList<int>{186, 187};
    QTest::newRow("asp") << "列表框4" << 24 << QList<int>{21, 22, 23};
}

void TestReference::listShape()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(QList<int>, blankRows);

    EditorWindow window;
    const QListWidget *referenceList = list(window, name);
    QVERIFY(referenceList);
    QCOMPARE(referenceList->count(), count);
    // Sorting stays off, so rows keep the order that items and doubleClick address them by.
    QVERIFY(!referenceList->isSortingEnabled());
    // No row is current at start, which the doubleClick rows without a current item rely on.
    QCOMPARE(referenceList->currentRow(), -1);

    QList<int> blanks;
    const QStringList texts = itemTexts(*referenceList);
    for (int row = 0; row < texts.size(); ++row) {
        if (texts[row].isEmpty())
            blanks << row;
        // Every text equals its trimmed form, so blank rows are empty strings rather than spaces,
        // and no item carries surrounding whitespace.
        QCOMPARE(texts[row], texts[row].trimmed());
    }
    QCOMPARE(blanks, blankRows);
}

void TestReference::items_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    // Row names count from 1 while the row column counts from 0, so "vb 1" reads row 0; texts are
    // compared exactly as stored.
    QTest::newRow("vb 1") << "列表框2" << 0 << "\")";
    QTest::newRow("vb 2") << "列表框2" << 1 << "<%%>";
    QTest::newRow("vb 4") << "列表框2" << 3 << "(\"";
    QTest::newRow("vb 7") << "列表框2" << 6 << "Eof";
    QTest::newRow("vb 8") << "列表框2" << 7 << "Bof";
    QTest::newRow("vb 42") << "列表框2" << 41 << "content_typecontents";
    QTest::newRow("vb 138") << "列表框2" << 137 << "write";

    QTest::newRow("html 1") << "列表框3" << 0 << "<!doctype>";
    QTest::newRow("html 2") << "列表框3" << 1 << "<a href=\"http://\" target=\"_Blank\" ></a>";
    QTest::newRow("html 13") << "列表框3" << 12 << "<bgsound src=\"\" loop=\"0\">";
    QTest::newRow("html 38") << "列表框3" << 37 << "<font face=\"Verdana\"></font>";
    QTest::newRow("html 53") << "列表框3" << 52 << "<img src=\"\" Alt=\"\" border=\"0\">";
    QTest::newRow("html 54") << "列表框3" << 53 << "<input type=></input>";
    // Built from kSampleEmailAddress, so the expected item follows that constant.
    QTest::newRow("html 61") << "列表框3" << 60
                             << QStringLiteral("<a href=\"mailto:%1\">%1</a>")
                                    .arg(QString::fromUtf8(kSampleEmailAddress));
    QTest::newRow("html 63") << "列表框3" << 62
                             << "<marquee  direction=left  behaviour= slide >text</marquee>";
    QTest::newRow("html 108") << "列表框3" << 107 << "<xmp></xmp>";

    QTest::newRow("ihtml 1") << "列表框1" << 0 << "<!ihtml>";
    QTest::newRow("ihtml 55") << "列表框1" << 54 << "<iftp></iftp>";
    QTest::newRow("ihtml 67") << "列表框1" << 66 << "<iif></iif>";
    QTest::newRow("ihtml 133") << "列表框1" << 132 << "<ireplace><irndnum>";
    QTest::newRow("ihtml 135") << "列表框1" << 134 << "<iset></isql>";
    QTest::newRow("ihtml 145") << "列表框1" << 144 << "<isqltrans></islqtrans>";
    QTest::newRow("ihtml 186") << "列表框1" << 185 << "<iwhile></iwhile>";

    QTest::newRow("asp 1") << "列表框4" << 0 << "HTTP_REFERER";
    QTest::newRow("asp 3") << "列表框4" << 2 << "AUTH_PASS";
    QTest::newRow("asp 21") << "列表框4" << 20 << "SERVER_SOFTWARE";
}

void TestReference::items()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(QString, text);

    EditorWindow window;
    QCOMPARE(list(window, name)->item(row)->text(), text);
}

void TestReference::doubleClick_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("currentRow");   // made current before the double-click; -1: none
    QTest::addColumn<int>("clickedRow");   // -1: the empty area below the last item
    QTest::addColumn<QString>("document"); // the editor text afterwards
    QTest::addColumn<int>("caretColumn");  // where the caret ends; -1: "WORD" still selected

    const QString untouched = QString::fromUtf8(kDocument);
    // The item's text replaces the selected "WORD" and the caret ends after it: "<%%>" is 4
    // characters, so 3 + 4 = 7. A blank row replaces the selection with nothing, leaving the caret
    // at 3.
    QTest::newRow("vb item") << "列表框2" << -1 << 1 << "<p><%%></p>" << 7;
    QTest::newRow("vb blank row") << "列表框2" << -1 << 138 << "<p></p>" << 3;
    // Below the last item the double-click acts on the current row, so row 4 is expected to insert
    // "<%", with the caret at 3 + 2 = 5; with no current row the selection is only removed.
    QTest::newRow("vb empty area, current item") << "列表框2" << 4 << -1 << "<p><%</p>" << 5;
    QTest::newRow("vb empty area, no current item") << "列表框2" << -1 << -1 << "<p></p>" << 3;
    // The inserted tag is 39 characters, so the caret ends at 3 + 39 = 42, after the closing tag.
    QTest::newRow("html item") << "列表框3" << -1 << 1
                               << "<p><a href=\"http://\" target=\"_Blank\" ></a></p>" << 42;
    // Row 8 inserts "<b></b>" and the caret lands at 3 + 7 = 10, after both tags rather than
    // between them.
    QTest::newRow("html empty area, current item")
        << "列表框3" << 8 << -1 << "<p><b></b></p>" << 10;
    QTest::newRow("ihtml item") << "列表框1" << -1 << 66 << "<p><iif></iif></p>" << 14;
    QTest::newRow("ihtml blank row") << "列表框1" << -1 << 187 << "<p></p>" << 3;
    // Here nothing changes: the empty area of the ihtml list, and any double-click on the asp
    // list, leave the text and the "WORD" selection as they were.
    QTest::newRow("ihtml empty area, current item") << "列表框1" << 66 << -1 << untouched << -1;
    QTest::newRow("asp item") << "列表框4" << -1 << 0 << untouched << -1;
    QTest::newRow("asp empty area, current item") << "列表框4" << 3 << -1 << untouched << -1;
}

void TestReference::doubleClick()
{
    QFETCH(QString, name);
    QFETCH(int, currentRow);
    QFETCH(int, clickedRow);
    QFETCH(QString, document);
    QFETCH(int, caretColumn);

    EditorWindow window;
    window.show();
    // The window must be exposed and active, or the synthesised mouse events sent to its window
    // handle are not delivered as a real click would be.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QListWidget *referenceList = list(window, name);
    // The list's page must be in front, or the list is hidden and cannot be clicked.
    window.referenceTabs()->setCurrentWidget(referenceList->parentWidget());
    // Tall enough for every item and an empty area below the last one.
    window.resize(window.width(), referenceList->sizeHintForRow(0) * referenceList->count() + 300);
    QListWidgetItem *lastItem = referenceList->item(referenceList->count() - 1);
    // Waits for the layout: the last item must end more than 20 pixels above the viewport's
    // bottom, so the point 10 pixels from the bottom used for the empty area hits no item.
    QTRY_VERIFY(referenceList->visualItemRect(lastItem).bottom() <
                referenceList->viewport()->height() - 20);
    if (currentRow >= 0)
        referenceList->setCurrentRow(currentRow);
    SourceEditor &editor = *window.editor();
    prepareSelection(editor);

    // Through the window system: press, release, press as a double-click, release.
    const int y = clickedRow >= 0
                      ? referenceList->visualItemRect(referenceList->item(clickedRow)).center().y()
                      : referenceList->viewport()->height() - 10;
    const QPoint at(20, y);
    // Sent to the window handle at the point mapped into window coordinates, so the list is
    // reached through the window's own hit testing and focus handling, not by an event sent
    // straight to the widget.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                       referenceList->viewport()->mapTo(&window, at));

    QCOMPARE(editor.text(), document);
    if (caretColumn < 0) {
        QCOMPARE(editor.selectedText(), QStringLiteral("WORD"));
    } else {
        // A selection length of 0 shows that "WORD" was replaced and the caret collapsed.
        QCOMPARE(editor.SelectionLength(), 0);
        int line = -1;
        int column = -1;
        editor.getCursorPosition(&line, &column);
        QCOMPARE(column, caretColumn);
    }
    // The double-clicked (or previously current) item stays current, and the list keeps
    // the focus.
    QCOMPARE(referenceList->currentRow(), clickedRow >= 0 ? clickedRow : currentRow);
    QCOMPARE(QApplication::focusWidget(), referenceList);
}

void TestReference::toolsMenuBringsPageToFront_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("page");

    // Each row starts on a page other than the target, except "ihtml参考 on ihtml", which checks an
    // item for the page already in front.
    QTest::newRow("vb参考") << "vb参考" << 3 << 0;
    QTest::newRow("html参考") << "html参考" << 0 << 1;
    QTest::newRow("ihtml参考") << "ihtml参考" << 1 << 2;
    QTest::newRow("ihtml参考 on ihtml") << "ihtml参考" << 2 << 2;
    QTest::newRow("asp参考") << "asp参考" << 2 << 3;
}

void TestReference::toolsMenuBringsPageToFront()
{
    QFETCH(QString, caption);
    QFETCH(int, startPage);
    QFETCH(int, page);

    EditorWindow window;
    QTabWidget &tabs = *window.referenceTabs();
    tabs.setCurrentIndex(startPage);
    SourceEditor &editor = *window.editor();
    prepareSelection(editor);
    // A save point marks the text unmodified, so isModified at the end shows the menu item did not
    // edit it.
    editor.SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
    QAction *item = toolsItem(window, caption);
    QVERIFY(item);

    item->trigger();

    QCOMPARE(tabs.currentIndex(), page);
    QCOMPARE(window.toolbarTabs()->currentIndex(), 0);
    QCOMPARE(editor.text(), QString::fromUtf8(kDocument));
    QCOMPARE(editor.selectedText(), QStringLiteral("WORD"));
    QVERIFY(!editor.isModified());
}

void TestReference::listsKeepTheirStateAcrossPages()
{
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QListWidget *vbList = list(window, QStringLiteral("列表框2"));
    vbList->setCurrentRow(100);
    vbList->scrollToItem(vbList->item(100));
    const int scrolled = vbList->verticalScrollBar()->value();
    // The list must really have scrolled, or an equal scroll value at the end would prove nothing.
    QVERIFY(scrolled > 0);
    SourceEditor &editor = *window.editor();
    prepareSelection(editor);

    QTabBar *bar = window.referenceTabs()->tabBar();
    // Real clicks on the tab bar visit every other page and come back to page 0, where the vb list
    // is.
    for (int page : {1, 2, 3, 0}) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        QCOMPARE(window.referenceTabs()->currentIndex(), page);
    }
    QCOMPARE(vbList->currentRow(), 100);
    QCOMPARE(vbList->verticalScrollBar()->value(), scrolled);
    QCOMPARE(editor.text(), QString::fromUtf8(kDocument));
    QCOMPARE(editor.selectedText(), QStringLiteral("WORD"));
}

QTEST_MAIN(TestReference)
#include "tst_reference.moc"

// The status panes through the real window: caret line and column follow the caret, a pane
// never cuts its text, and the keyboard is back in the editor after the file commands and
// the dialogs.
#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/MenuTable.h"
#include "app/StatusBar.h"
#include "editor/SourceEditor.h"
#include "text/GbkByteCount.h"

#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace TestSupport;

namespace {

constexpr int kLinePane = 3;
constexpr int kColumnPane = 5;
constexpr int kSizePane = 7;

// Tabs, Chinese and a character outside the BMP: columns count characters, not bytes, tab
// stops or UTF-16 units.
const QString kCaretText = QStringLiteral("<p>网页编辑器</p>\r\n\tab中文\U0001D11Ex\r\n\r\nlast");

// Converts a zero-based line and column into the editor's position, using the editor's own
// line-and-index mapping. Every caret placement and click target in these tests goes through this
// helper, so they all count columns the same way.
long positionAt(SourceEditor &editor, int line, int column)
{
    return editor.positionFromLineIndex(line, column);
}

// Scintilla's GOTOPOS puts the caret at the position, drops any selection and scrolls it into
// view. A test row therefore starts with no selection, and Shift rows select only from this point.
void moveCaret(SourceEditor &editor, int line, int column)
{
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, positionAt(editor, line, column));
}

// Clicks the text at a character position, through the window system as the user does.
void clickAt(EditorWindow &window, int line, int column)
{
    // Clicks through the window handle, so the press passes through the window's own event path
    // rather than going straight to the editor widget.
    SourceEditor &editor = *window.editor();
    const long position = positionAt(editor, line, column);
    // Scintilla returns the pixel coordinates of the position in viewport coordinates. The click
    // is offset one pixel right and half a line down, so it lands inside that line just after the
    // character boundary.
    const int x =
        static_cast<int>(editor.SendScintilla(SourceEditor::SCI_POINTXFROMPOSITION, 0UL, position));
    const int y =
        static_cast<int>(editor.SendScintilla(SourceEditor::SCI_POINTYFROMPOSITION, 0UL, position));
    const int height = static_cast<int>(
        editor.SendScintilla(SourceEditor::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    // QTest::mouseClick on a QWindow takes window coordinates, so the viewport point is mapped
    // into the top-level window first.
    const QPoint at = editor.viewport()->mapTo(&window, QPoint(x + 1, y + height / 2));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
}

// Runs the menu item with this caption through the window, as choosing it does.
bool runMenuItem(EditorWindow &window, const QString &caption)
{
    // The first row whose UTF-8 caption matches and whose action is set wins. Rows without an
    // action are skipped. If no row matches, this returns false and nothing runs.
    for (const MenuRow &row : menuTable()) {
        if (QString::fromUtf8(row.caption) == caption && row.action) {
            window.run(*row.action);
            return true;
        }
    }
    return false;
}

using DialogDriver::Answer;

// A message box is answered by clicking its Cancel button, so the box reports that button as its
// result. Any other modal is answered by plain reject().
const Answer kCancel = [](QWidget *modal) {
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        box->button(QMessageBox::Cancel)->click();
    else
        static_cast<QDialog *>(modal)->reject();
};
// Assumes the modal is a QDialog, because the cast is unchecked.
const Answer kAccept = [](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); };

void showActive(EditorWindow &window)
{
    // Waiting for both exposure and activation lets later key clicks on the window handle reach a
    // focused widget.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class TestStatusBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void caretPanes_data();
    void caretPanes();
    void caretColumnFollowsEdits();
    void paneWidths();
    void sizePaneShowsWholeText_data();
    void sizePaneShowsWholeText();
    void focusAfterCommand_data();
    void focusAfterCommand();
};

// Runs after every data row. A dialog or window left visible by a row fails that same row instead
// of leaking into the next one.
void TestStatusBar::cleanup()
{
    QCOMPARE(visibleTopLevels().size(), 0);
}

void TestStatusBar::caretPanes_data()
{
    // The panes count lines from 1, while the data counts from 0. Columns count from 0 in both.
    QTest::addColumn<int>("startLine"); // from 0, as the editor counts
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPoint>("click");   // line, column; (-1, -1) for none
    QTest::addColumn<QString>("button"); // a toolbar button to click
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("column");

    const QPoint noClick(-1, -1);
    QTest::newRow("Right over Chinese") << 0 << 3 << QKeySequence(QStringLiteral("Right, Right"))
                                        << QString() << noClick << QString() << "1"
                                        << "5";
    QTest::newRow("End after Chinese")
        << 0 << 0 << QKeySequence(Qt::Key_End) << QString() << noClick << QString() << "1"
        << "12";
    QTest::newRow("Home") << 0 << 7 << QKeySequence(Qt::Key_Home) << QString() << noClick
                          << QString() << "1"
                          << "0";
    QTest::newRow("End after a tab and a non-BMP character")
        << 1 << 0 << QKeySequence(Qt::Key_End) << QString() << noClick << QString() << "2"
        << "7";
    QTest::newRow("Left") << 1 << 7 << QKeySequence(Qt::Key_Left) << QString() << noClick
                          << QString() << "2"
                          << "6";
    QTest::newRow("Down to an empty line")
        << 1 << 3 << QKeySequence(Qt::Key_Down) << QString() << noClick << QString() << "3"
        << "0";
    QTest::newRow("Up") << 3 << 2 << QKeySequence(Qt::Key_Up) << QString() << noClick << QString()
                        << "3"
                        << "0";
    QTest::newRow("Ctrl+End") << 0 << 0 << QKeySequence(QStringLiteral("Ctrl+End")) << QString()
                              << noClick << QString() << "4"
                              << "4";
    QTest::newRow("Ctrl+Home") << 3 << 4 << QKeySequence(QStringLiteral("Ctrl+Home")) << QString()
                               << noClick << QString() << "1"
                               << "0";
    // With a selection, the panes follow the moving caret end, not the anchor. Two Shift+Lefts
    // from column 7 leave the caret at 5.
    QTest::newRow("selection: the caret end counts")
        << 0 << 3 << QKeySequence(QStringLiteral("Shift+End")) << QString() << noClick << QString()
        << "1"
        << "12";
    QTest::newRow("selection backwards")
        << 1 << 7 << QKeySequence(QStringLiteral("Shift+Left, Shift+Left")) << QString() << noClick
        << QString() << "2"
        << "5";
    // The click rows also start the caret on a different line, so a pane that ignored the click
    // would show the wrong line.
    QTest::newRow("click") << 3 << 0 << QKeySequence() << QString() << QPoint(0, 4) << QString()
                           << "1"
                           << "4";
    QTest::newRow("click on another line")
        << 0 << 0 << QKeySequence() << QString() << QPoint(3, 2) << QString() << "4"
        << "2";
    QTest::newRow("typing Chinese")
        << 1 << 3 << QKeySequence() << QStringLiteral("网页") << noClick << QString() << "2"
        << "5";
    // Two Backspaces from column 8 remove two characters and leave the caret at column 6.
    QTest::newRow("Backspace") << 0 << 8 << QKeySequence(QStringLiteral("Backspace, Backspace"))
                               << QString() << noClick << QString() << "1"
                               << "6";
    QTest::newRow("Enter splits the line")
        << 0 << 5 << QKeySequence(Qt::Key_Return) << QString() << noClick << QString() << "2"
        << "0";
    // The toolbar button inserts at the caret; the row expects column 7 from a start at column 3.
    QTest::newRow("toolbar insertion")
        << 0 << 3 << QKeySequence() << QString() << noClick << QStringLiteral("超级按钮26") << "1"
        << "7";
}

void TestStatusBar::caretPanes()
{
    QFETCH(int, startLine);
    QFETCH(int, startColumn);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, typed);
    QFETCH(QPoint, click);
    QFETCH(QString, button);
    QFETCH(QString, line);
    QFETCH(QString, column);

    EditorWindow window;
    showActive(window);
    SourceEditor &editor = *window.editor();
    StatusBar &panes = *window.statusPanes();
    // The start-up caret after the page skeleton.
    QTRY_COMPARE(panes.paneText(kLinePane), QStringLiteral("13"));
    QCOMPARE(panes.paneText(kColumnPane), QStringLiteral("0"));

    editor.setText(kCaretText);
    editor.setFocus();
    moveCaret(editor, startLine, startColumn);
    // A paint reports the settled caret: the panes show the start before the move is made.
    editor.viewport()->repaint();
    // Line panes are one-based and column panes zero-based, hence startLine + 1 but startColumn
    // unchanged.
    QCOMPARE(panes.paneText(kLinePane), QString::number(startLine + 1));
    QCOMPARE(panes.paneText(kColumnPane), QString::number(startColumn));

    if (!keys.isEmpty())
        QTest::keySequence(window.windowHandle(), keys);
    // Key by key, with the characters as the keyboard delivers them.
    for (QChar c : typed) {
        // Key_unknown with text means no key binding matches, so the editor can only act on the
        // event's text. sendEvent delivers it synchronously to the editor itself.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&editor, &press);
    }
    if (click.x() >= 0)
        clickAt(window, click.x(), click.y());
    if (!button.isEmpty())
        QTest::mouseClick(window.toolbarTabs()->findChild<QToolButton *>(button), Qt::LeftButton);

    // These comparisons poll, because the panes may only catch up after the events have been
    // processed.
    QTRY_COMPARE(panes.paneText(kLinePane), line);
    QTRY_COMPARE(panes.paneText(kColumnPane), column);
    int caretLine = -1;
    int caretIndex = -1;
    editor.getCursorPosition(&caretLine, &caretIndex);
    // Cross-checks the line pane against the editor's own zero-based cursor line, so a pane that
    // merely matched the data by chance would still fail.
    QCOMPARE(QString::number(caretLine + 1), line);
}

void TestStatusBar::caretColumnFollowsEdits()
{
    // Random edits and caret moves on a small text full of line breaks of every kind; after
    // each, the column must equal a count from the line start. Edits come both at the caret
    // and away from it, with and without the column asked for in between.
    const QStringList pieces = {QStringLiteral("a"),          QStringLiteral("中文"),
                                QStringLiteral("\r\n"),       QStringLiteral("\r"),
                                QStringLiteral("\n"),         QStringLiteral("x\r\ny"),
                                QStringLiteral("\U0001D11E"), QStringLiteral("\t")};
    SourceEditor editor;
    editor.setText(QStringLiteral("ab\rcd\nef\r\n中\r\n"));
    // A fixed seed makes every run perform the same 20000 steps, so a failing step number can be
    // reproduced.
    QRandomGenerator random(15);
    for (int step = 0; step < 20000; ++step) {
        // Collects every character boundary from 0 to the length. POSITIONAFTER steps over whole
        // UTF-8 sequences and keeps \r\n together, so random positions never split a character.
        QList<long> boundaries{0};
        const long length = editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
        while (boundaries.last() < length)
            boundaries << editor.SendScintilla(SourceEditor::SCI_POSITIONAFTER, boundaries.last());
        // Picks uniformly among the boundaries, the text's end included.
        const auto anywhere = [&] { return boundaries.at(random.bounded(boundaries.size())); };
        const QByteArray piece = pieces.at(random.bounded(pieces.size())).toUtf8();

        // Six cases, each equally likely: move the caret, insert at the caret, insert elsewhere,
        // delete a range, backspace, or undo.
        switch (random.bounded(6)) {
        case 0:
            editor.SendScintilla(SourceEditor::SCI_GOTOPOS, anywhere());
            break;
        case 1:
            editor.InsertAtCaret(QString::fromUtf8(piece));
            break;
        case 2:
            editor.SendScintilla(SourceEditor::SCI_INSERTTEXT, anywhere(), piece.constData());
            break;
        case 3: {
            const long from = anywhere();
            const long to = anywhere();
            // Deletes between two boundaries in either order. When both picks are equal, the
            // length is 0 and nothing is removed.
            editor.SendScintilla(SourceEditor::SCI_DELETERANGE, std::min(from, to),
                                 std::labs(to - from));
            break;
        }
        case 4:
            editor.SendScintilla(SourceEditor::SCI_DELETEBACK);
            break;
        case 5:
            editor.undo();
            break;
        }
        // Resets once the text passes 400 bytes, which keeps each step's boundary scan short.
        if (editor.SendScintilla(SourceEditor::SCI_GETLENGTH) > 400)
            editor.setText(QStringLiteral("ab\r\n"));
        // Skips the check on about a third of the steps, so several edits can pile up before the
        // column is next asked for.
        if (random.bounded(3) == 0)
            continue;
        int line = -1;
        int index = -1;
        editor.getCursorPosition(&line, &index);
        // caretLine is one-based and getCursorPosition zero-based; the column and index must agree
        // exactly.
        if (editor.caretColumn() != index || editor.caretLine() != line + 1)
            QFAIL(qPrintable(
                QStringLiteral("step %1: line %2 column %3, expected %4 and %5 in %6")
                    .arg(step)
                    .arg(editor.caretLine())
                    .arg(editor.caretColumn())
                    .arg(line + 1)
                    .arg(index)
                    .arg(QString::fromUtf8(editor.text().toUtf8().toPercentEncoding()))));
    }
}

void TestStatusBar::paneWidths()
{
    // The design widths whenever the text fits, as at start-up; a wide text widens its pane
    // and a short one gives the width back.
    const int design[StatusBar::kPaneCount] = {55, 50, 55, 50, 55, 50, 55, 55, 55};
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    StatusBar &panes = *window.statusPanes();
    const auto pane = [&](int n) {
        return panes.findChild<QLabel *>(QStringLiteral("pane%1").arg(n));
    };
    for (int n = 0; n < StatusBar::kPaneCount; ++n) {
        // Each pane must reach its design width, and its text must need no more than that, so
        // nothing is cut.
        QTRY_COMPARE(pane(n)->width(), design[n]);
        QVERIFY(pane(n)->sizeHint().width() <= pane(n)->width());
    }

    // Twelve digits need more than the design width of 50, so the pane must grow.
    panes.setPaneText(kLinePane, QStringLiteral("123456789012"));
    QTRY_VERIFY(pane(kLinePane)->width() > design[kLinePane]);
    QVERIFY(pane(kLinePane)->sizeHint().width() <= pane(kLinePane)->width());
    // The panes to its right move along rather than overlap it.
    QVERIFY(pane(kLinePane + 1)->x() > pane(kLinePane)->geometry().right());
    // A short text must shrink the pane back to exactly its design width, not leave it at the
    // wider size.
    panes.setPaneText(kLinePane, QStringLiteral("2"));
    QTRY_COMPARE(pane(kLinePane)->width(), design[kLinePane]);
}

void TestStatusBar::sizePaneShowsWholeText_data()
{
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<QString>("text");
    // The pane shows bytes divided by 1024 with a k suffix. For example, 5 << 20 = 5242880 bytes
    // gives 5120k.
    QTest::newRow("0 bytes") << qsizetype(0) << "0k";
    QTest::newRow("5 MB") << qsizetype(5 << 20) << "5120k";
    // (50 << 20) - 180 = 52428620 bytes, and / 1024 = 51199.824..., shown to two decimals as
    // 51199.82k. This is the widest text of the three rows.
    QTest::newRow("50 MB less a little") << qsizetype((50 << 20) - 180) << "51199.82k";
}

void TestStatusBar::sizePaneShowsWholeText()
{
    QFETCH(qsizetype, bytes);
    QFETCH(QString, text);

    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Three bytes a line, so the size goes with the line count too.
    window.editor()->setText(QStringLiteral("a\r\n").repeated(bytes / 3) +
                             QString(bytes % 3, u'b'));
    // A notice after the panes, as big files get, must not squeeze them.
    window.statusPanes()->setRemark(QStringLiteral("文件较大，已关闭语法着色"));
    auto *pane = window.statusPanes()->findChild<QLabel *>(QStringLiteral("pane%1").arg(kSizePane));
    QCOMPARE(pane->text(), text);
    QTRY_VERIFY2(pane->sizeHint().width() <= pane->width(),
                 qPrintable(QStringLiteral("%1 needs %2 pixels, has %3")
                                .arg(text)
                                .arg(pane->sizeHint().width())
                                .arg(pane->width())));
    // The size pane must end inside the status bar, not be pushed past its right edge.
    QVERIFY(pane->geometry().right() < window.statusPanes()->width());
    auto *remark = window.statusPanes()->findChild<QLabel *>(QStringLiteral("remark"));
    QVERIFY(remark->isVisible());
    // The remark must come after pane8, the last of the nine panes, and keep some width of its
    // own.
    QVERIFY(remark->x() >
            window.statusPanes()->findChild<QLabel *>(QStringLiteral("pane8"))->geometry().right());
    QVERIFY(remark->width() > 0);
}

void TestStatusBar::focusAfterCommand_data()
{
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("toolbarButton");
    QTest::addColumn<QString>("answers");
    // The windows that come, each with its answer: n = don't save, c = cancel, o = OK or close,
    // f = choose the existing file, d = choose a device, s = choose a new file to save to.
    QTest::addColumn<QStringList>("windows");
    // Adds one row: the command comes from the menu caption when menuItem is set, otherwise from
    // the toolbar button.
    const auto row = [](const char *name, const QString &menuItem, const QString &button,
                        const QString &answers, const QStringList &windows) {
        QTest::newRow(name) << menuItem << button << answers << windows;
    };
    const QString question = QStringLiteral("question");
    const QString open = QStringLiteral("open dialog");
    const QString save = QStringLiteral("save dialog");
    row("新建html文件", "新建html文件", {}, "n", {question});
    row("新建asp文件", "新建asp文件", {}, "n", {question});
    row("新建css文件", "新建css文件", {}, "n", {question});
    row("打开", "打开", {}, "nf", {question, open});
    row("打开, cancelled", "打开", {}, "nc", {question, open});
    row("打开, save question cancelled", "打开", {}, "c", {question});
    // Choosing a device instead of a file brings an error box, which is then closed.
    row("打开, failed", "打开", {}, "ndo", {question, open, "error"});
    row("保存", "保存", {}, "s", {save});
    row("保存, cancelled", "保存", {}, "c", {save});
    row("另存为...", "另存为...", {}, "s", {save});
    row("element dialog from the menu", "日期标签", {}, "o", {"DateDialog"});
    row("element dialog from the toolbar", {}, "超级按钮18", "c", {"HyperlinkDialog"});
    row("element dialog, OK", "图片...", {}, "o", {"ImageDialog"});
    row("字体设置", "字体设置", {}, "c", {"FontDialog"});
    row("背景设置", "背景设置", {}, "o", {"BackgroundDialog"});
    row("关于", "关于", {}, "o", {"AboutDialog"});
}

void TestStatusBar::focusAfterCommand()
{
    QFETCH(QString, menuItem);
    QFETCH(QString, toolbarButton);
    QFETCH(QString, answers);
    QFETCH(QStringList, windows);
    // The two lists pair up one answer per window, so they must be the same length before the loop
    // indexes both.
    QCOMPARE(windows.size(), answers.size());

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString existing = folder.filePath(QStringLiteral("page.html"));
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A small CRLF page gives the open rows a real existing file to choose.
        file.write("<html>\r\n<body>\r\n</body>\r\n</html>\r\n");
    }

    EditorWindow window;
    showActive(window);
    // The keyboard starts elsewhere: in the visible reference list.
    auto *list = window.referenceTabs()->currentWidget()->findChild<QListWidget *>();
    list->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), list);

    QList<DialogDriver::ExpectedWindow> steps;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        Answer answer;
        // Each letter becomes the answer for the window at the same index, as described in
        // focusAfterCommand_data.
        switch (answers.at(i).toLatin1()) {
        case 'n':
            answer = DialogDriver::press(QMessageBox::No);
            break;
        case 'c':
            answer = kCancel;
            break;
        case 'o':
            answer = kAccept;
            break;
        case 'f':
            answer = DialogDriver::chooseFile(existing);
            break;
        case 'd':
            answer = DialogDriver::confirmUnchecked(QStringLiteral("/dev/null"));
            break;
        case 's':
            answer = DialogDriver::chooseFile(folder.filePath(QStringLiteral("saved.html")));
            break;
        }
        steps.append({windows.at(i), answer});
    }
    // runAnswering performs the command and answers each expected window in order, and any
    // mismatch comes back as text. An empty string is required.
    const QString faults = DialogDriver::runAnswering(
        [&] {
            if (!menuItem.isEmpty())
                QVERIFY(runMenuItem(window, menuItem));
            else
                QTest::mouseClick(window.toolbarTabs()->findChild<QToolButton *>(toolbarButton),
                                  Qt::LeftButton);
        },
        steps);
    QCOMPARE(faults, QString());
    // Polls until no modal remains, because dialogs may close only after later events.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The window system hands activation back to the main window once the dialogs have gone;
    // the offscreen platform leaves that to the program.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    SourceEditor &editor = *window.editor();
    QTRY_COMPARE(QApplication::focusWidget(), &editor);
    // A typed z must appear just before the caret, and the caret must end no more than one past
    // its earlier position. Together these show the key went into the editor at the caret.
    const long caret = editor.SendScintilla(SourceEditor::SCI_GETCURRENTPOS);
    QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::NoModifier);
    QTRY_COMPARE(editor.SendScintilla(SourceEditor::SCI_GETCHARAT,
                                      editor.SendScintilla(SourceEditor::SCI_GETCURRENTPOS) - 1),
                 long('z'));
    QVERIFY(editor.SendScintilla(SourceEditor::SCI_GETCURRENTPOS) <= caret + 1);
}

// Generates main(), which creates the application object and runs every private slot of
// TestStatusBar as a test function.
QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"

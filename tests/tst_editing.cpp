/*
 * Tests the editing commands in the Edit menu and the context menu. Each window test shows an
 * EditorWindow with the focus on a reference list, so commands must act on the editor without its
 * having focus. menuItem finds the context-menu item whose caption matches the Edit menu's. The
 * tests cover copy, cut and paste; Delete leaving any kind of clipboard content untouched; Select
 * All over CRLF text; and Undo of an insertion.
 */
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"

#include <QClipboard>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

using namespace TestSupport;

namespace {

enum class Menu { Edit, Context };

// The item of the Edit menu or of the context menu that runs the command.
QAction *menuItem(EditorWindow &window, Menu menu, Command command)
{
    // Edit items come straight from editMenuAction; context items are matched by caption, with
    // nullptr when none matches.
    if (menu == Menu::Edit)
        return window.editMenuAction(command);
    const QString caption = window.editMenuAction(command)->text();
    for (QAction *action : window.contextMenu()->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// Shows the window with the focus in a reference list, away from the editor.
void showWithFocusElsewhere(EditorWindow &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("列表框1"));
    list->setFocus();
    // Retried because the focus moves through events, not at once.
    QTRY_COMPARE(QApplication::focusWidget(), list);
}

// Every format the clipboard holds, with its bytes; an image as its pixels.
struct ClipboardContent
{
    // The defaulted == compares formats in order, each format's bytes and the image, so any change
    // on the clipboard makes two contents unequal.
    QStringList formats;
    QList<QByteArray> data;
    QImage image;
    bool operator==(const ClipboardContent &) const = default;
};

ClipboardContent clipboardContent()
{
    ClipboardContent content;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Without mime data the content stays empty, which compares equal only to another empty one.
    if (!mime)
        return content;
    content.formats = mime->formats();
    for (const QString &format : content.formats)
        content.data << mime->data(format);
    if (mime->hasImage())
        content.image = qvariant_cast<QImage>(mime->imageData());
    return content;
}

QImage smallPicture()
{
    // A 4×3 red picture with one blue pixel at (1, 1), so a lost or moved pixel makes two pictures
    // unequal.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.setPixel(1, 1, qRgb(0, 0, 255));
    return picture;
}

} // namespace

class TestEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void clipboardCommands_data();
    void clipboardCommands();
    void deleteKeepsClipboard_data();
    void deleteKeepsClipboard();
    void selectAll_data();
    void selectAll();
    void undo();
};

void TestEditing::cleanup()
{
    QCOMPARE(visibleTopLevels().size(), 0);
}

void TestEditing::clipboardCommands_data()
{
    QTest::addColumn<Menu>("menu");
    QTest::newRow("Edit menu") << Menu::Edit;
    QTest::newRow("context menu") << Menu::Context;
}

void TestEditing::clipboardCommands()
{
    QFETCH(Menu, menu);
    EditorWindow window;
    showWithFocusElsewhere(window);
    SourceEditor *editor = window.editor();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Triggers the item from the row's menu.
    auto run = [&](Command command) { menuItem(window, menu, command)->trigger(); };
    editor->setText(QStringLiteral("one 二 three"));

    editor->setSelection(0, 4, 0, 5); // "二"
    run(Command::Copy);
    QCOMPARE(clipboard->text(), QStringLiteral("二"));
    QCOMPARE(editor->text(), QStringLiteral("one 二 three"));

    editor->setCursorPosition(0, 0);
    run(Command::Paste);
    QCOMPARE(editor->text(), QStringLiteral("二one 二 three"));

    // The pasted "二" now fills column 0, so "one " starts at column 1.
    editor->setSelection(0, 1, 0, 5); // "one "
    run(Command::Cut);
    QCOMPARE(clipboard->text(), QStringLiteral("one "));
    QCOMPARE(editor->text(), QStringLiteral("二二 three"));

    // In "二二 three" column 3 is just after the space, so the paste lands between the space and
    // "three".
    editor->setCursorPosition(0, 3);
    run(Command::Paste);
    QCOMPARE(editor->text(), QStringLiteral("二二 one three"));

    // Paste replaces a selection.
    editor->setSelection(0, 7, 0, 12); // "three"
    run(Command::Paste);
    // "three" is replaced by the clipboard's "one ", leaving the trailing space.
    QCOMPARE(editor->text(), QStringLiteral("二二 one one "));
    // The list kept the focus throughout; every command acted on the editor without it.
    QVERIFY(QApplication::focusWidget() != editor);
}

void TestEditing::deleteKeepsClipboard_data()
{
    QTest::addColumn<Menu>("menu");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("selection");
    // Two menus, four kinds of content and with or without a selection give 16 rows.
    for (const auto &[menuName, menu] :
         {std::pair{"Edit menu", Menu::Edit}, std::pair{"context menu", Menu::Context}})
        for (const char *content : {"text", "picture", "formatted text", "nothing"})
            for (bool selection : {true, false})
                QTest::addRow("%s, %s, %s", menuName, content,
                              selection ? "selection" : "no selection")
                    << menu << QString::fromLatin1(content) << selection;
}

void TestEditing::deleteKeepsClipboard()
{
    QFETCH(Menu, menu);
    QFETCH(QString, content);
    QFETCH(bool, selection);

    QClipboard *clipboard = QGuiApplication::clipboard();
    if (content == QLatin1String("text")) {
        clipboard->setText(QStringLiteral("clipboard 文字"));
    } else if (content == QLatin1String("picture")) {
        clipboard->setImage(smallPicture());
    } else if (content == QLatin1String("formatted text")) {
        auto *mime = new QMimeData;
        mime->setHtml(QStringLiteral("<b>bold</b>"));
        mime->setText(QStringLiteral("bold"));
        // A custom format with two raw bytes shows that every format survives, not only text and
        // HTML.
        mime->setData(QStringLiteral("application/x-tivelle-test"), QByteArray("\x01\x02", 2));
        clipboard->setMimeData(mime);
    } else {
        clipboard->clear();
    }
    const ClipboardContent before = clipboardContent();
    // Proves the picture survived its trip through the clipboard, so the later image comparison
    // means something.
    if (content == QLatin1String("picture"))
        QCOMPARE(before.image, smallPicture());

    EditorWindow window;
    showWithFocusElsewhere(window);
    SourceEditor *editor = window.editor();
    editor->setText(QStringLiteral("keep <del>gone</del> keep"));
    // Columns 5 to 20 cover "<del>gone</del>", 5 + 15 characters; without a selection Delete must
    // leave the text as it is.
    if (selection)
        editor->setSelection(0, 5, 0, 20);
    else
        editor->setCursorPosition(0, 5);

    // Made after the setup, so only changes caused by Delete are counted.
    QSignalSpy clipboardChanged(clipboard, &QClipboard::dataChanged);
    menuItem(window, menu, Command::Delete)->trigger();
    QCOMPARE(editor->text(), selection ? QStringLiteral("keep  keep")
                                       : QStringLiteral("keep <del>gone</del> keep"));
    QCOMPARE(clipboardChanged.count(), 0);
    QVERIFY(clipboardContent() == before);

    // Paste brings back what the clipboard held, not the deleted text.
    if (content == QLatin1String("text")) {
        menuItem(window, menu, Command::Paste)->trigger();
        // Without a selection the caret is at column 5, so the paste goes in just before "<del>".
        QCOMPARE(editor->text(), selection
                                     ? QStringLiteral("keep clipboard 文字 keep")
                                     : QStringLiteral("keep clipboard 文字<del>gone</del> keep"));
    }
}

void TestEditing::selectAll_data()
{
    QTest::addColumn<Menu>("menu");
    QTest::newRow("Edit menu") << Menu::Edit;
    QTest::newRow("context menu") << Menu::Context;
}

void TestEditing::selectAll()
{
    QFETCH(Menu, menu);
    EditorWindow window;
    showWithFocusElsewhere(window);
    SourceEditor *editor = window.editor();
    const QString text = QStringLiteral("<p>\r\n中文\r\n</p>");
    editor->setText(text);
    editor->setSelection(1, 0, 1, 1);

    menuItem(window, menu, Command::SelectAll)->trigger();
    QCOMPARE(editor->selectedText(), text);
    // text.size() is 13 here, the CR and LF of each line break included.
    QCOMPARE(editor->SelectionLength(), text.size());
}

void TestEditing::undo()
{
    EditorWindow window;
    showWithFocusElsewhere(window);
    SourceEditor *editor = window.editor();
    const QString before = editor->text();
    editor->InsertAtCaret(QStringLiteral("<b>加粗</b>"));
    QCOMPARE(editor->text(), before + QStringLiteral("<b>加粗</b>"));

    // One Undo takes back the whole insertion, so it counts as a single step.
    window.editMenuAction(Command::Undo)->trigger();
    QCOMPARE(editor->text(), before);
}

QTEST_MAIN(TestEditing)
#include "tst_editing.moc"

/*
 * Qt Test cases that run the editor window's document commands (new page templates, Open, Save,
 * Exit and closing the window) from their menu entries. runAnswering runs each command and answers
 * the dialogs that come up, in the order listed, with scripted answers; every test expects it to
 * return an empty string. The tests check the look and answers of the "file changed, save?"
 * question, where a template leaves the caret, which path Save proposes, and that a newly shown
 * page starts at its first line and column. cleanup waits until every top-level window a test
 * opened has closed.
 */
#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/DocumentLoader.h"
#include "editor/SourceEditor.h"
#include "platform/FileDialog.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace DialogDriver;
using namespace DocumentTestSupport;
using namespace TestSupport;

namespace {
// The ways the save question is answered: Yes with the file saved, Yes with the save dialog
// closed, Yes with a save that cannot be written, No, Cancel, or the box closed.
enum class Reply { YesSaved, YesSaveCancelled, YesWriteFails, No, Cancel, BoxClosed };
// The order matters: questionAnswers picks its command from an array by int(action).
enum class Action { NewAsp, Open, Exit, CloseBox };

// How the page shown before was moved away from its start, and how the next one comes.
enum class Away { DocumentEnd, LongLineEnd };
enum class Arrival { Open, Drop, NewHtml };

// Lines of markup and Chinese; the first is padded to the given length.
QByteArray pageOfLines(int lines, qsizetype firstLineLength = 0)
{
    // leftJustified pads but never cuts, so a length of 0 leaves "<p>". A length of 20000 gives a
    // first line of 20000 bytes plus "</p>\r\n".
    QByteArray page = QByteArray("<p>").leftJustified(firstLineLength, 'x') + "</p>\r\n";
    const QByteArray oneRow = gbkPage(1);
    // Keeps the first line of a one-line GBK page, including its newline, as the row to repeat.
    const QByteArray row = oneRow.first(oneRow.indexOf('\n') + 1);
    // The first line counts too, so pageOfLines(5000) holds 5000 newlines and the editor shows
    // 5001 lines, the last one empty.
    while (page.count('\n') < lines)
        page += row;
    return page;
}

// Sends a Scintilla message with no arguments and returns a long, so the result compares with 0L
// without a type mismatch.
long send(SourceEditor *editor, unsigned int message)
{
    return editor->SendScintilla(message);
}
} // namespace

// Lets the test-table columns and QFETCH carry these enums.
Q_DECLARE_METATYPE(Away)
Q_DECLARE_METATYPE(Arrival)

class TestDocumentCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void questionBox();
    void noQuestionWhileUnchanged();
    void templates_data();
    void templates();
    void saveProposesOpenedFile();
    void questionAnswers_data();
    void questionAnswers();
    void newPageShowsItsStart_data();
    void newPageShowsItsStart();
};

void TestDocumentCommands::cleanup()
{
    // QTRY_COMPARE keeps polling, so windows that close late still pass, but any window left open
    // fails the test.
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestDocumentCommands::questionBox()
{
    EditorWindow window;
    // A fresh window already reports ModifiedFlag 1, so the next command asks first.
    QCOMPARE(window.ModifiedFlag(), 1);
    window.editor()->setText(kDraft);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QAbstractButton *defaultButton = nullptr, *yesButton = nullptr;
    // Records the box's look before pressing Cancel, because the box is gone once runAnswering
    // returns.
    const Answer inspectThenCancel = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        defaultButton = box->defaultButton();
        yesButton = box->button(QMessageBox::Yes);
        box->button(QMessageBox::Cancel)->click();
    };
    QCOMPARE(runAnswering(choose(window, "新建html文件"), {{"question", inspectThenCancel}}),
             QString());
    QCOMPARE(title, QStringLiteral("询问"));
    QCOMPARE(text, QStringLiteral("文件已经被修改，是否保存？"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QVERIFY(yesButton);
    QCOMPARE(defaultButton, yesButton);
    // Cancel must leave the draft untouched.
    QCOMPARE(window.editor()->text(), kDraft);
}

void TestDocumentCommands::noQuestionWhileUnchanged()
{
    QWidget owner;
    SourceEditor editor(&owner);
    FileDialog fileDialog;
    qint32 modifiedFlag = 0;
    // The controller is built directly here, sharing modifiedFlag with the test.
    DocumentController documents(&owner, editor, fileDialog, modifiedFlag);
    editor.setText(kDraft);

    // With the flag at 0 no question comes up: the template replaces the draft straight away, and
    // mayClose allows closing.
    QCOMPARE(runAnswering([&] { documents.newAsp(); }, {}), QString());
    QCOMPARE(editor.text(), QStringLiteral("<%\r\n\r\n%>"));
    QVERIFY(documents.mayClose());

    // The controller sees the change to this same variable, so the next command asks. Cancel keeps
    // the ASP template.
    modifiedFlag = 1;
    QCOMPARE(runAnswering([&] { documents.newCss(); }, {{"question", press(QMessageBox::Cancel)}}),
             QString());
    QCOMPARE(editor.text(), QStringLiteral("<%\r\n\r\n%>"));
}

void TestDocumentCommands::templates_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("html") << "新建html文件" << pageSkeletonBytes();
    // Row names give byte counts: "<%" 2 + "\r\n\r\n" 4 + "%>" 2 = 8; the CSS row is 21 + 4 + 8 =
    // 33.
    QTest::newRow("asp, 8 bytes") << "新建asp文件" << QByteArray("<%\r\n\r\n%>");
    QTest::newRow("css, 33 bytes")
        << "新建css文件" << QByteArray("<Style Type=text/css>\r\n\r\n</Style>");
}

void TestDocumentCommands::templates()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.html"));
    EditorWindow window;
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);
    // A selection made beforehand must not survive the template: the caret ends at the end and
    // nothing stays selected.
    editor->setSelection(0, 1, 0, 3);

    QCOMPARE(runAnswering(choose(window, command), {{"question", press(QMessageBox::No)}}),
             QString());
    // Templates are plain ASCII, so Latin-1 decoding matches the editor text.
    QCOMPARE(editor->text(), QString::fromLatin1(bytes));
    QCOMPARE(editor->SendScintilla(SourceEditor::SCI_GETCURRENTPOS),
             editor->SendScintilla(SourceEditor::SCI_GETLENGTH));
    QCOMPARE(editor->SelectionLength(), 0);
    // A new template still counts as changed.
    QCOMPARE(window.ModifiedFlag(), 1);

    QCOMPARE(runAnswering(choose(window, "保存"), {{"save dialog", chooseFile(path)}}), QString());
    // Saving writes exactly the template bytes, with no BOM or added newline.
    QCOMPARE(fileBytes(path), bytes);
}

void TestDocumentCommands::saveProposesOpenedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("opened.html"));
    writeBytes(path, "<p>opened</p>");
    EditorWindow window;

    QCOMPARE(runAnswering(choose(window, "打开"), {{"question", press(QMessageBox::No)},
                                                   {"open dialog", chooseFile(path)}}),
             QString());
    // The path chosen when opening is kept in the window's file dialog setup, and that is the path
    // Save proposes.
    QCOMPARE(window.fileDialog().fileName, path);
    window.editor()->append(QStringLiteral("\r\nadded"));

    // The opened file is proposed; it is written only after the overwrite question.
    FileDialogSetup proposed;
    QCOMPARE(
        runAnswering(choose(window, "保存"), {{"save dialog", noting(&proposed, chooseFile(path))},
                                              {"warning", press(QMessageBox::Yes)}}),
        QString());
    QCOMPARE(proposed.proposedPath, path);
    QCOMPARE(fileBytes(path), QByteArray("<p>opened</p>\r\nadded"));

    // A sentinel: if it became empty, noting did record the second dialog, which proposed no path.
    proposed.proposedPath = QStringLiteral("not noted");
    QCOMPARE(runAnswering(choose(window, "保存"), {{"save dialog", noting(&proposed, closeBox())}}),
             QString());
    QVERIFY2(proposed.proposedPath.isEmpty(), qPrintable(proposed.proposedPath));

    // Saving never resets the changed state: New asks again.
    QCOMPARE(
        runAnswering(choose(window, "新建html文件"), {{"question", press(QMessageBox::Cancel)}}),
        QString());
    // Cancel kept the saved text, which shows the question was asked even after the save.
    QCOMPARE(window.editor()->text(), QStringLiteral("<p>opened</p>\r\nadded"));
}

void TestDocumentCommands::questionAnswers_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("goesOn");

    const std::pair<const char *, Reply> replies[] = {
        {"Yes, saved", Reply::YesSaved},
        {"Yes, save cancelled", Reply::YesSaveCancelled},
        {"Yes, write fails", Reply::YesWriteFails},
        {"No", Reply::No},
        {"Cancel", Reply::Cancel},
        {"box closed", Reply::BoxClosed},
    };
    // Crossed with the replies below: 4 commands times 6 answers gives 24 rows.
    const std::pair<const char *, Action> actions[] = {{"New ASP", Action::NewAsp},
                                                       {"Open", Action::Open},
                                                       {"Exit", Action::Exit},
                                                       {"close box", Action::CloseBox}};
    for (const auto &[actionName, action] : actions)
        for (const auto &[replyName, reply] : replies)
            QTest::addRow("%s: %s", actionName, replyName)
                << action << reply << (reply == Reply::YesSaved || reply == Reply::No);
}

void TestDocumentCommands::questionAnswers()
{
    QFETCH(Action, action);
    QFETCH(Reply, reply);
    QFETCH(bool, goesOn);

    QTemporaryDir dir;
    const QString savePath = dir.filePath(QStringLiteral("saved.html"));
    const QString otherPath = dir.filePath(QStringLiteral("other.html"));
    writeBytes(otherPath, "<b>other</b>");
    writeBytes(dir.filePath(QStringLiteral("file.txt")), "a regular file");

    QList<ExpectedWindow> windows;
    switch (reply) {
    case Reply::YesSaved:
        windows = {{"question", press(QMessageBox::Yes)}, {"save dialog", chooseFile(savePath)}};
        break;
    case Reply::YesSaveCancelled:
        windows = {{"question", press(QMessageBox::Yes)}, {"save dialog", closeBox()}};
        break;
    case Reply::YesWriteFails:
        windows = {{"question", press(QMessageBox::Yes)},
                   {"save dialog", chooseFile(dir.filePath(QStringLiteral("file.txt/saved.html")))},
                   {"error", press(QMessageBox::Ok)}};
        break;
    case Reply::No:
        windows = {{"question", press(QMessageBox::No)}};
        break;
    case Reply::Cancel:
        windows = {{"question", press(QMessageBox::Cancel)}};
        break;
    case Reply::BoxClosed:
        windows = {{"question", closeBox()}};
        break;
    }
    // The open dialog appears only after the question lets Open go on.
    if (action == Action::Open && goesOn)
        windows.append({"open dialog", chooseFile(otherPath)});

    EditorWindow window;
    // The window must be shown and exposed so that closing its windowHandle acts on a real
    // platform window.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);
    editor->setSelection(1, 2, 1, 6);
    const Selection selection = selectionOf(editor);

    const std::function<void()> commands[] = {choose(window, "新建asp文件"), choose(window, "打开"),
                                              choose(window, "退出"),
                                              [&window] { window.windowHandle()->close(); }};
    QCOMPARE(runAnswering(commands[int(action)], windows), QString());

    // A cancelled or failed save leaves no file behind.
    QCOMPARE(QFile::exists(savePath), reply == Reply::YesSaved);
    if (reply == Reply::YesSaved)
        QCOMPARE(fileBytes(savePath), encodeDocument(kDraft));

    const bool closing = action == Action::Exit || action == Action::CloseBox;
    // The window hides only when Exit or closing the box went on.
    QCOMPARE(window.isVisible(), !(closing && goesOn));
    // A stopped command keeps both the text and the selection.
    if (!goesOn) {
        QCOMPARE(editor->text(), kDraft);
        QCOMPARE(selectionOf(editor), selection);
    } else if (action == Action::NewAsp) {
        QCOMPARE(editor->text(), QStringLiteral("<%\r\n\r\n%>"));
    } else if (action == Action::Open) {
        QCOMPARE(editor->text(), QStringLiteral("<b>other</b>"));
    }
}

// QTEST_MAIN supplies main; the .moc include compiles the meta-object code for the Q_OBJECT class
// defined in this file.
QTEST_MAIN(TestDocumentCommands)
#include "tst_document_commands.moc"

void TestDocumentCommands::newPageShowsItsStart_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<Away>("away");
    QTest::addColumn<Arrival>("arrival");
    QTest::addColumn<QByteArray>("next");

    const QByteArray lines = pageOfLines(5000);
    // 50 lines whose first line is 20000 bytes long, so End scrolls sideways.
    const QByteArray longLine = pageOfLines(50, 20000);
    // Shown without highlighting, which takes another way into the editor.
    const QByteArray big = gbkPage(kHighlightingSizeLimit + (1 << 20));
    QTest::newRow("open after Ctrl+End")
        << lines << Away::DocumentEnd << Arrival::Open << pageOfLines(3000);
    QTest::newRow("open after a long line scrolled sideways")
        << longLine << Away::LongLineEnd << Arrival::Open << pageOfLines(50, 30000);
    QTest::newRow("open after Ctrl+End in a big page")
        << big << Away::DocumentEnd << Arrival::Open << pageOfLines(3000);
    QTest::newRow("big page opened after Ctrl+End")
        << lines << Away::DocumentEnd << Arrival::Open << big;
    QTest::newRow("drop after Ctrl+End")
        << lines << Away::DocumentEnd << Arrival::Drop << pageOfLines(3000);
    QTest::newRow("drop after a long line scrolled sideways")
        << longLine << Away::LongLineEnd << Arrival::Drop << pageOfLines(50, 30000);
    QTest::newRow("new after Ctrl+End")
        << lines << Away::DocumentEnd << Arrival::NewHtml << QByteArray();
    QTest::newRow("new after a long line scrolled sideways")
        << longLine << Away::LongLineEnd << Arrival::NewHtml << QByteArray();
    QTest::newRow("new after Ctrl+End in a big page")
        << big << Away::DocumentEnd << Arrival::NewHtml << QByteArray();
}

// Whatever the page before showed, the next one shows its first line from its first column:
// an opened page with the caret at its start, a new one with the caret after its template.
void TestDocumentCommands::newPageShowsItsStart()
{
    QFETCH(QByteArray, shown);
    QFETCH(Away, away);
    QFETCH(Arrival, arrival);
    QFETCH(QByteArray, next);
    QTemporaryDir dir;
    const QString shownPath = dir.filePath(QStringLiteral("shown.html"));
    const QString nextPath = dir.filePath(QStringLiteral("next.html"));
    writeBytes(shownPath, shown);
    writeBytes(nextPath, next);
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SourceEditor *editor = window.editor();
    // Opens without any dialog, so the page moved away from is the one on screen.
    window.documents().openFile(shownPath);
    QCOMPARE(window.documents().documentPath(), shownPath);
    editor->setFocus();
    if (away == Away::DocumentEnd) {
        // Ctrl+End scrolls down; a first visible line past 100 shows the view really moved.
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        QVERIFY(send(editor, SourceEditor::SCI_GETFIRSTVISIBLELINE) > 100);
    } else {
        // The caret is at the start after opening, so End goes to the end of the long first line
        // and scrolls it sideways.
        QTest::keyClick(editor, Qt::Key_End);
        QVERIFY(send(editor, SourceEditor::SCI_GETXOFFSET) > 1000);
    }

    const QList<ExpectedWindow> question = {{"question", press(QMessageBox::No)}};
    switch (arrival) {
    case Arrival::Open:
        QCOMPARE(runAnswering(choose(window, "打开"), {question.constFirst(),
                                                       {"open dialog", chooseFile(nextPath)},
                                                       {"progress", [](QWidget *) {}, true, true}}),
                 QString());
        break;
    case Arrival::Drop:
        QCOMPARE(runAnswering(
                     [&] {
                         drop(editor->viewport(), filesData({nextPath}));
                         // Polls until the dropped file's path becomes current.
                         QTRY_COMPARE(window.documents().documentPath(), nextPath);
                     },
                     question),
                 QString());
        break;
    case Arrival::NewHtml:
        QCOMPARE(runAnswering(choose(window, "新建html文件"), question), QString());
        break;
    }
    // A new page is compared as UTF-8 bytes against the skeleton template.
    if (arrival == Arrival::NewHtml)
        QCOMPARE(editor->utf8Text().toByteArray(), pageSkeletonBytes());
    else
        QCOMPARE(editor->lines(), int(next.count('\n')) + 1);
    // An opened page puts the caret at 0, a new page after its template, e.g. at its length.
    const long caret = arrival == Arrival::NewHtml ? send(editor, SourceEditor::SCI_GETLENGTH) : 0;
    QCOMPARE(send(editor, SourceEditor::SCI_GETCURRENTPOS), caret);
    QCOMPARE(send(editor, SourceEditor::SCI_GETFIRSTVISIBLELINE), 0L);
    QCOMPARE(send(editor, SourceEditor::SCI_GETXOFFSET), 0L);
    // The scroll bar must also be back at 0, not just Scintilla's x offset.
    QCOMPARE(editor->horizontalScrollBar()->value(), 0);
}

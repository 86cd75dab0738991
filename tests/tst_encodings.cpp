/*
 * Opens, edits and saves real files through an EditorWindow and checks what comes back: the
 * decoded text, the format and notice panes, the count of undecodable bytes, the predicted file
 * size and the bytes written. Each test writes its input into a QTemporaryDir, opens it through
 * the window's DocumentController and compares raw bytes after saving. Menu actions are found by
 * caption, and modal questions and save dialogs are answered through DialogDriver with
 * expected-window lists. Tests that type show the window and wait for it to be exposed, and they
 * hide it at the end, because cleanup waits until no top-level window is visible.
 */
#include "DialogDriver.h"
#include "EncodingRows.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/SourceEditor.h"
#include "text/GbkByteCount.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;
using namespace EncodingRows;

namespace {

// An unreadable file yields a marker instead of an empty array, so a comparison with expected
// bytes reports the failure rather than passing against an empty expectation.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed open or short write is recorded as a test failure, but the macros return only from this
// helper, so the calling test carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Searches depth-first and returns the first action with the caption that has no submenu, so a
// submenu title such as the encoding menu's is never returned; gives null when nothing matches.
QAction *menuItem(QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == caption && !action->menu())
            return action;
        if (action->menu()) {
            if (QAction *found = menuItem(action->menu(), caption))
                return found;
        }
    }
    return nullptr;
}

// Walks the menu bar's top-level menus in order and returns the first match found in any of them.
QAction *menuItem(EditorWindow &window, const QString &caption)
{
    for (QAction *top : window.menuBar()->actions()) {
        if (QAction *found = menuItem(top->menu(), caption))
            return found;
    }
    return nullptr;
}

// Notes the question's text and presses the button.
DialogDriver::Answer answerQuestion(QMessageBox::StandardButton button, QString *text)
{
    return DialogDriver::noting(text, DialogDriver::press(button));
}

// Types the path into the save dialog and confirms it.
DialogDriver::Answer saveAs(const QString &path, bool *shown)
{
    // The path is captured by value, but the flag by pointer, so the bool must outlive the dialog
    // run; it is set before confirming so the test can tell that the save dialog appeared at all.
    return [path, shown](QWidget *dialog) {
        *shown = true;
        DialogDriver::confirmUnchecked(path)(dialog);
    };
}

// A commit-only input-method event delivers finished text the way an input method would, so the
// text passes through the editor's own input handling and not through an insert call.
void typeCommitted(SourceEditor *editor, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(editor, &commit);
}

} // namespace

// Files of every kind through the real Open and Save: what the user sees and what comes back.
class TestEncodings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void openAndSave_data();
    void openAndSave();
    void typedText_data();
    void typedText();
    void lineBreaksFollowTheDocument_data();
    void lineBreaksFollowTheDocument();
    void strayBytesSurviveEdits();
    void declarationQuestionOnSave_data();
    void declarationQuestionOnSave();
    void newDocumentsStayGbk();
    void encodingMenu();
    void convertToUtf8();
    void convertLineBreaks();
};

// QTRY_COMPARE keeps polling until no top-level window is visible, so a window or dialog left open
// by one test fails here instead of leaking into the next.
void TestEncodings::cleanup()
{
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestEncodings::openAndSave_data()
{
    EncodingRows::addPages();
}

// A round trip that must change nothing: the saved copy has to match the opened bytes exactly,
// undecodable bytes included.
void TestEncodings::openAndSave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(int, strays);

    QTemporaryDir dir;
    const QString opened = dir.filePath(QStringLiteral("page.html"));
    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    writeBytes(opened, bytes);
    EditorWindow window;
    window.documents().openFile(opened);

    SourceEditor *editor = window.editor();
    QCOMPARE(editor->wholeText(), text);
    QCOMPARE(window.statusPanes()->documentFormat(), format);
    QCOMPARE(editor->strayByteCount(), strays);
    // The notice mentions undecodable bytes exactly when at least one was found.
    QCOMPARE(window.statusPanes()->notice().contains(u"无法解码的字节"_qs), strays > 0);
    // The size pane shows the size of the file the document will be.
    QCOMPARE(editor->encodedSize(), bytes.size());
    // Pane 7 must show the original byte count formatted by formatKilobytes.
    QCOMPARE(window.statusPanes()->paneText(7), formatKilobytes(bytes.size()));

    QVERIFY(window.documents().saveFile(saved));
    QCOMPARE(fileBytes(saved), bytes);
}

void TestEncodings::typedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("into a UTF-8 page") << utf8("<p>中</p>\n") << utf8("<p>中文</p>\n");
    QTest::newRow("into a GBK page") << gbk(u"<p>中</p>\n"_qs) << gbk(u"<p>中文</p>\n"_qs);
    // Both sides start with FF FE, the little-endian UTF-16 byte order mark, so saving has to keep
    // the mark.
    QTest::newRow("into a UTF-16 page")
        << QByteArray("\xFF\xFE") + utf16(u"<p>中</p>\n"_qs, false)
        << QByteArray("\xFF\xFE") + utf16(u"<p>中文</p>\n"_qs, false);
}

// The window is shown and exposed and the editor focused before the commit event, so the typed
// text reaches the editor; encodedSize must already equal the saved length before saving.
void TestEncodings::typedText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, bytes);
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.documents().openFile(path);
    SourceEditor *editor = window.editor();
    editor->setFocus();
    editor->setCursorPosition(0, 4);
    typeCommitted(editor, u"文"_qs);
    QCOMPARE(editor->encodedSize(), saved.size());

    QVERIFY(window.documents().saveFile(path));
    QCOMPARE(fileBytes(path), saved);
    window.hide();
}

void TestEncodings::lineBreaksFollowTheDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    // Enter after "a", then "x", the CR LF pieces of a snippet and a pasted "p\r\nq".
    QTest::newRow("LF page") << QByteArray("a\nb\n") << QByteArray("a\nx<%\n\n%>p\nq\nb\n");
    QTest::newRow("CR page") << QByteArray("a\rb\r") << QByteArray("a\rx<%\r\r%>p\rq\rb\r");
    QTest::newRow("CR LF page") << QByteArray("a\r\nb\r\n")
                                << QByteArray("a\r\nx<%\r\n\r\n%>p\r\nq\r\nb\r\n");
}

void TestEncodings::lineBreaksFollowTheDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, bytes);
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.documents().openFile(path);
    SourceEditor *editor = window.editor();
    editor->setFocus();
    editor->setCursorPosition(0, 1);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_X);
    // The snippet pieces carry CR LF on purpose, so each page's style has to replace them.
    static constexpr const char *kPieces[] = {"<%\r\n", "\r\n", "%>"};
    editor->insertPieces(kPieces);
    // This replaces the shared system clipboard text, so paste inserts exactly "p\r\nq".
    QGuiApplication::clipboard()->setText(QStringLiteral("p\r\nq"));
    editor->paste();
    QCOMPARE(editor->encodedSize(), saved.size());

    QVERIFY(window.documents().saveFile(path));
    QCOMPARE(fileBytes(path), saved);
    window.hide();
}

void TestEncodings::strayBytesSurviveEdits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    // A stray C3 and a stray 80 with a blank between: in UTF-8 the two would make "À".
    writeBytes(path, QByteArray("<p>\r\n\xC3 \x80</p>\r\n"));
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize size = window.size();
    SourceEditor *editor = window.editor();
    window.documents().openFile(path);
    QCOMPARE(editor->strayByteCount(), 2);
    // However long the notice, the window keeps its size.
    QApplication::processEvents();
    // Processing events lets the layout react to the long notice before the size comparison.
    QCOMPARE(window.size(), size);
    QVERIFY(window.statusPanes()->notice().contains(u"第 2 行"_qs));

    // Deleting the blank brings the two together; they stay two marks of one byte each.
    editor->setSelection(1, 1, 1, 2);
    editor->removeSelectedText();
    QCOMPARE(editor->wholeText(), u"<p>\r\n"_qs + mark(0xC3) + mark(0x80) + u"</p>\r\n"_qs);
    // Text typed around them, and a line break above, move them along.
    editor->setCursorPosition(1, 0);
    editor->InsertAtCaret(u"中"_qs);
    editor->setCursorPosition(0, 0);
    editor->InsertAtCaret(u"\r\n"_qs);
    QVERIFY(window.statusPanes()->notice().contains(u"第 3 行"_qs));
    // The running size must equal a full recount after removals, insertions and a new line above
    // the marks.
    QCOMPARE(editor->encodedSize(), editor->countEncodedSize());

    QVERIFY(window.documents().saveFile(path));
    // The stray bytes are written back as the two original single bytes, now adjacent, right after
    // the typed character's encoding.
    QCOMPARE(fileBytes(path), QByteArray("\r\n<p>\r\n\xD6\xD0\xC3\x80</p>\r\n"));

    // Deleting the first mark points the notice at the next one; deleting both clears it.
    editor->setSelection(2, 1, 2, 2);
    editor->removeSelectedText();
    QCOMPARE(editor->strayByteCount(), 1);
    QVERIFY(window.statusPanes()->notice().contains(u"1 个无法解码"_qs));
    editor->setSelection(2, 1, 2, 2);
    editor->removeSelectedText();
    QCOMPARE(editor->strayByteCount(), 0);
    QVERIFY(window.statusPanes()->notice().isEmpty());
    window.hide();
}

void TestEncodings::declarationQuestionOnSave_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("saved"); // empty: nothing written
    // The page opens as UTF-8 although it declares gb2312, so saving asks whether to correct the
    // declaration.
    const QByteArray page("<meta charset=\"gb2312\">\n<p>中文</p>\n");
    QTest::newRow("correct the declaration")
        << static_cast<int>(QMessageBox::Yes)
        << QByteArray("<meta charset=\"utf-8\">\n<p>中文</p>\n");
    QTest::newRow("save as it is") << static_cast<int>(QMessageBox::No) << page;
    // An empty expectation means Cancel must stop the save before any dialog, so nothing is
    // written.
    QTest::newRow("cancel") << static_cast<int>(QMessageBox::Cancel) << QByteArray();
}

void TestEncodings::declarationQuestionOnSave()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString opened = dir.filePath(QStringLiteral("page.html"));
    const QString target = dir.filePath(QStringLiteral("saved.html"));
    const QByteArray page("<meta charset=\"gb2312\">\n<p>中文</p>\n");
    writeBytes(opened, page);
    EditorWindow window;
    window.documents().openFile(opened);
    QCOMPARE(window.statusPanes()->documentFormat(), u"UTF-8 · LF"_qs);
    QVERIFY(window.statusPanes()->notice().contains(u"gb2312"_qs));

    QString question;
    bool dialogShown = false;
    QList<DialogDriver::ExpectedWindow> windows{
        {u"question"_qs,
         answerQuestion(static_cast<QMessageBox::StandardButton>(answer), &question)}};
    // A save dialog is expected only for the answers that lead to writing the file.
    if (!saved.isEmpty())
        windows.append({u"save dialog"_qs, saveAs(target, &dialogShown)});
    // runAnswering must return an empty string here, meaning every expected window was met and
    // answered.
    QCOMPARE(DialogDriver::runAnswering([&] { menuItem(window, u"保存"_qs)->trigger(); }, windows),
             QString());
    QVERIFY2(question.contains(u"gb2312"_qs) && question.contains(u"UTF-8"_qs),
             qPrintable(question));
    QCOMPARE(dialogShown, !saved.isEmpty());
    if (saved.isEmpty()) {
        QVERIFY(!QFile::exists(target));
        return;
    }
    QCOMPARE(fileBytes(target), saved);
    // Only Yes rewrites the declaration, so only then does the mismatch notice go away.
    QCOMPARE(window.statusPanes()->notice().isEmpty(), answer == QMessageBox::Yes);
    if (answer == QMessageBox::Yes) {
        // The correction is one edit.
        window.editor()->undo();
        QCOMPARE(window.editor()->utf8Text().toByteArray(), page);
    }
}

void TestEncodings::newDocumentsStayGbk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, utf8("<p>中</p>\n"));
    EditorWindow window;
    // A fresh window starts as GBK with CR LF before anything is opened.
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · CRLF"_qs);
    window.documents().openFile(path);
    QCOMPARE(window.statusPanes()->documentFormat(), u"UTF-8 · LF"_qs);

    // New, answering No to the question about the changed document: GBK and CR LF again, and
    // the skeleton's gb2312 agrees, so saving asks nothing.
    QCOMPARE(DialogDriver::runAnswering([&] { window.documents().newAsp(); },
                                        {{u"question"_qs, DialogDriver::press(QMessageBox::No)}}),
             QString());
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · CRLF"_qs);
    // The LF inserted here is saved unchanged after the skeleton's CR LF breaks, as the expected
    // bytes show.
    window.editor()->InsertAtCaret(u"中\n"_qs);
    QVERIFY(window.documents().saveFile(path));
    QCOMPARE(fileBytes(path), QByteArray("<%\r\n\r\n%>\xD6\xD0\n"));
}

void TestEncodings::encodingMenu()
{
    EditorWindow window;
    QMenu *options = nullptr;
    for (QAction *top : window.menuBar()->actions()) {
        // The caption must match exactly, including its two leading spaces.
        if (top->text() == u"  选项"_qs)
            options = top->menu();
    }
    QVERIFY(options);
    const QList<QAction *> items = options->actions();
    QCOMPARE(items.size(), 4);
    // The existing items stay first and unchanged.
    QCOMPARE(items[0]->text(), u"字体设置"_qs);
    QCOMPARE(items[1]->text(), u"背景设置"_qs);
    QVERIFY(items[2]->isSeparator());
    QCOMPARE(items[3]->text(), u"编码"_qs);
    QStringList captions;
    for (QAction *item : items[3]->menu()->actions())
        captions << (item->isSeparator() ? u"-"_qs : item->text());
    QCOMPARE(captions, (QStringList{u"GBK (GB18030)"_qs, u"UTF-8"_qs, u"UTF-8 (带 BOM)"_qs, u"-"_qs,
                                    u"Windows (CR LF)"_qs, u"Unix (LF)"_qs, u"Mac (CR)"_qs}));
}

void TestEncodings::convertToUtf8()
{
    // The start-up page declares gb2312: converting offers to correct it.
    EditorWindow window;
    SourceEditor *editor = window.editor();
    QString question;
    QCOMPARE(
        DialogDriver::runAnswering([&] { menuItem(window, u"UTF-8 (带 BOM)"_qs)->trigger(); },
                                   {{u"question"_qs, answerQuestion(QMessageBox::Yes, &question)}}),
        QString());
    QVERIFY2(question.contains(u"gb2312"_qs), qPrintable(question));
    // Answering Yes both switches the format and rewrites the declared charset to utf-8.
    QCOMPARE(window.statusPanes()->documentFormat(), u"UTF-8 BOM · CRLF"_qs);
    QVERIFY(editor->wholeText().contains(u"charset=utf-8\""_qs));
    editor->InsertAtCaret(u"中"_qs);
    // The expected file is the three-byte UTF-8 byte order mark followed by the text, so
    // encodedSize has to count the mark: n UTF-8 bytes of text give n + 3.
    const QByteArray expected = "\xEF\xBB\xBF" + editor->wholeText().toUtf8();
    QCOMPARE(editor->encodedSize(), expected.size());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QVERIFY(window.documents().saveFile(path));
    QCOMPARE(fileBytes(path), expected);

    // Back to GBK, keeping the declaration: the notice says it disagrees.
    QCOMPARE(
        DialogDriver::runAnswering([&] { menuItem(window, u"GBK (GB18030)"_qs)->trigger(); },
                                   {{u"question"_qs, answerQuestion(QMessageBox::No, &question)}}),
        QString());
    // Answering No keeps charset=utf-8 in a GBK document, so the notice points at utf-8, and the
    // size is counted in GBK again.
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · CRLF"_qs);
    QVERIFY(window.statusPanes()->notice().contains(u"utf-8"_qs));
    QCOMPARE(editor->encodedSize(), gbkByteCount(editor->wholeText()));
}

void TestEncodings::convertLineBreaks()
{
    EditorWindow window;
    SourceEditor *editor = window.editor();
    const QString skeleton = editor->wholeText();
    menuItem(window, u"Unix (LF)"_qs)->trigger();
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · LF"_qs);
    // Conversion rewrites every CR LF in the start-up skeleton to LF.
    QCOMPARE(editor->wholeText(), QString(skeleton).replace(u"\r\n"_qs, u"\n"_qs));
    QCOMPARE(editor->encodedSize(), gbkByteCount(editor->wholeText()));
    // Moves the caret to the document end so that the insertion is appended.
    editor->SendScintilla(SourceEditor::SCI_DOCUMENTEND);
    editor->InsertAtCaret(u"a\r\nb"_qs);
    QVERIFY(editor->wholeText().endsWith(u"a\nb"_qs));
    // The first undo removes the inserted text and the second undoes the conversion, leaving the
    // original skeleton.
    editor->undo();
    editor->undo();
    QCOMPARE(editor->wholeText(), skeleton);
    // The undone conversion took its style back with its line breaks; redo brings both again.
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · CRLF"_qs);
    // Redo reapplies only the conversion, restoring both the LF style and the converted text.
    editor->redo();
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · LF"_qs);
    QCOMPARE(editor->wholeText(), QString(skeleton).replace(u"\r\n"_qs, u"\n"_qs));
}

QTEST_MAIN(TestEncodings)
#include "tst_encodings.moc"

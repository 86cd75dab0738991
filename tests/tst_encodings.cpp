#include "DialogDriver.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "editor/CharsetDeclaration.h"
#include "editor/DocumentFile.h"
#include "editor/GbkByteCount.h"
#include "editor/SourceEditor.h"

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

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

QByteArray gbk(const QString &text)
{
    return encodeDocument(text);
}

QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar unit : text) {
        const char high = static_cast<char>(unit.unicode() >> 8);
        const char low = static_cast<char>(unit.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The mark a stray byte is shown as in the editor's text.
QString mark(int byte)
{
    const char32_t cp = 0x10FE00 + byte;
    return QString::fromUcs4(&cp, 1);
}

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
    return [path, shown](QWidget *dialog) {
        *shown = true;
        DialogDriver::confirmUnchecked(path)(dialog);
    };
}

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
    void binaryRefused();
    void declarations_data();
    void declarations();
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

void TestEncodings::cleanup()
{
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestEncodings::openAndSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");   // as the editor shows it, marks included
    QTest::addColumn<QString>("format"); // after the status panes
    QTest::addColumn<int>("strays");

    const QString page = QStringLiteral("<p>中文</p>\r\n");
    QTest::newRow("GBK, CR LF") << gbk(page) << page << "GBK · CRLF" << 0;
    QTest::newRow("GBK, four-byte GB18030 code")
        << QByteArray("a\x94\x39\xFC\x36") << QStringLiteral("a\U0001F600") << "GBK · CRLF" << 0;
    QTest::newRow("GBK between line breaks and digits")
        << QByteArray("1\xD6\xD0\r\n\x94\x39\xFC\x36"
                      "2\xCE\xC4 3")
        << QStringLiteral("1中\r\n\U0001F6002文 3") << "GBK · CRLF" << 0;
    QTest::newRow("GBK 联通 is not taken for UTF-8")
        << QByteArray("\xC1\xAA\xCD\xA8") << QStringLiteral("联通") << "GBK · CRLF" << 0;
    QTest::newRow("UTF-8, LF") << utf8("<p>中文</p>\n<p>网页</p>\n")
                               << QStringLiteral("<p>中文</p>\n<p>网页</p>\n") << "UTF-8 · LF" << 0;
    QTest::newRow("short UTF-8 that is also valid GB18030")
        << utf8("<p>中文</p>") << QStringLiteral("<p>中文</p>") << "UTF-8 · CRLF" << 0;
    QTest::newRow("UTF-8 with BOM") << utf8("\xEF\xBB\xBF<p>中</p>\r\n")
                                    << QStringLiteral("<p>中</p>\r\n") << "UTF-8 BOM · CRLF" << 0;
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE") + utf16(page, false) << page
                              << "UTF-16LE · CRLF" << 0;
    QTest::newRow("UTF-16BE, LF") << QByteArray("\xFE\xFF") + utf16(u"<p>\U0001F600</p>\n"_qs, true)
                                  << QStringLiteral("<p>\U0001F600</p>\n") << "UTF-16BE · LF" << 0;
    QTest::newRow("UTF-16 with a NUL character")
        << QByteArray("\xFF\xFE") + utf16(QString(QChar(0)) + u"a"_qs, false)
        << QString(QChar(0)) + u"a"_qs << "UTF-16LE · CRLF" << 0;
    QTest::newRow("GB18030 byte-order mark")
        << QByteArray("\x84\x31\x95\x33") + gbk(page) << page << "GBK BOM · CRLF" << 0;
    QTest::newRow("ASCII without declaration") << utf8("<p>a</p>\r\n") << "<p>a</p>\r\n"
                                               << "GBK · CRLF" << 0;
    QTest::newRow("ASCII declaring UTF-8")
        << utf8("<meta charset=\"utf-8\">\n") << "<meta charset=\"utf-8\">\n"
        << "UTF-8 · LF" << 0;
    QTest::newRow("ASCII declaring GBK") << utf8("<meta charset=gbk>\n") << "<meta charset=gbk>\n"
                                         << "GBK · LF" << 0;
    QTest::newRow("CR line breaks") << utf8("a\rb\r") << "a\rb\r"
                                    << "GBK · CR" << 0;
    QTest::newRow("mixed line breaks, LF first") << utf8("a\nb\r\nc\rd") << "a\nb\r\nc\rd"
                                                 << "GBK · LF" << 0;
    QTest::newRow("stray byte at the start of GBK")
        << QByteArray("\x80<p>\xD6\xD0</p>") << mark(0x80) + u"<p>中</p>"_qs << "GBK · CRLF" << 1;
    QTest::newRow("stray byte in the middle of GBK")
        << QByteArray("<p>\xD6\xD0\xFF\xCE\xC4</p>") << u"<p>中"_qs + mark(0xFF) + u"文</p>"_qs
        << "GBK · CRLF" << 1;
    QTest::newRow("lone lead byte at the end of GBK")
        << QByteArray("<p>\xD6\xD0</p>\r\n\x81") << u"<p>中</p>\r\n"_qs + mark(0x81) << "GBK · CRLF"
        << 1;
    QTest::newRow("GBK lead byte before a blank")
        << QByteArray("a\x81\x20z") << u"a"_qs + mark(0x81) + u" z"_qs << "GBK · CRLF" << 1;
    QTest::newRow("GBK ends inside a four-byte code")
        << QByteArray("abc\x81\x30\x81") << u"abc"_qs + mark(0x81) + u"0"_qs + mark(0x81)
        << "GBK · CRLF" << 2;
    QTest::newRow("stray bytes either side of a piece end")
        << QByteArray("\xFF\x0F\xFF") << mark(0xFF) + u"\x0F"_qs + mark(0xFF) << "GBK · CRLF" << 2;
    QTest::newRow("neighbouring stray bytes stay apart")
        << QByteArray("\xC3\xFF\x80") << mark(0xC3) + mark(0xFF) + mark(0x80) << "GBK · CRLF" << 3;
    QTest::newRow("UTF-8 with a stray byte, fewer than as GBK")
        << utf8("<p>中</p>\xFF\n") << u"<p>中</p>"_qs + mark(0xFF) + u"\n"_qs << "UTF-8 · LF" << 1;
    QTest::newRow("a tie goes to the declared UTF-8")
        << utf8("<meta charset=\"utf-8\">中文\xFF")
        << u"<meta charset=\"utf-8\">中文"_qs + mark(0xFF) << "UTF-8 · CRLF" << 1;
    QStringDecoder gb18030("GB18030");
    QTest::newRow("a tie without declaration goes to GBK")
        << utf8("中文\xFF") << QString(gb18030.decode(utf8("中文"))) + mark(0xFF) << "GBK · CRLF"
        << 1;
    QTest::newRow("UTF-8 with BOM and a stray byte")
        << utf8("\xEF\xBB\xBF\xE4\xB8!") << mark(0xE4) + mark(0xB8) + u"!"_qs << "UTF-8 BOM · CRLF"
        << 2;
    QTest::newRow("UTF-16 lone surrogate and half a unit")
        << QByteArray("\xFF\xFE"
                      "a\0\x00\xD8"
                      "b\0c",
                      9)
        << u"a"_qs + mark(0x00) + mark(0xD8) + u"b"_qs + mark(u'c') << "UTF-16LE · CRLF" << 3;
    QTest::newRow("a character of the marks' own range")
        << utf8("<p>\xF4\x8F\xBA\x80</p>\n")
        << u"<p>"_qs + mark(0xF4) + mark(0x8F) + mark(0xBA) + mark(0x80) + u"</p>\n"_qs
        << "UTF-8 · LF" << 4;
}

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
    QCOMPARE(window.statusPanes()->notice().contains(u"无法解码的字节"_qs), strays > 0);
    // The size pane shows the size of the file the document will be.
    QCOMPARE(editor->encodedSize(), bytes.size());
    QCOMPARE(window.statusPanes()->paneText(7), formatKilobytes(bytes.size()));

    QVERIFY(window.documents().saveFile(saved));
    QCOMPARE(fileBytes(saved), bytes);

    // Big files decode in pieces: every piece size gives the same text and verdict.
    const DocumentText whole = decodeDocument(bytes);
    for (qsizetype pieceSize = 1; pieceSize <= 5; ++pieceSize) {
        const DocumentText pieces = decodeDocument(bytes, pieceSize);
        QCOMPARE(pieces.utf8, whole.utf8);
        QVERIFY(pieces.result.encoding == whole.result.encoding);
        QCOMPARE(pieces.result.strayBytes, whole.result.strayBytes);
    }
}

void TestEncodings::binaryRefused()
{
    // NUL bytes mark a binary file unless the file is UTF-16.
    for (const QByteArray &bytes : {QByteArray("GIF89a\0\x01", 8), QByteArray("\xEF\xBB\xBFa\0", 5),
                                    QByteArray("\xD6\xD0\0", 3)}) {
        const DocumentText document = decodeDocument(bytes);
        QVERIFY2(!document.result.ok(), bytes.toHex().constData());
        QVERIFY(document.utf8.isEmpty());
    }
}

void TestEncodings::declarations_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("value"); // empty: no declaration
    QTest::addColumn<int>("family");

    const int gbkFamily = static_cast<int>(CharsetFamily::Gbk);
    const int utf8Family = static_cast<int>(CharsetFamily::Utf8);
    QTest::newRow("meta charset, quoted")
        << QByteArray("<meta charset=\"UTF-8\">") << QByteArray("UTF-8") << utf8Family;
    QTest::newRow("meta charset, single quotes, upper case")
        << QByteArray("<META CHARSET='gb2312' />") << QByteArray("gb2312") << gbkFamily;
    QTest::newRow("meta charset, unquoted")
        << QByteArray("<meta charset=gbk>") << QByteArray("gbk") << gbkFamily;
    QTest::newRow("http-equiv first")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">")
        << QByteArray("gb2312") << gbkFamily;
    QTest::newRow("content first, unquoted http-equiv")
        << QByteArray("<meta content='text/html;charset=utf-8' http-equiv=content-type>")
        << QByteArray("utf-8") << utf8Family;
    QTest::newRow("content without http-equiv names no charset")
        << QByteArray("<meta name=x content=\"charset=utf-8\">") << QByteArray() << 0;
    QTest::newRow("xml declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"GB18030\"?>")
                                     << QByteArray("GB18030") << gbkFamily;
    QTest::newRow("CSS @charset") << QByteArray("@charset \"utf-8\";\nbody {}")
                                  << QByteArray("utf-8") << utf8Family;
    QTest::newRow("ASP code page 65001") << QByteArray("<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=65001%>")
                                         << QByteArray("65001") << utf8Family;
    QTest::newRow("ASP code page 936, quoted")
        << QByteArray("<%@ codepage=\"936\" %>") << QByteArray("936") << gbkFamily;
    QTest::newRow("x-gbk") << QByteArray("<meta charset=x-gbk>") << QByteArray("x-gbk")
                           << gbkFamily;
    QTest::newRow("cp936") << QByteArray("<meta charset=CP936>") << QByteArray("CP936")
                           << gbkFamily;
    QTest::newRow("another charset") << QByteArray("<meta charset=big5>") << QByteArray("big5")
                                     << static_cast<int>(CharsetFamily::Other);
    QTest::newRow("a meta without charset")
        << QByteArray("<meta name=\"GENERATOR\" content=\"x\">") << QByteArray() << 0;
}

void TestEncodings::declarations()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, value);
    QFETCH(int, family);
    const QByteArray page = "<html>\r\n<head>\r\n" + text + "\r\n</head>";
    const std::vector<CharsetDeclaration> found = findCharsetDeclarations(page);
    if (value.isEmpty()) {
        QVERIFY(found.empty());
        return;
    }
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found.front().value, value);
    QCOMPARE(page.mid(found.front().start, found.front().length), value);
    QCOMPARE(static_cast<int>(found.front().family), family);
}

void TestEncodings::typedText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("into a UTF-8 page") << utf8("<p>中</p>\n") << utf8("<p>中文</p>\n");
    QTest::newRow("into a GBK page") << gbk(u"<p>中</p>\n"_qs) << gbk(u"<p>中文</p>\n"_qs);
    QTest::newRow("into a UTF-16 page")
        << QByteArray("\xFF\xFE") + utf16(u"<p>中</p>\n"_qs, false)
        << QByteArray("\xFF\xFE") + utf16(u"<p>中文</p>\n"_qs, false);
}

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
    static constexpr const char *kPieces[] = {"<%\r\n", "\r\n", "%>"};
    editor->insertPieces(kPieces);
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
    QCOMPARE(editor->encodedSize(), editor->countEncodedSize());

    QVERIFY(window.documents().saveFile(path));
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
    const QByteArray page("<meta charset=\"gb2312\">\n<p>中文</p>\n");
    QTest::newRow("correct the declaration")
        << static_cast<int>(QMessageBox::Yes)
        << QByteArray("<meta charset=\"utf-8\">\n<p>中文</p>\n");
    QTest::newRow("save as it is") << static_cast<int>(QMessageBox::No) << page;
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
    if (!saved.isEmpty())
        windows.append({u"save dialog"_qs, saveAs(target, &dialogShown)});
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
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · CRLF"_qs);
    window.documents().openFile(path);
    QCOMPARE(window.statusPanes()->documentFormat(), u"UTF-8 · LF"_qs);

    // New, answering No to the question about the changed document: GBK and CR LF again, and
    // the skeleton's gb2312 agrees, so saving asks nothing.
    QCOMPARE(DialogDriver::runAnswering([&] { window.documents().newAsp(); },
                                        {{u"question"_qs, DialogDriver::press(QMessageBox::No)}}),
             QString());
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · CRLF"_qs);
    window.editor()->InsertAtCaret(u"中\n"_qs);
    QVERIFY(window.documents().saveFile(path));
    QCOMPARE(fileBytes(path), QByteArray("<%\r\n\r\n%>\xD6\xD0\n"));
}

void TestEncodings::encodingMenu()
{
    EditorWindow window;
    QMenu *options = nullptr;
    for (QAction *top : window.menuBar()->actions()) {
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
    QCOMPARE(window.statusPanes()->documentFormat(), u"UTF-8 BOM · CRLF"_qs);
    QVERIFY(editor->wholeText().contains(u"charset=utf-8\""_qs));
    editor->InsertAtCaret(u"中"_qs);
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
    QCOMPARE(editor->wholeText(), QString(skeleton).replace(u"\r\n"_qs, u"\n"_qs));
    QCOMPARE(editor->encodedSize(), gbkByteCount(editor->wholeText()));
    editor->SendScintilla(SourceEditor::SCI_DOCUMENTEND);
    editor->InsertAtCaret(u"a\r\nb"_qs);
    QVERIFY(editor->wholeText().endsWith(u"a\nb"_qs));
    editor->undo();
    editor->undo();
    QCOMPARE(editor->wholeText(), skeleton);
    // The undone conversion took its style back with its line breaks; redo brings both again.
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · CRLF"_qs);
    editor->redo();
    QCOMPARE(window.statusPanes()->documentFormat(), u"GBK · LF"_qs);
    QCOMPARE(editor->wholeText(), QString(skeleton).replace(u"\r\n"_qs, u"\n"_qs));
}

QTEST_MAIN(TestEncodings)
#include "tst_encodings.moc"

#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/DocumentLoader.h"
#include "editor/ScintillaDocument.h"
#include "editor/SourceEditor.h"
#include "text/GbkByteCount.h"

#include <QTemporaryDir>
#include <Qsci/qscilexerhtml.h>
#include <QtTest>

using namespace DialogDriver;
using namespace DocumentTestSupport;
using namespace TestSupport;

class TestDocumentBig : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void bigFileWithoutHighlighting();
    void longLineWithoutHighlighting_data();
    void longLineWithoutHighlighting();
    void cancelKeepsTheShownDocument();
    void bytesReadAgainAfterAPass_data();
    void bytesReadAgainAfterAPass();
    void loadedDocumentChangesHands();
};

void TestDocumentBig::cleanup()
{
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestDocumentBig::bigFileWithoutHighlighting()
{
    QTemporaryDir dir;
    const QString bigPath = dir.filePath(QStringLiteral("big.html"));
    const QByteArray big = gbkPage(kHighlightingSizeLimit + 1);
    writeBytes(bigPath, big);
    const QString smallPath = dir.filePath(QStringLiteral("small.html"));
    writeBytes(smallPath, gbkPage(1000));

    EditorWindow window;
    SourceEditor *editor = window.editor();
    StatusBar *status = window.statusPanes();
    // Whether the text at position 1 (inside the first tag) is styled as a tag.
    const auto tagStyled = [editor] {
        editor->recolor();
        return editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 1UL) == QsciLexerHTML::Tag;
    };
    QVERIFY(tagStyled());

    window.documents().openFile(bigPath);
    QCOMPARE(encodeDocument(editor->text()), big);
    QCOMPARE(status->paneText(7), formatKilobytes(big.size()));
    QVERIFY(!editor->isUndoAvailable());
    QVERIFY(!editor->isHighlighted());
    QVERIFY(!tagStyled());
    const QString bigFileRemark = status->remark();
    QVERIFY(!bigFileRemark.isEmpty());

    // A long line names itself as the reason, and the size comes back with the big file.
    const QString longLinePath = dir.filePath(QStringLiteral("long-line.html"));
    writeBytes(longLinePath, QByteArray(kHighlightingLineLimit + 1, 'a'));
    window.documents().openFile(longLinePath);
    QVERIFY(!editor->isHighlighted());
    QVERIFY(!status->remark().isEmpty());
    QVERIFY(status->remark() != bigFileRemark);
    window.documents().openFile(bigPath);
    QCOMPARE(status->remark(), bigFileRemark);

    // The editor font and text colour still reach the plain text.
    editor->setEditorFont(QFont(QStringLiteral("宋体"), 17), QColor(0x12, 0x34, 0x56));
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZE, 0UL), 17L);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0UL), 0x563412L);

    // A smaller document brings highlighting back, from New as from Open.
    QCOMPARE(runAnswering(choose(window, "新建html文件"), {{"question", press(QMessageBox::No)}}),
             QString());
    QCOMPARE(editor->text().toUtf8(), pageSkeletonBytes());
    QVERIFY(tagStyled());
    QVERIFY(status->remark().isEmpty());

    window.documents().openFile(bigPath);
    QVERIFY(!editor->isHighlighted());
    window.documents().openFile(smallPath);
    QVERIFY(tagStyled());
    QVERIFY(status->remark().isEmpty());
}

void TestDocumentBig::longLineWithoutHighlighting_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("highlighted");

    const QByteArray atLimit(kHighlightingLineLimit, 'a');
    const QByteArray overLimit(kHighlightingLineLimit + 1, 'a');
    // 网 is two bytes in the file and three in the editor: the editor's bytes count.
    QByteArray chinese;
    for (qsizetype i = 0; i < kHighlightingLineLimit / 3 + 1; ++i)
        chinese += "\xcd\xf8";
    QByteArray shortLines;
    while (shortLines.size() <= kHighlightingLineLimit)
        shortLines += "<p>\xcd\xf8\xd2\xb3</p>\r\n";
    QByteArray shortCrLines = shortLines;
    shortCrLines.replace("\r\n", "\r");

    QTest::newRow("one line at the limit") << atLimit << true;
    QTest::newRow("one line over the limit") << overLimit << false;
    QTest::newRow("Chinese over the limit in the editor") << chinese << false;
    QTest::newRow("a long line between short ones")
        << QByteArray("<p>\r\n" + overLimit + "\r\n</p>\r\n") << false;
    QTest::newRow("many short lines") << shortLines << true;
    QTest::newRow("many short lines ended by CR") << shortCrLines << true;
    QTest::newRow("a long line between short ones ended by LF")
        << QByteArray("<p>\n" + overLimit + "\n</p>\n") << false;
}

void TestDocumentBig::longLineWithoutHighlighting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, highlighted);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, bytes);

    EditorWindow window;
    SourceEditor *editor = window.editor();
    StatusBar *status = window.statusPanes();
    window.documents().openFile(path);
    QCOMPARE(editor->isHighlighted(), highlighted);
    QCOMPARE(status->remark().isEmpty(), highlighted);
    QCOMPARE(status->paneText(7), formatKilobytes(bytes.size()));

    // Typing at the end of the text keeps the line, and every byte of the file.
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClicks(editor, QStringLiteral("xy"));
    QCOMPARE(status->paneText(7), formatKilobytes(bytes.size() + 2));
    editor->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
    editor->SendScintilla(QsciScintillaBase::SCI_DELETEBACK);
    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    QVERIFY(window.documents().saveFile(saved));
    QCOMPARE(fileBytes(saved), bytes);
}

void TestDocumentBig::cancelKeepsTheShownDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, gbkPage(1000));
    EditorWindow window;
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);
    editor->setSelection(0, 3, 1, 2);
    const Selection selection = selectionOf(editor);
    const QString sizePane = window.statusPanes()->paneText(7);

    // The loader waits at its start until the progress dialog has come and been cancelled.
    HeldWorkers held;
    ProgressSetup progress;
    const Answer cancel = [&](QWidget *shown) {
        cancelNoting (&progress)(shown);
        held.release();
    };
    const ProgressShowClock clock;
    QCOMPARE(runAnswering([&] { window.documents().openFile(path); }, {{"progress", cancel}}),
             QString());
    // The dialog's own timer is a coarse one, which Qt lets fire up to 5 % early.
    QVERIFY2(clock.shownAfterMs() >= 475, qPrintable(QString::number(clock.shownAfterMs())));
    QCOMPARE(progress.title, QStringLiteral("打开"));
    QCOMPARE(progress.label, QStringLiteral("正在打开文件……"));
    QCOMPARE(progress.cancelText, QStringLiteral("取消"));

    QCOMPARE(editor->text(), kDraft);
    QCOMPARE(selectionOf(editor), selection);
    QCOMPARE(window.statusPanes()->paneText(7), sizePane);
    QVERIFY(editor->isHighlighted());
    QVERIFY(window.statusPanes()->remark().isEmpty());
    QCOMPARE(window.documents().documentPath(), QString());
}

// A loaded document has one owner at a time; the editor that adopts it shows its text.
void TestDocumentBig::bytesReadAgainAfterAPass_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FileEncoding>("encoding");

    // Several of the blocks a pass lets go of behind it, and pieces that end inside them.
    constexpr qsizetype kSize = qsizetype(7) << 20;
    const QByteArray gbk = gbkPage(kSize);
    const QString text = decodeDocument(gbk).text();
    const QByteArray utf8 = encodeDocument(text, {Encoding::Utf8, false});
    const FileEncoding asGbk{Encoding::Gbk, false};
    const FileEncoding asUtf8{Encoding::Utf8, false};
    QTest::newRow("GBK") << gbk << asGbk;
    QTest::newRow("GBK, a stray byte near the end") << gbk + "\x80" + gbk.first(100) << asGbk;
    QTest::newRow("UTF-8") << utf8 << asUtf8;
    const FileEncoding utf8Marked{Encoding::Utf8, true};
    QTest::newRow("UTF-8 with its mark") << encodeDocument(text, utf8Marked) << utf8Marked;
    const FileEncoding utf16{Encoding::Utf16Le, true};
    QTest::newRow("UTF-16") << encodeDocument(text, utf16) << utf16;
    // Read as GBK until a stray byte near the end, then from the start again as UTF-8: the
    // pieces of the first reading and the document they filled are gone.
    const QByteArray ascii = QByteArray("<p>plain markup</p>\r\n").repeated(kSize / 21);
    QTest::newRow("UTF-8 found late") << ascii + utf8.first(1000) + "\xFF" << asUtf8;
    // A pass that stops early at its first byte beyond ASCII.
    QTest::newRow("ASCII, then GBK") << ascii + gbk.first(1000) << asGbk;
}

void TestDocumentBig::bytesReadAgainAfterAPass()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FileEncoding, encoding);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, bytes);

    EditorWindow window;
    window.documents().openFile(path);
    SourceEditor *editor = window.editor();
    const DocumentText expected = decodeDocument(bytes);
    QVERIFY(editor->utf8Text() == QByteArrayView(expected.utf8));
    QVERIFY(editor->fileEncoding() == encoding);
    QVERIFY(expected.result.encoding == encoding);
    QCOMPARE(editor->strayByteCount(), expected.result.strayBytes);
    QCOMPARE(editor->encodedSize(), bytes.size());
    QVERIFY(!editor->isModified());
}

void TestDocumentBig::loadedDocumentChangesHands()
{
    QsciScintillaBase factory;
    ScintillaDocument first = ScintillaDocument::create(factory, 16, true);
    QVERIFY(first);
    QVERIFY(first.append("<p>中</p>"));
    ScintillaDocument second = std::move(first);
    QVERIFY(!first);
    QVERIFY(second);
    QVERIFY(second.pointer());

    // Taking another one over drops the first it held; an unused one is dropped at the end.
    ScintillaDocument unused = ScintillaDocument::create(factory, 16, true);
    QVERIFY(unused.append("never shown"));
    ScintillaDocument replaced = ScintillaDocument::create(factory, 16, false);
    replaced = std::move(second);
    QVERIFY(!second);

    SourceEditor editor;
    editor.adoptDocument(std::move(replaced), true);
    QCOMPARE(editor.text(), QStringLiteral("<p>中</p>"));
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());
}

QTEST_MAIN(TestDocumentBig)
#include "tst_document_big.moc"

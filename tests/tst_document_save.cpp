/*
 * Tests the document saver. encodeInPieces is checked against encodeDocument for every text and
 * encoding at several piece sizes, and a sink that returns false must stop it. The window tests
 * open a GBK page that initTestCase writes once into m_pages, hold the save worker with
 * HeldWorkers until a dialog answer releases it, and answer the dialogs through runAnswering. They
 * check the progress dialog's delay, that Cancel leaves the target folder as it was, and that
 * closing or choosing 退出 during a save lets the save finish before the close goes on.
 */
#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/SourceEditor.h"
#include "text/DocumentCodec.h"
#include "text/EncodeInPieces.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace DialogDriver;
using namespace DocumentTestSupport;
using namespace TestSupport;

namespace {

// A page the saver encodes and writes in several pieces.
constexpr qsizetype kSeveralPiecesBytes = qsizetype(3) << 20;

// The flag is true in exactly the rows named with a BOM and in both UTF-16 rows.
struct NamedEncoding
{
    const char *name;
    FileEncoding encoding;
};
// piecesMakeTheWholeFile_data crosses each of its seven texts with these six encodings, giving 42
// rows.
constexpr NamedEncoding kEncodings[] = {
    {"GBK", {Encoding::Gbk, false}},         {"GB18030 with BOM", {Encoding::Gbk, true}},
    {"UTF-8", {Encoding::Utf8, false}},      {"UTF-8 with BOM", {Encoding::Utf8, true}},
    {"UTF-16LE", {Encoding::Utf16Le, true}}, {"UTF-16BE", {Encoding::Utf16Be, true}},
};

// The editor's text for a file with stray bytes: each becomes a mark in the text.
QByteArray textWithStrayMarks()
{
    // Only the decoded UTF-8 text is kept, with its marks in place of the stray bytes; the row
    // builder checks the marks are there before using it.
    return decodeDocument(QByteArrayView("<p>\x80\xFF</p>\r\n\x81")).utf8;
}

} // namespace

class TestDocumentSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void piecesMakeTheWholeFile_data();
    void piecesMakeTheWholeFile();
    void sinkStopsTheEncoding();
    void progressWaitsHalfASecond();
    void cancelKeepsTheOldFile();
    void closeDuringSaveKeepsTheSave_data();
    void closeDuringSaveKeepsTheSave();

private:
    // Lives for the whole test case, so the page at m_pagePath stays until the last test; it is
    // written once and afterwards only opened or compared.
    QTemporaryDir m_pages;
    QString m_pagePath;
};

void TestDocumentSave::initTestCase()
{
    m_pagePath = m_pages.filePath(QStringLiteral("page.html"));
    // 3 << 20 is 3,145,728 bytes; every window test opens this page, so its size is what each save
    // has to write.
    writeBytes(m_pagePath, gbkPage(kSeveralPiecesBytes));
}

void TestDocumentSave::cleanup()
{
    // QTRY_COMPARE keeps the event loop running, so a window whose close is still pending from a
    // test has time to go before this fails.
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestDocumentSave::piecesMakeTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<FileEncoding>("encoding");
    const QByteArray strays = textWithStrayMarks();
    // Guards the stray-byte row: without the mark, that row would test only ordinary text.
    QVERIFY(strays.contains('\xF4'));
    const std::pair<const char *, QByteArray> texts[] = {
        {"markup", "<p>hello</p>\r\n<br>\n"},
        {"Chinese between markup", "<p>\xE4\xB8\xAD\xE6\x96\x87</p>\xE7\xBD\x91"},
        {"a character outside GBK", "a\xF0\x9F\x98\x80z"},
        {"stray-byte marks", strays},
        {"bytes that form no character", "a\xE4\xB8z\xFF"
                                         "b\xC3\xF4\x8F"
                                         "c"},
        // Kept as a character, not dropped as a byte-order mark, wherever a piece starts.
        {"U+FEFF after every ASCII byte", "a\xEF\xBB\xBF"
                                          "b\xEF\xBB\xBF"},
        {"empty", ""},
    };
    // Row names join text and encoding, e.g. "empty, UTF-16BE".
    for (const auto &[textName, text] : texts)
        for (const NamedEncoding &encoding : kEncodings)
            QTest::addRow("%s, %s", textName, encoding.name) << text << encoding.encoding;
}

void TestDocumentSave::piecesMakeTheWholeFile()
{
    QFETCH(QByteArray, utf8);
    QFETCH(FileEncoding, encoding);
    // The one-shot encoding, BOM included, is what the pieces must join up to at every size.
    const QByteArray whole = encodeDocument(QByteArrayView(utf8), encoding);
    // The small sizes split these texts into many pieces; 1 << 20 is larger than any text here, so
    // it gives a single piece.
    for (const qsizetype pieceSize : {1, 2, 3, 5, 1 << 20}) {
        QByteArray joined;
        qsizetype lastDone = 0;
        bool doneGrows = true;
        const bool complete = encodeInPieces(
            utf8, encoding,
            [&](QByteArrayView bytes, qsizetype textDone) {
                joined += bytes;
                // textDone must rise strictly with each piece, and once false the flag stays
                // false; the empty text is exempt, having nothing to advance over.
                doneGrows = doneGrows && (textDone > lastDone || utf8.isEmpty());
                lastDone = textDone;
                return true;
            },
            pieceSize);
        QVERIFY(complete);
        QCOMPARE(joined, whole);
        QVERIFY2(doneGrows, qPrintable(QString::number(pieceSize)));
        // Holds for the empty text as well, even if the sink is never called, because lastDone
        // starts at 0.
        QCOMPARE(lastDone, utf8.size());
    }
}

void TestDocumentSave::sinkStopsTheEncoding()
{
    int pieces = 0;
    // With pieces counted 1 and then 2, the sink accepts the first piece and refuses the second,
    // so encodeInPieces must return false; piece size 4 gives this 20-byte text several pieces.
    QVERIFY(!encodeInPieces(
        "<p>one</p><p>two</p>", {}, [&](QByteArrayView, qsizetype) { return ++pieces < 2; }, 4));
    // Exactly two calls: the encoding stops at the piece the sink refused, with no third call.
    QCOMPARE(pieces, 2);
}

void TestDocumentSave::progressWaitsHalfASecond()
{
    QTemporaryDir dir;
    EditorWindow window;
    // The opened page becomes the text to save, so the save has megabytes to write.
    window.documents().openFile(m_pagePath);
    // The saver waits at its start until the progress dialog has come.
    HeldWorkers held;
    // The worker is let go only from the progress answer, so the save cannot finish before the
    // dialog has shown.
    const Answer letGo = [&](QWidget *) { held.release(); };
    bool saved = false;
    const ProgressShowClock clock;
    // Half a second less 5 % is the 475 ms floor checked below.
    QCOMPARE(runAnswering(
                 [&] {
                     saved =
                         window.documents().saveFile(dir.filePath(QStringLiteral("saved.html")));
                 },
                 {{"progress", letGo, true}}),
             QString());
    QVERIFY(saved);
    // The dialog's own timer is a coarse one, which Qt lets fire up to 5 % early.
    QVERIFY2(clock.shownAfterMs() >= 475, qPrintable(QString::number(clock.shownAfterMs())));
}

void TestDocumentSave::cancelKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    // These bytes differ from the opened page, so any write to path would show in fileBytes.
    const QByteArray oldBytes("<p>\xD6\xD0</p>\r\n");
    writeBytes(path, oldBytes);
    EditorWindow window;
    window.documents().openFile(m_pagePath);
    // A zero delay brings the progress dialog at once, so Cancel can be pressed while the saver is
    // still held.
    window.documents().setSaveProgressDelay(0);

    // The saver waits at its start until Cancel has been pressed.
    HeldWorkers held;
    ProgressSetup progress;
    // Cancel is pressed and the dialog's texts noted before the worker is let go, never after.
    const Answer cancel = [&](QWidget *shown) {
        cancelNoting (&progress)(shown);
        held.release();
    };
    // The chosen file already exists; the warning is answered Yes so the save goes on to the
    // progress dialog, where only Cancel stops it.
    QCOMPARE(runAnswering(choose(window, "保存"), {{"save dialog", chooseFile(path)},
                                                   {"warning", press(QMessageBox::Yes)},
                                                   {"progress", cancel}}),
             QString());
    QCOMPARE(progress.title, QStringLiteral("保存"));
    QCOMPARE(progress.label, QStringLiteral("正在保存“page.html”……"));
    QCOMPARE(progress.cancelText, QStringLiteral("取消"));

    QCOMPARE(fileBytes(path), oldBytes);
    // No other file is left in the folder after the cancelled save.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"page.html"}));
    // The document keeps the opened page's path, not the cancelled target, and ModifiedFlag stays
    // 1.
    QCOMPARE(window.documents().documentPath(), m_pagePath);
    QCOMPARE(window.ModifiedFlag(), 1);
}

void TestDocumentSave::closeDuringSaveKeepsTheSave_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the window closes") << "close";
    QTest::newRow("the 退出 command") << "退出";
}

void TestDocumentSave::closeDuringSaveKeepsTheSave()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.html"));
    EditorWindow window;
    window.show();
    window.documents().openFile(m_pagePath);
    window.documents().setSaveProgressDelay(0);
    // Taken before the save, so the 退出 command can be fired from inside the progress answer.
    const std::function<void()> exit = choose(window, QStringLiteral("退出"));

    // Asked for while the save runs, the close waits for it, then goes as a close after a
    // save goes: with the question before a changed document is discarded. The saver waits at
    // its start until the close has been asked for.
    HeldWorkers held;
    bool savingWhenClosed = false;
    bool visibleAfterClose = false;
    const Answer closeWindow = [&](QWidget *) {
        // Read at the moment of the close, proving the close came while the save was running.
        savingWhenClosed = window.documents().isSaving();
        if (how == QLatin1String("close"))
            window.close();
        else
            exit();
        // Right after close() or exit() the window must still be visible, because the close waits
        // for the held save.
        visibleAfterClose = window.isVisible();
        held.release();
    };
    QCOMPARE(runAnswering(choose(window, "另存为..."), {{"save dialog", chooseFile(path)},
                                                        {"progress", closeWindow, true},
                                                        {"question", press(QMessageBox::No)}}),
             QString());
    // Answering No to the question lets the window go without saving again; by now runAnswering
    // has returned and the close has finished.
    QVERIFY(savingWhenClosed);
    QVERIFY(visibleAfterClose);
    QVERIFY(!window.isVisible());
    // Written completely, as an ordinary save of the opened page writes it: byte for byte.
    QCOMPARE(fileBytes(path), fileBytes(m_pagePath));
    // The text stays, whole.
    QCOMPARE(window.editor()->encodedSize(), QFileInfo(m_pagePath).size());
}

QTEST_MAIN(TestDocumentSave)
#include "tst_document_save.moc"

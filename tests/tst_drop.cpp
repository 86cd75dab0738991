/*
 * Tests drops on the editor window. Dropping files, on the editor's viewport or on the toolbar
 * strip, first asks whether to save the changed start-up page, then opens the first file and shows
 * a status-bar notice for any others left unopened. Cancel on that question changes nothing, and a
 * text drop is inserted without opening a file. init gives each test a fresh temporary folder,
 * page writes files into it, and cleanup requires that no top-level window is left visible.
 */
#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/SourceEditor.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <QtTest>
#include <memory>

using namespace DocumentTestSupport;
using namespace TestSupport;

class DropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void droppedFilesOpenAfterTheQuestion_data();
    void droppedFilesOpenAfterTheQuestion();
    void cancelKeepsTheText();
    void droppedTextIsInserted();

private:
    QString page(const QString &name, const QString &text);

    // Held by pointer so init can replace it per test; the reset deletes the previous folder, so
    // each test starts with an empty one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void DropTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void DropTest::cleanup()
{
    // Not retried: windows must already be gone when a test ends.
    QVERIFY(visibleTopLevels().isEmpty());
}

// Returns an empty string when the write fails, which the caller checks before dropping.
QString DropTest::page(const QString &name, const QString &text)
{
    const QString path = m_dir->filePath(name);
    if (!writeDocumentFile(path, encodeDocument(text)).ok())
        return {};
    return path;
}

void DropTest::droppedFilesOpenAfterTheQuestion_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("onTheEditor"); // else on the toolbar strip
    QTest::addColumn<QString>("notice");

    QTest::newRow("one file on the editor") << 1 << true << QString();
    QTest::newRow("one file on the toolbar") << 1 << false << QString();
    // With two files only the first opens; the notice counts the one left.
    QTest::newRow("two files") << 2 << true << QStringLiteral("其余 1 个未打开");
}

void DropTest::droppedFilesOpenAfterTheQuestion()
{
    QFETCH(int, files);
    QFETCH(bool, onTheEditor);
    QFETCH(QString, notice);

    QStringList paths{page(QStringLiteral("第一页.html"), QStringLiteral("<p>第一页</p>")),
                      page(QStringLiteral("second.html"), QStringLiteral("<p>second</p>"))};
    QVERIFY(!paths.contains(QString()));
    // Both files are always written; mid keeps the first one or both for the drop.
    paths = paths.mid(0, files);

    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString question;
    // The start-up page counts as a change, so the save question comes first, as for Open.
    QWidget *target =
        onTheEditor ? window.editor()->viewport() : static_cast<QWidget *>(window.toolbarTabs());
    const QString faults = DialogDriver::runAnswering(
        [&] {
            drop(target, filesData(paths));
            // The open comes after the drop returns, so QTRY keeps events running until the first
            // page's text arrives.
            QTRY_COMPARE(window.editor()->text(), QStringLiteral("<p>第一页</p>"));
        },
        {{QStringLiteral("question"),
          DialogDriver::noting(&question, DialogDriver::press(QMessageBox::No))}});
    QCOMPARE(faults, QString());
    QCOMPARE(window.editor()->text(), QStringLiteral("<p>第一页</p>"));
    // The question shows before any file is opened, answered No so the start-up page is discarded.
    QCOMPARE(question, QStringLiteral("文件已经被修改，是否保存？"));
    // The next save proposes the opened file, as after Open.
    QCOMPARE(window.fileDialog().fileName, paths.constFirst());
    QCOMPARE(window.documents().documentPath(), paths.constFirst());
    if (notice.isEmpty())
        QCOMPARE(window.statusPanes()->passingNotice(), QString());
    else
        QVERIFY2(window.statusPanes()->passingNotice().contains(notice),
                 qPrintable(window.statusPanes()->passingNotice()));
}

void DropTest::cancelKeepsTheText()
{
    const QString path = page(QStringLiteral("a.html"), QStringLiteral("dropped"));
    EditorWindow window;
    window.show();
    const QString before = window.editor()->text();
    bool asked = false;
    const QString faults = DialogDriver::runAnswering(
        [&] {
            // QTRY_VERIFY runs the event loop until the answer has been given.
            drop(window.editor()->viewport(), filesData({path}));
            QTRY_VERIFY(asked);
        },
        {{QStringLiteral("question"), [&asked](QWidget *modal) {
              asked = true;
              DialogDriver::press(QMessageBox::Cancel)(modal);
          }}});
    QCOMPARE(faults, QString());
    QVERIFY(asked);
    // Cancel keeps the start-up text and leaves the window without a document path.
    QCOMPARE(window.editor()->text(), before);
    QCOMPARE(window.documents().documentPath(), QString());
}

void DropTest::droppedTextIsInserted()
{
    EditorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.editor()->setText(QStringLiteral("ab"));
    auto *data = new QMimeData;
    data->setText(QStringLiteral("文本"));
    // A file drop opens once the drop is over; nothing of the kind may be waiting, so no
    // window may come while the drop and the events it posted are handled.
    const QString faults = DialogDriver::runAnswering(
        [&] {
            drop(window.editor()->viewport(), data);
            QTRY_VERIFY(window.editor()->text().contains(QStringLiteral("文本")));
            QCoreApplication::sendPostedEvents();
        },
        {});
    QCOMPARE(faults, QString());
    QVERIFY(window.editor()->text().contains(QStringLiteral("文本")));
    // "ab" plus the two dropped characters: the text was inserted once and nothing else was
    // removed.
    QCOMPARE(window.editor()->text().size(), 4);
    QCOMPARE(window.documents().documentPath(), QString());
}

QTEST_MAIN(DropTest)
#include "tst_drop.moc"

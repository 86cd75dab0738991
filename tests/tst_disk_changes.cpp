#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "editor/DiskChangeCheck.h"
#include "editor/SourceEditor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace DialogDriver;
using namespace DocumentTestSupport;

namespace {

const QByteArray kOpened = QByteArrayLiteral("<p>\xD6\xD0</p>\r\n");
const QString kEdited = QStringLiteral("<p>中文</p>\r\n");
const QByteArray kEditedBytes = QByteArrayLiteral("<p>\xD6\xD0\xCE\xC4</p>\r\n");

// What another program does to the open file before the user comes back to the editor.
enum class OtherWriter { Nothing, Rewrites, RewritesSameSize, TouchesOnly, Deletes };

void actOn(const QString &path, OtherWriter writer, const QByteArray &opened = kOpened)
{
    const QDateTime later = QFileInfo(path).lastModified().addSecs(10);
    switch (writer) {
    case OtherWriter::Nothing:
        return;
    case OtherWriter::Rewrites:
        writeBytes(path, "<p>another program's page</p>\n");
        break;
    case OtherWriter::RewritesSameSize:
        writeBytes(path, QByteArray(opened).replace("p>", "b>"));
        break;
    case OtherWriter::TouchesOnly:
        writeBytes(path, opened);
        break;
    case OtherWriter::Deletes:
        QVERIFY(QFile::remove(path));
        return;
    }
    // A time that differs even where the file system keeps coarse times.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
}

// Asks the open file's state as the window does when it becomes active, and waits until the
// comparison is over.
void checkDiskNow(EditorWindow &window)
{
    window.statusPanes()->showPassingNotice(QString());
    window.documents().checkDisk();
    QTRY_VERIFY(!window.documents().isCheckingDisk());
}

void comeBack(EditorWindow &window)
{
    QEvent comingBack(QEvent::ActivationChange);
    QApplication::sendEvent(&window, &comingBack);
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// Clicks the message box's button with this caption.
Answer clickCaption(const QString &caption)
{
    return [caption](QWidget *window) {
        for (auto *button : window->findChildren<QPushButton *>())
            if (button->text() == caption) {
                button->click();
                return;
            }
        window->close();
    };
}

} // namespace

Q_DECLARE_METATYPE(OtherWriter)

class TestDiskChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void saveOverChangedFile_data();
    void saveOverChangedFile();
    void noticeOnComingBack_data();
    void noticeOnComingBack();
    void untouchedBytesAreNoChange_data();
    void untouchedBytesAreNoChange();
    void comparedAwayFromTheWindow();
    void staleComparisonIsDropped_data();
    void staleComparisonIsDropped();
    void newerComparisonWins();
    void closingWhileComparing();
    void cancelWhileComparingBeforeSave();
};

void TestDiskChanges::cleanup()
{
    QCOMPARE(TestSupport::visibleTopLevels().size(), 0);
}

void TestDiskChanges::saveOverChangedFile_data()
{
    QTest::addColumn<OtherWriter>("writer");
    QTest::addColumn<QString>("answer"); // a button's caption or the close box; empty: not asked
    QTest::addColumn<bool>("saved");

    QTest::newRow("unchanged") << OtherWriter::Nothing << QString() << true;
    QTest::newRow("changed, overwritten") << OtherWriter::Rewrites << "覆盖" << true;
    QTest::newRow("changed, cancelled") << OtherWriter::Rewrites << "取消" << false;
    QTest::newRow("changed, closed") << OtherWriter::Rewrites << "close box" << false;
    QTest::newRow("same size, other bytes") << OtherWriter::RewritesSameSize << "取消" << false;
    QTest::newRow("same bytes, new time") << OtherWriter::TouchesOnly << QString() << true;
    QTest::newRow("deleted") << OtherWriter::Deletes << QString() << true;
}

// Save over the open file asks first when another program changed it since it was opened,
// and only then; 取消 leaves both the other program's bytes and the editor's text alone.
void TestDiskChanges::saveOverChangedFile()
{
    QFETCH(OtherWriter, writer);
    QFETCH(QString, answer);
    QFETCH(bool, saved);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, kOpened);
    EditorWindow window;
    window.documents().openFile(path);
    window.editor()->setText(kEdited);
    actOn(path, writer);
    const QByteArray onDisk = QFile::exists(path) ? fileBytes(path) : QByteArray();

    QList<ExpectedWindow> windows = {{"save dialog", chooseFile(path)}};
    if (writer != OtherWriter::Deletes)
        windows.append({"warning", press(QMessageBox::Yes)}); // the file dialog's: replace it?
    QString question;
    QString defaultCaption;
    const bool asked = !answer.isEmpty();
    const Answer reply = answer == QLatin1String("close box") ? closeBox() : clickCaption(answer);
    if (asked)
        windows.append({"warning", noting(&question, [&](QWidget *box) {
                            if (auto *button = qobject_cast<QMessageBox *>(box)->defaultButton())
                                defaultCaption = button->text();
                            reply(box);
                        })});
    QCOMPARE(runAnswering(choose(window, "保存"), windows), QString());

    if (asked) {
        QCOMPARE(question, QStringLiteral("“%1”在打开之后已被其他程序修改。要覆盖这些修改吗？")
                               .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(defaultCaption, QStringLiteral("取消"));
    }
    QCOMPARE(window.editor()->text(), kEdited);
    QCOMPARE(fileBytes(path), saved ? kEditedBytes : onDisk);

    // Once saved, the file is the editor's again: the next save asks nothing.
    if (!saved)
        return;
    window.editor()->setText(QStringLiteral("<p>next</p>"));
    QCOMPARE(runAnswering(choose(window, "保存"), {{"save dialog", chooseFile(path)},
                                                   {"warning", press(QMessageBox::Yes)}}),
             QString());
    QCOMPARE(fileBytes(path), QByteArray("<p>next</p>"));
}

void TestDiskChanges::noticeOnComingBack_data()
{
    QTest::addColumn<OtherWriter>("writer");
    QTest::addColumn<QString>("notice");

    QTest::newRow("unchanged") << OtherWriter::Nothing << QString();
    QTest::newRow("changed") << OtherWriter::Rewrites << "文件已被其他程序修改";
    QTest::newRow("same size, other bytes")
        << OtherWriter::RewritesSameSize << "文件已被其他程序修改";
    QTest::newRow("same bytes, new time") << OtherWriter::TouchesOnly << QString();
    QTest::newRow("deleted") << OtherWriter::Deletes << "文件已被删除";
}

// Coming back to the window tells of the change once, and reloads nothing.
void TestDiskChanges::noticeOnComingBack()
{
    QFETCH(OtherWriter, writer);
    QFETCH(QString, notice);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, kOpened);
    EditorWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.documents().openFile(path);
    actOn(path, writer);

    comeBack(window);
    QTRY_VERIFY(!window.documents().isCheckingDisk());
    QCOMPARE(window.statusPanes()->passingNotice(), notice);
    QCOMPARE(window.editor()->text(), QStringLiteral("<p>中</p>\r\n"));

    window.statusPanes()->showPassingNotice(QString());
    comeBack(window);
    QTRY_VERIFY(!window.documents().isCheckingDisk());
    QCOMPARE(window.statusPanes()->passingNotice(), QString());
}

void TestDiskChanges::untouchedBytesAreNoChange_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("GBK, many pieces") << gbkPage(6 << 20);
    QByteArray utf8 = QByteArray(3 << 20, 'a') + "\xE4\xB8\xAD\xE6\x96\x87";
    QTest::newRow("UTF-8 found after a GBK start") << utf8;
    QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFE<\0p\0>\0-N\0", 10);
    QTest::newRow("stray bytes") << QByteArray("<p>\xFF\x80</p>");
    QTest::newRow("empty") << QByteArray();
}

// The fingerprint taken while the file is read, and while it is written, is the file's: the
// same bytes with a new time are no change, after Open as after Save.
void TestDiskChanges::untouchedBytesAreNoChange()
{
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, bytes);
    EditorWindow window;
    window.documents().openFile(path);
    QCOMPARE(window.documents().documentPath(), path);
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(12, 0));
    for (int round = 0; round < 2; ++round) {
        actOn(path, OtherWriter::TouchesOnly, fileBytes(path));
        checkDiskNow(window);
        QCOMPARE(window.statusPanes()->passingNotice(), QString());
        actOn(path, OtherWriter::Rewrites);
        checkDiskNow(window);
        QCOMPARE(window.statusPanes()->passingNotice(), QStringLiteral("文件已被其他程序修改"));
        // The editor's bytes again, with a time the save must replace: the next round then
        // stands on the stamp the save took.
        writeBytes(path, bytes);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        QVERIFY(window.documents().saveFile(path));
        QCOMPARE(fileBytes(path), bytes);
        QVERIFY(QFileInfo(path).lastModified() > longAgo.addYears(1));
    }
}

// The file is read on a worker: the window answers while it is held, and the notice comes
// once it has been let go.
void TestDiskChanges::comparedAwayFromTheWindow()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, kOpened);
    EditorWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.documents().openFile(path);
    actOn(path, OtherWriter::RewritesSameSize);

    HeldWorkers held;
    comeBack(window);
    QVERIFY(window.documents().isCheckingDisk());
    bool timerRan = false;
    QTimer::singleShot(0, &window, [&timerRan] { timerRan = true; });
    QTRY_VERIFY(timerRan);
    SourceEditor *editor = window.editor();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QVERIFY(editor->text().endsWith(QStringLiteral("typed")));
    QCOMPARE(window.statusPanes()->passingNotice(), QString());
    QVERIFY(window.documents().isCheckingDisk());

    held.release();
    QTRY_COMPARE(window.statusPanes()->passingNotice(), QStringLiteral("文件已被其他程序修改"));
    QTRY_VERIFY(!window.documents().isCheckingDisk());
}

void TestDiskChanges::staleComparisonIsDropped_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("save") << "save";
    QTest::newRow("open") << "open";
    QTest::newRow("new") << "new";
}

// A comparison under way when the document's file changes hands tells nothing: it compared the
// file with a stamp that is no longer the document's.
void TestDiskChanges::staleComparisonIsDropped()
{
    QFETCH(QString, meanwhile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QString other = dir.filePath(QStringLiteral("other.html"));
    writeBytes(path, kOpened);
    writeBytes(other, "<p>other</p>");
    EditorWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.documents().openFile(path);
    actOn(path, OtherWriter::Rewrites);

    HeldWorkers held;
    comeBack(window);
    QVERIFY(window.documents().isCheckingDisk());
    // The save's and the open's own workers wait at the same gate: it opens once they run.
    // New has none; the comparison is let go once the new page is there.
    if (meanwhile != QLatin1String("new"))
        QTimer::singleShot(0, &window, [&held] { held.release(); });
    if (meanwhile == QLatin1String("save")) {
        QCOMPARE(runAnswering([&] { QVERIFY(window.documents().saveFile(path)); },
                              {{"warning", clickCaption(QStringLiteral("覆盖"))}}),
                 QString());
    } else if (meanwhile == QLatin1String("open")) {
        window.documents().openFile(other);
        QCOMPARE(window.documents().documentPath(), other);
    } else {
        QCOMPARE(runAnswering([&] { window.documents().newHtml(); },
                              {{"question", press(QMessageBox::No)}}),
                 QString());
        held.release();
    }
    QTRY_VERIFY(!window.documents().isCheckingDisk());
    QCOMPARE(window.statusPanes()->passingNotice(), QString());
}

// Of two comparisons, only the later one tells its outcome.
void TestDiskChanges::newerComparisonWins()
{
    QTemporaryDir dir;
    const QString changed = dir.filePath(QStringLiteral("changed.html"));
    const QString kept = dir.filePath(QStringLiteral("kept.html"));
    writeBytes(changed, kOpened);
    writeBytes(kept, kOpened);
    const FileStamp changedStamp = lookAt(changed);
    actOn(changed, OtherWriter::Rewrites);

    DiskChangeCheck check;
    QList<DiskChange> told;
    connect(&check, &DiskChangeCheck::finished, this,
            [&told](const DiskChangeCheck::Outcome &outcome) { told << outcome.change; });
    HeldWorkers held;
    check.start(changed, changedStamp, std::nullopt);
    check.start(kept, lookAt(kept), std::nullopt);
    held.release();
    QTRY_VERIFY(!check.isBusy());
    QCOMPARE(told, QList<DiskChange>{DiskChange::None});
}

// Closing the window while its file is compared waits for nothing held and leaves no thread.
void TestDiskChanges::closingWhileComparing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, kOpened);
    auto window = std::make_unique<EditorWindow>();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->documents().openFile(path);
    actOn(path, OtherWriter::TouchesOnly);

    HeldWorkers held;
    const int before = threadCount();
    comeBack(*window);
    QVERIFY(window->documents().isCheckingDisk());
    QCOMPARE(threadCount(), before + 1);
    window.reset();
    QCOMPARE(threadCount(), before);
    held.release();
    QCoreApplication::processEvents();
}

QTEST_MAIN(TestDiskChanges)
#include "tst_disk_changes.moc"

// Before a save over the open file, the comparison runs behind the save's progress dialog; its
// 取消 cancels the save, and the file keeps its bytes and its time.
void TestDiskChanges::cancelWhileComparingBeforeSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, kOpened);
    EditorWindow window;
    window.documents().openFile(path);
    window.editor()->setText(kEdited);
    actOn(path, OtherWriter::TouchesOnly);
    const QDateTime touched = QFileInfo(path).lastModified();
    window.documents().setSaveProgressDelay(0);

    HeldWorkers held;
    ProgressSetup progress;
    bool saved = true;
    QCOMPARE(runAnswering([&] { saved = window.documents().saveFile(path); },
                          {{"progress", cancelNoting(&progress)}}),
             QString());
    QVERIFY(!saved);
    QCOMPARE(progress.title, QStringLiteral("保存"));
    QCOMPARE(progress.label, QStringLiteral("正在保存“page.html”……"));
    QCOMPARE(fileBytes(path), kOpened);
    QCOMPARE(QFileInfo(path).lastModified(), touched);
    QVERIFY(!window.editor()->isBusy());
}

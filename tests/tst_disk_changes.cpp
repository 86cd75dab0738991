#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "editor/SourceEditor.h"

#include <QDateTime>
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

    QEvent comingBack(QEvent::ActivationChange);
    QApplication::sendEvent(&window, &comingBack);
    QCOMPARE(window.statusPanes()->passingNotice(), notice);
    QCOMPARE(window.editor()->text(), QStringLiteral("<p>中</p>\r\n"));

    window.statusPanes()->showPassingNotice(QString());
    QApplication::sendEvent(&window, &comingBack);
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
    for (int round = 0; round < 2; ++round) {
        actOn(path, OtherWriter::TouchesOnly, fileBytes(path));
        QCOMPARE(window.documents().diskNotice(), QString());
        actOn(path, OtherWriter::Rewrites);
        QCOMPARE(window.documents().diskNotice(), QStringLiteral("文件已被其他程序修改"));
        writeBytes(path, bytes);
        // The editor saves its text; the file then holds the editor's bytes.
        window.documents().saveFile(path);
        QCOMPARE(fileBytes(path), bytes);
    }
}

QTEST_MAIN(TestDiskChanges)
#include "tst_disk_changes.moc"

#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "OrdinaryUser.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "app/StatusBar.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/MappedFileGuard.h"
#include "editor/SourceEditor.h"
#include "platform/ProcessSignals.h"
#include "text/GbkByteCount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace DialogDriver;
using namespace DocumentTestSupport;
using namespace TestSupport;

namespace {

constexpr QFileDevice::Permissions kEveryoneAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kEveryoneRead = QFileDevice::ReadOwner | QFileDevice::ReadOther;

// Where a file named in a test table lives: in the test's folder unless the name is a path.
QString pathIn(const QTemporaryDir &dir, const QString &name)
{
    return QDir::isAbsolutePath(name) ? name : dir.filePath(name);
}

// A file that cannot be opened, made in dir by its name: a folder, a pipe, a file only its
// owner (root) may write and nobody may read, one just over the size limit (sparse, so it
// takes no room); any other name gets the bytes, if any. The folder is open to everyone.
void makeUnopenable(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QVERIFY(QFile::setPermissions(dir.path(), kEveryoneAll));
    const QString path = pathIn(dir, name);
    if (name == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (name == QLatin1String("pipe")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    } else if (name == QLatin1String("secret.html")) {
        writeBytes(path, "<p>");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (name == QLatin1String("huge.html")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(kMaxDocumentFileSize + 1));
    } else if (!bytes.isEmpty()) {
        writeBytes(path, bytes);
    }
}

// While it lives, writes stop at a file-size limit of 4096 bytes when asked to, and the
// folder is open to everyone again at the end. The program ignores the signal the kernel
// sends at the limit, as it does from start-up (tests/file_size_limit.sh checks that of the
// real program), so the write comes up short instead.
class SmallFileLimit
{
public:
    SmallFileLimit(bool lowered, QString folder) : m_folder(std::move(folder))
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        ignoreWriteSignals();
        rlimit limit = m_old;
        limit.rlim_cur = 4096;
        m_ok = !lowered || setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~SmallFileLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        QFile::setPermissions(m_folder, kEveryoneAll);
    }
    SmallFileLimit(const SmallFileLimit &) = delete;
    SmallFileLimit &operator=(const SmallFileLimit &) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_folder;
    rlimit m_old{};
    bool m_ok = true;
};

// A 64 KB file system mounted on a folder while it lives, to fill up.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        m_mounted = mount("tmpfs", m_folder.constData(), "tmpfs", 0, "size=64k,mode=0777") == 0;
        if (!m_mounted)
            m_error = qt_error_string(errno);
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(m_folder.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};

} // namespace

class TestDocumentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void readFailures_data();
    void readFailures();
    void fileCutShortWhileRead();
    void gbkRoundTrip();
    void openThenSaveKeepsEveryByte();
    void failedSave_data();
    void failedSave();
    void savesInPlaceInClosedFolder_data();
    void savesInPlaceInClosedFolder();
    void unreadableOpen_data();
    void unreadableOpen();
    void emptyFileOpens();
};

void TestDocumentFiles::cleanup()
{
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestDocumentFiles::readFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<FileStatus>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "missing.html" << FileStatus::NotFound
                                  << qt_error_string(ENOENT);
    QTest::newRow("a folder") << "folder" << FileStatus::ReadError << QStringLiteral("directory");
    QTest::newRow("no permission")
        << "secret.html" << FileStatus::NoPermission << qt_error_string(EACCES);
    // Opening a pipe waits for a writer for ever; a device may never end.
    QTest::newRow("a pipe") << "pipe" << FileStatus::NotAFile << QStringLiteral("不是普通文件");
    QTest::newRow("a device") << "/dev/zero" << FileStatus::NotAFile
                              << QStringLiteral("不是普通文件");
    QTest::newRow("over the size limit")
        << "huge.html" << FileStatus::TooLarge << QStringLiteral("1024 MB");
}

void TestDocumentFiles::readFailures()
{
    QFETCH(QString, name);
    QFETCH(FileStatus, status);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    makeUnopenable(dir, name, {});

    const AsOrdinaryUser user;
    QVERIFY(user.permissionsCount());
    const DocumentBytes document = readDocumentBytes(pathIn(dir, name));
    QCOMPARE(document.result().status(), status);
    QVERIFY(document.bytes().isEmpty());
    const QString message = document.result().message(FileWork::Opening);
    QVERIFY2(message.contains(reason), qPrintable(message));
}

// Another program cutting a file short while it is read (mapped) must not end the program.
void TestDocumentFiles::fileCutShortWhileRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, QByteArray(256 * 1024, 'a'));
    const DocumentBytes document = readDocumentBytes(path);
    QVERIFY(document.ok());
    const QByteArrayView bytes = document.bytes();

    qsizetype read = 0;
    const auto readAll = [&] { read = std::count(bytes.begin(), bytes.end(), 'a'); };
    QVERIFY(readMappedFile(bytes, readAll));
    QCOMPARE(read, bytes.size());

    // Cut short mid-way: the read runs to its end, the lost bytes read as zeros, and the
    // work's result is marked to be thrown away.
    QVERIFY(QFile::resize(path, bytes.size() / 2));
    read = -1;
    QVERIFY(!readMappedFile(bytes, readAll));
    QCOMPARE(read, bytes.size() / 2);
    QCOMPARE(bytes.back(), '\0');
    // The guard is gone with the read: a later one of the whole file works again.
    QVERIFY(QFile::resize(path, bytes.size()));
    QVERIFY(readMappedFile(bytes, [&] { read = bytes.back(); }));
    QCOMPARE(read, 0);
}

void TestDocumentFiles::gbkRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    // Chinese as two-byte GBK, a character outside GBK as GB18030's four bytes, no BOM.
    const QString text = QStringLiteral("<p>中文</p>\r\n\U0001F600");
    const QByteArray bytes("<p>\xD6\xD0\xCE\xC4</p>\r\n\x94\x39\xFC\x36");
    EditorWindow window;
    window.editor()->setText(text);

    QCOMPARE(runAnswering(choose(window, "另存为..."), {{"save dialog", chooseFile(path)}}),
             QString());
    QCOMPARE(fileBytes(path), bytes);

    window.editor()->setText(kDraft);
    QCOMPARE(runAnswering(choose(window, "打开"), {{"question", press(QMessageBox::No)},
                                                   {"open dialog", chooseFile(path)}}),
             QString());
    QCOMPARE(window.editor()->text(), text);
}

void TestDocumentFiles::openThenSaveKeepsEveryByte()
{
    // A file may begin with GB18030's byte-order mark: it is no character of the text, and
    // it must come back on saving.
    QTemporaryDir dir;
    const QString opened = dir.filePath(QStringLiteral("marked.html"));
    const QString saved = dir.filePath(QStringLiteral("saved.html"));
    const QByteArray bytes("\x84\x31\x95\x33<p>\xD6\xD0</p>\r\n");
    writeBytes(opened, bytes);
    EditorWindow window;

    window.documents().openFile(opened);
    QCOMPARE(window.editor()->wholeText(), QStringLiteral("<p>中</p>\r\n"));
    window.documents().saveFile(saved);
    QCOMPARE(fileBytes(saved), bytes);
}

void TestDocumentFiles::failedSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("oldBytes"); // empty: no file there before
    QTest::addColumn<QString>("reason");      // what the message gives as the cause
    QTest::addColumn<int>("textSize");
    QTest::newRow("path under a regular file")
        << "file.txt/page.html" << QByteArray() << qt_error_string(ENOTDIR) << 100;
    QTest::newRow("missing folder")
        << "missing/page.html" << QByteArray() << qt_error_string(ENOENT) << 100;
    QTest::newRow("read-only folder, new file")
        << "readonly/page.html" << QByteArray() << QStringLiteral("不允许新建文件") << 100;
    QTest::newRow("read-only folder and file")
        << "readonly/locked.html" << QByteArray("old") << QStringLiteral("都不允许写入") << 100;
    QTest::newRow("read-only file")
        << "locked.html" << QByteArray("old page") << QStringLiteral("not writable") << 100;
    // Past the 4096-byte limit: once within a write buffer's size, once beyond it.
    QTest::newRow("file-size limit, 6000 bytes")
        << "page.html" << QByteArray("old page") << qt_error_string(EFBIG) << 6000;
    QTest::newRow("file-size limit, 100000 bytes")
        << "page.html" << QByteArray("old page") << qt_error_string(EFBIG) << 100000;
    QTest::newRow("full disk") << "full/page.html" << QByteArray("old page")
                               << qt_error_string(ENOSPC) << 200000;
}

void TestDocumentFiles::failedSave()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, oldBytes);
    QFETCH(QString, reason);
    QFETCH(int, textSize);

    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), kEveryoneAll));
    const QString path = dir.filePath(name);
    writeBytes(dir.filePath(QStringLiteral("file.txt")), "a regular file");
    const QString folder = QFileInfo(path).path();
    const bool ownFolder =
        name.startsWith(QLatin1String("readonly")) || name.startsWith(QLatin1String("full"));
    if (ownFolder)
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(folder).fileName()));
    std::optional<SmallDisk> disk;
    if (name.startsWith(QLatin1String("full"))) {
        disk.emplace(folder);
        if (!disk->mounted())
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs to fill up (%1); "
                                            "run where mounting is allowed to see this")
                                 .arg(disk->error())));
    }
    if (!oldBytes.isEmpty()) {
        writeBytes(path, oldBytes);
        // The user's own file.
        if (geteuid() == 0)
            QCOMPARE(chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    }
    if (QFileInfo(name).fileName() == QLatin1String("locked.html"))
        QVERIFY(QFile::setPermissions(path, kEveryoneRead));
    if (name.startsWith(QLatin1String("readonly")))
        QVERIFY(QFile::setPermissions(folder, kEveryoneRead | QFileDevice::ExeOwner |
                                                  QFileDevice::ExeOther));
    const QStringList entriesBefore =
        QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    // The text outgrows the file-size limit, so the write comes up short.
    const SmallFileLimit limit(reason == qt_error_string(EFBIG), folder);
    QVERIFY(limit.ok());

    EditorWindow window;
    const QString text = QString(textSize, u'x');
    window.editor()->setText(text);
    QList<ExpectedWindow> windows = {{"save dialog", chooseFile(path)}};
    if (!oldBytes.isEmpty())
        windows.append({"warning", press(QMessageBox::Yes)});
    QString message;
    windows.append({"error", noting(&message, press(QMessageBox::Ok))});

    {
        const AsOrdinaryUser user;
        QVERIFY(user.permissionsCount());
        QCOMPARE(runAnswering(choose(window, "保存"), windows), QString());
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(window.editor()->text(), text);
    if (oldBytes.isEmpty())
        QVERIFY(!QFile::exists(path));
    else
        QCOMPARE(fileBytes(path), oldBytes);
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entriesBefore);
}

void TestDocumentFiles::savesInPlaceInClosedFolder_data()
{
    QTest::addColumn<int>("textSize");
    QTest::addColumn<QString>("reason"); // empty: saved
    QTest::newRow("saved") << 300000 << QString();
    QTest::newRow("cut short by the file-size limit") << 100000 << qt_error_string(EFBIG);
}

// A page of the user's own in a folder the user may not write: no temporary file can stand
// beside it, so it is written in place; a write that fails says the page may be cut short.
void TestDocumentFiles::savesInPlaceInClosedFolder()
{
    QFETCH(int, textSize);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), kEveryoneAll));
    const QString folder = dir.filePath(QStringLiteral("site"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("site")));
    const QString path = folder + QStringLiteral("/page.html");
    writeBytes(path, "old page");
    if (geteuid() == 0)
        QCOMPARE(chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    QVERIFY(QFile::setPermissions(folder,
                                  kEveryoneRead | QFileDevice::ExeOwner | QFileDevice::ExeOther));
    struct stat before = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    const SmallFileLimit limit(!reason.isEmpty(), folder);
    QVERIFY(limit.ok());

    EditorWindow window;
    const QString text = QString(textSize, u'x');
    window.editor()->setText(text);
    QList<ExpectedWindow> windows = {{"save dialog", chooseFile(path)},
                                     {"warning", press(QMessageBox::Yes)}};
    QString message;
    if (!reason.isEmpty())
        windows.append({"error", noting(&message, press(QMessageBox::Ok))});
    {
        const AsOrdinaryUser user;
        QVERIFY(user.permissionsCount());
        QCOMPARE(runAnswering(choose(window, "保存"), windows), QString());
    }
    QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("page.html")});
    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(QFile::permissions(path), permissions);
    if (reason.isEmpty()) {
        QCOMPARE(fileBytes(path), text.toLatin1());
        QCOMPARE(window.documents().documentPath(), path);
        return;
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("可能已不完整")), qPrintable(message));
    QCOMPARE(window.editor()->text(), text);
}

void TestDocumentFiles::unreadableOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("checkedByDialog"); // false: the dialog cannot see the problem
    QTest::newRow("binary file") << "picture.html" << QByteArray("GIF89a\x01\0\x01\0", 10) << true;
    QTest::newRow("missing file") << "gone.html" << QByteArray() << false;
    QTest::newRow("a folder") << "folder" << QByteArray() << false;
    QTest::newRow("no permission") << "secret.html" << QByteArray() << false;
    QTest::newRow("a pipe") << "pipe" << QByteArray() << false;
    QTest::newRow("a device") << "/dev/zero" << QByteArray() << false;
    QTest::newRow("over the size limit") << "huge.html" << QByteArray() << true;
}

void TestDocumentFiles::unreadableOpen()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, checkedByDialog);

    QTemporaryDir dir;
    const QString path = pathIn(dir, name);
    makeUnopenable(dir, name, bytes);

    EditorWindow window;
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);
    editor->setSelection(0, 3, 1, 2);
    const Selection selection = selectionOf(editor);

    QString message;
    {
        const AsOrdinaryUser user;
        QVERIFY(user.permissionsCount());
        QCOMPARE(runAnswering(
                     choose(window, "打开"),
                     {{"question", press(QMessageBox::No)},
                      {"open dialog", checkedByDialog ? chooseFile(path) : confirmUnchecked(path)},
                      {"error", noting(&message, press(QMessageBox::Ok))}}),
                 QString());
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QCOMPARE(editor->text(), kDraft);
    QCOMPARE(selectionOf(editor), selection);
}

void TestDocumentFiles::emptyFileOpens()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.html"));
    writeBytes(path, {});
    EditorWindow window;
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);

    QCOMPARE(runAnswering(choose(window, "打开"), {{"question", press(QMessageBox::No)},
                                                   {"open dialog", chooseFile(path)}}),
             QString());
    QCOMPARE(editor->text(), QString());
    QCOMPARE(window.statusPanes()->paneText(7), formatKilobytes(0));
    QCOMPARE(window.ModifiedFlag(), 1);
    // Opening is no edit: there is nothing to undo.
    QVERIFY(!editor->isUndoAvailable());
}

QTEST_MAIN(TestDocumentFiles)
#include "tst_document_files.moc"

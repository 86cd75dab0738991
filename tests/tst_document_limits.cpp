#include "DialogDriver.h"
#include "DocumentTestSupport.h"
#include "TestSupport.h"

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/SourceEditor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace DialogDriver;
using namespace DocumentTestSupport;
using namespace TestSupport;

// Seams of this test program. While armed, every allocation through operator new of at least
// g_failAllocationsFrom bytes fails, as it does when memory runs out, and fsync fails with an
// input/output error, as it does when the disk refuses the bytes it was given. operator new
// and delete go to malloc and free, so the sanitizers see every block as a malloc'd one.
namespace {
std::atomic<std::size_t> g_failAllocationsFrom{0}; // 0: no allocation fails
std::atomic<bool> g_failSync{false};

void *allocate(std::size_t size)
{
    const std::size_t failFrom = g_failAllocationsFrom.load(std::memory_order_relaxed);
    if (failFrom != 0 && size >= failFrom)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void *allocateOrThrow(std::size_t size)
{
    if (void *block = allocate(size))
        return block;
    throw std::bad_alloc();
}
} // namespace

void *operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void *operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}
void operator delete(void *block) noexcept
{
    std::free(block);
}
void operator delete[](void *block) noexcept
{
    std::free(block);
}
void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void *block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}
void operator delete[](void *block, const std::nothrow_t &) noexcept
{
    std::free(block);
}

extern "C" int fsync(int fd)
{
    if (g_failSync) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

constexpr std::size_t kMegabyte = std::size_t(1) << 20;

// Arms a seam while it lives.
class FailingAllocations
{
public:
    explicit FailingAllocations(std::size_t from) { g_failAllocationsFrom = from; }
    ~FailingAllocations() { g_failAllocationsFrom = 0; }
    FailingAllocations(const FailingAllocations &) = delete;
    FailingAllocations &operator=(const FailingAllocations &) = delete;
};

class FailingSync
{
public:
    FailingSync() { g_failSync = true; }
    ~FailingSync() { g_failSync = false; }
    FailingSync(const FailingSync &) = delete;
    FailingSync &operator=(const FailingSync &) = delete;
};

// The sanitizers keep freed blocks (AddressSanitizer's quarantine) and shadow what is in use.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr qint64 kPeakFactor = 4;
#else
constexpr qint64 kPeakFactor = 2;
#endif

#if defined(__SANITIZE_ADDRESS__)
// Allocations made while it lives are not reported as leaks.
struct LeaksIgnored
{
    LeaksIgnored() { __lsan_disable(); }
    ~LeaksIgnored() { __lsan_enable(); }
    LeaksIgnored(const LeaksIgnored &) = delete;
    LeaksIgnored &operator=(const LeaksIgnored &) = delete;
};
#else
struct LeaksIgnored
{
};
#endif

// A figure of /proc/self/status in bytes ("VmHWM:" the most memory this process has held
// since the last reset, "VmRSS:" what it holds now), or -1.
qint64 memoryFigure(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix(key);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').constFirst().toLongLong() * 1024;
    return -1;
}

// Starts a new peak at what the process holds now.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// /proc/self/pagemap: the system says it is empty, and reading it goes on for as long as the
// address space (hundreds of gigabytes).
const QString kEndlessFile = QStringLiteral("/proc/self/pagemap");

} // namespace

class TestDocumentLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void endlessFileRefusedAtLimit();
    void cancelStopsRead();
    void procFileOpensAsText_data();
    void procFileOpensAsText();
    void openWithoutMemory();
    void failedSaveKeepsFile_data();
    void failedSaveKeepsFile();
};

void TestDocumentLimits::cleanup()
{
    QTRY_COMPARE(visibleTopLevels().size(), 0);
}

void TestDocumentLimits::endlessFileRefusedAtLimit()
{
    constexpr qint64 kLimit = qint64(16) << 20;
    QVERIFY(QFileInfo(kEndlessFile).isFile());
    QCOMPARE(QFileInfo(kEndlessFile).size(), 0);
    if (!resetPeakMemory())
        QSKIP("this system cannot reset the peak memory of a process (/proc/self/clear_refs)");
    const qint64 before = memoryFigure("VmRSS:");

    const DocumentBytes document = readDocumentBytes(kEndlessFile, {kLimit});
    QCOMPARE(document.result().status(), FileStatus::TooLarge);
    QVERIFY(document.bytes().isEmpty());
    const QString message = document.result().message(FileWork::Opening);
    QVERIFY2(message.contains(QStringLiteral("上限 16 MB")), qPrintable(message));
    // The limit's worth of bytes and a piece of room to spare, not the endless file.
    const qint64 grown = memoryFigure("VmHWM:") - before;
    QVERIFY2(grown < kPeakFactor * kLimit, qPrintable(QString::number(grown)));
}

void TestDocumentLimits::cancelStopsRead()
{
    // Cancel comes after three pieces: the read stops there, well before the limit.
    int asked = 0;
    const DocumentBytes document =
        readDocumentBytes(kEndlessFile, {kMaxDocumentFileSize, [&asked] { return ++asked > 3; }});
    QCOMPARE(document.result().status(), FileStatus::Cancelled);
    QVERIFY(document.result().message(FileWork::Opening).isEmpty());
    QVERIFY(document.bytes().isEmpty());
    QCOMPARE(asked, 4);
}

void TestDocumentLimits::procFileOpensAsText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("start"); // what the text begins with
    QTest::newRow("/proc/self/status") << "/proc/self/status"
                                       << "Name:\t";
    QTest::newRow("/proc/cpuinfo") << "/proc/cpuinfo"
                                   << "processor\t: 0";
    QTest::newRow("a link to /proc/self/status") << "status-link"
                                                 << "Name:\t";
}

void TestDocumentLimits::procFileOpensAsText()
{
    QFETCH(QString, path);
    QFETCH(QString, start);
    QTemporaryDir dir;
    if (!QDir::isAbsolutePath(path)) {
        QVERIFY(QFile::link(QStringLiteral("/proc/self/status"), dir.filePath(path)));
        path = dir.filePath(path);
    }
    QCOMPARE(QFileInfo(path).size(), 0);
    EditorWindow window;
    window.editor()->setText(kDraft);

    QCOMPARE(runAnswering([&] { window.documents().openFile(path); }, {}), QString());
    const QString text = window.editor()->text();
    QVERIFY2(text.startsWith(start), qPrintable(text.left(80)));
    QVERIFY(text.endsWith(u'\n'));
}

// The document's text is made on the window's thread for the worker to fill: without memory
// for it, the open fails with a message and the editor keeps what it shows.
void TestDocumentLimits::openWithoutMemory()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    writeBytes(path, gbkPage(4 * kMegabyte));
    EditorWindow window;
    SourceEditor *editor = window.editor();
    editor->setText(kDraft);
    editor->setSelection(0, 3, 1, 2);
    const Selection selection = selectionOf(editor);

    QString message;
    {
        // QScintilla loses the parts of a document it could not finish making: not ours to free.
        const LeaksIgnored ignored{};
        const FailingAllocations failing(kMegabyte);
        QCOMPARE(runAnswering([&] { window.documents().openFile(path); },
                              {{"error", noting(&message, press(QMessageBox::Ok))}}),
                 QString());
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("内存不足")), qPrintable(message));
    QCOMPARE(editor->text(), kDraft);
    QCOMPARE(selectionOf(editor), selection);

    // With memory back, the same file opens; its progress shows when the machine is slow.
    QCOMPARE(runAnswering([&] { window.documents().openFile(path); },
                          {{"progress", [](QWidget *) {}, true, true}}),
             QString());
    QCOMPARE(encodeDocument(editor->text()), gbkPage(4 * kMegabyte));
}

void TestDocumentLimits::failedSaveKeepsFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // what the message gives as the cause
    // The worker makes room for a copy of the text first: that fails.
    QTest::newRow("out of memory") << "memory" << QStringLiteral("内存不足");
    QTest::newRow("the disk refuses the bytes") << "sync" << qt_error_string(EIO);
}

void TestDocumentLimits::failedSaveKeepsFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QByteArray oldBytes("old page");
    writeBytes(path, oldBytes);
    const QStringList entriesBefore =
        QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    EditorWindow window;
    const QString text = QString(200000, u'x');
    window.editor()->setText(text);

    QString message;
    {
        std::optional<FailingAllocations> memory;
        std::optional<FailingSync> sync;
        if (fault == QLatin1String("memory"))
            memory.emplace(kMegabyte);
        else
            sync.emplace();
        QCOMPARE(runAnswering([&] { window.documents().saveFile(path); },
                              {{"error", noting(&message, press(QMessageBox::Ok))}}),
                 QString());
    }
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(window.editor()->text(), text);
    QCOMPARE(fileBytes(path), oldBytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), entriesBefore);

    // Without the fault the same save goes through.
    QCOMPARE(runAnswering([&] { window.documents().saveFile(path); }, {}), QString());
    QCOMPARE(fileBytes(path), text.toLatin1());
}

QTEST_MAIN(TestDocumentLimits)
#include "tst_document_limits.moc"

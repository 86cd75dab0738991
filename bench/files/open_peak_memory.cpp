// Peak memory of a process that opens a generated 50 MB page through the Open command's own
// code. Run without arguments it writes the page and measures a fresh copy of itself, so
// the writing does not count.
#include "bench/GeneratedPage.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr qsizetype kPageBytes = qsizetype(50) << 20;
constexpr int kKilobyte = 1024;

// The process's peak resident memory in bytes (VmHWM).
qint64 peakMemory()
{
    // Read from the Linux status file of this process; where it cannot be opened the result is -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The kernel gives VmHWM in kB; the multiline option lets ^ match at each line's start.
    const QRegularExpression line(QStringLiteral("^VmHWM:\\s+(\\d+) kB"),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    // For example "VmHWM: 2048 kB" gives 2048 * 1024 = 2,097,152 bytes; -1 when no such line is
    // found.
    return match.hasMatch() ? match.captured(1).toLongLong() * kKilobyte : -1;
}

int measure(const QString &path)
{
    EditorWindow window;
    window.show();
    QApplication::processEvents();
    // VmHWM only ever grows, so this is the peak of starting up and showing the window, and the
    // later figure includes it.
    const qint64 before = peakMemory();
    window.documents().openFile(path);
    // The repaint and event pass make the memory for laying out and painting the text count.
    window.editor()->viewport()->repaint();
    QApplication::processEvents();
    const qint64 size = QFileInfo(path).size();
    const qint64 peak = peakMemory();
    std::printf("file: %lld bytes\nopened: %s\npeak before opening: %lld MB\n"
                "peak after opening: %lld MB (%.2f times the file)\n",
                static_cast<long long>(size), window.editor()->length() > 0 ? "yes" : "no",
                static_cast<long long>(before >> 20), static_cast<long long>(peak >> 20),
                static_cast<double>(peak) / static_cast<double>(size));
    // Status 1 when the editor is still empty, which the parent passes on as its own exit code.
    return window.editor()->length() > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // With a path, this is the fresh copy: it only opens and measures.
    if (argc > 1)
        return measure(QString::fromLocal8Bit(argv[1]));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.html"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(encodeDocument(generatedPage(kPageBytes))) < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    // The child writes straight to this process's output, and the temporary folder outlives it
    // because the wait has no time limit.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {path});
    child.waitForFinished(-1);
    return child.exitCode();
}

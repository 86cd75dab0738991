// Open and Save of generated pages from 100 KB to 50 MB, as GBK and as UTF-8, through the File
// commands' own code once the file is chosen. Open counts until the window has painted the new
// text, and notes how long the window's events waited at most meanwhile; saveBlocking notes
// the same while a page is saved, comebackBlocking while the window, coming back to the front,
// compares the open file with its stamp after another program touched it (same bytes, new
// time: read whole).
#include "bench/EditorBench.h"
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/SourceEditor.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <utility>

namespace {

// One file per document size and encoding, written once.
QTemporaryDir folder;
std::map<std::pair<qsizetype, Encoding>, QString> pageFiles;

const QString &pageFile(qsizetype gbkBytes, Encoding encoding)
{
    QString &path = pageFiles[{gbkBytes, encoding}];
    if (path.isEmpty()) {
        path = folder.filePath(
            QStringLiteral("page-%1-%2.html").arg(gbkBytes).arg(static_cast<int>(encoding)));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(encodeDocument(generatedPage(gbkBytes), {encoding, false})) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

void openPage(benchmark::State &state, Encoding encoding)
{
    measureOpen(state, pageFile(state.range(0), encoding));
}

void savePage(benchmark::State &state, Encoding encoding)
{
    EditorWindow window;
    window.documents().openFile(pageFile(state.range(0), encoding));
    const QString target = folder.filePath(QStringLiteral("saved.html"));
    for (auto _ : state) {
        if (!window.documents().saveFile(target))
            state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(target).size());
}

// The longest time the window's events wait while a page is saved (see LongestPause); the
// largest figure of all iterations is reported.
void saveBlocking(benchmark::State &state)
{
    EditorWindow window;
    window.show();
    window.documents().openFile(pageFile(state.range(0), Encoding::Gbk));
    window.editor()->viewport()->repaint();
    QApplication::processEvents();
    const QString target = folder.filePath(QStringLiteral("saved.html"));

    LongestPause pause;
    for (auto _ : state) {
        pause.start();
        if (!window.documents().saveFile(target))
            state.SkipWithError("the save failed");
        pause.stop();
    }
    state.counters["longest_block_ms"] = pause.longestMs();
    state.SetBytesProcessed(state.iterations() * QFile(target).size());
}

// A page of the given size made of the generated 50 MB page repeated, written once.
const QString &repeatedPageFile(qint64 bytes)
{
    static std::map<qint64, QString> repeatedFiles;
    QString &path = repeatedFiles[bytes];
    if (path.isEmpty()) {
        path = folder.filePath(QStringLiteral("repeated-%1.html").arg(bytes));
        const QByteArray piece = encodeDocument(generatedPage(50 << 20), {Encoding::Gbk, false});
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        for (qint64 written = 0; written < bytes; written += piece.size())
            if (file.write(piece.first(std::min<qint64>(piece.size(), bytes - written))) < 0)
                qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// The longest wait of the window's events, as in saveBlocking, from the comparison the window
// starts when it becomes active until that is over; compare_ms is how long it took.
void comebackBlocking(benchmark::State &state)
{
    const QString &path = repeatedPageFile(state.range(0));
    EditorWindow window;
    window.show();
    window.documents().openFile(path);
    QApplication::processEvents();

    LongestPause pause;
    QElapsedTimer clock;
    qint64 comparingNs = 0;
    QDateTime touched = QFileInfo(path).lastModified();
    for (auto _ : state) {
        state.PauseTiming();
        touched = touched.addSecs(1);
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(touched, QFileDevice::FileModificationTime))
            state.SkipWithError("cannot touch the page");
        file.close();
        state.ResumeTiming();
        pause.start();
        clock.start();
        window.documents().checkDisk();
        while (window.documents().isCheckingDisk())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        pause.stop();
        comparingNs += clock.nsecsElapsed();
    }
    state.counters["longest_block_ms"] = pause.longestMs();
    state.counters["compare_ms"] =
        static_cast<double>(comparingNs) / 1e6 / static_cast<double>(state.iterations());
}

void open(benchmark::State &state)
{
    openPage(state, Encoding::Gbk);
}

void openUtf8(benchmark::State &state)
{
    openPage(state, Encoding::Utf8);
}

void save(benchmark::State &state)
{
    savePage(state, Encoding::Gbk);
}

void saveUtf8(benchmark::State &state)
{
    savePage(state, Encoding::Utf8);
}

void documentSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("bytes")->Arg(100 << 10)->Arg(5 << 20)->Arg(50 << 20);
    // Open works on two threads: the CPU column counts both, and stays near what the wall
    // clock shows on a machine nobody else is using.
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

} // namespace

BENCHMARK(open)->Apply(documentSizes);
BENCHMARK(openUtf8)->Apply(documentSizes);
BENCHMARK(save)->Apply(documentSizes);
BENCHMARK(saveUtf8)->Apply(documentSizes);
BENCHMARK(saveBlocking)
    ->ArgName("bytes")
    ->Arg(50 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(comebackBlocking)
    ->ArgName("bytes")
    ->Arg(50 << 20)
    ->Arg(1000 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv);
}

// Open and Save of generated pages from 100 KB to 50 MB, as GBK and as UTF-8, through the File
// commands' own code once the file is chosen. Open counts until the window has painted the new
// text, and notes how long the window's events waited at most meanwhile; saveBlocking notes
// the same while a page is saved.
#include "bench/EditorBench.h"
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/SourceEditor.h"

#include <QApplication>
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

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv);
}

// Open and Save of generated pages from 100 KB to 50 MB, through the File commands' own code
// once the file is chosen. Open counts until the window has painted the new text.
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// One file per document size, written once.
QTemporaryDir folder;
std::map<qsizetype, QString> pageFiles;

const QString &pageFile(qsizetype gbkBytes)
{
    QString &path = pageFiles[gbkBytes];
    if (path.isEmpty()) {
        path = folder.filePath(QStringLiteral("page-%1.html").arg(gbkBytes));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(encodeDocument(generatedPage(gbkBytes))) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

void open(benchmark::State &state)
{
    const QString &path = pageFile(state.range(0));
    EditorWindow window;
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.documents().openFile(path);
        window.editor()->viewport()->repaint();
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
    state.counters["highlighted"] = window.editor()->isHighlighted();
}

void save(benchmark::State &state)
{
    EditorWindow window;
    window.documents().openFile(pageFile(state.range(0)));
    const QString target = folder.filePath(QStringLiteral("saved.html"));
    for (auto _ : state) {
        if (!window.documents().saveFile(target))
            state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(state.iterations() * QFile(target).size());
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
BENCHMARK(save)->Apply(documentSizes);

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv);
}

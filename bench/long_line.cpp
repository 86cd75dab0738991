// A page minified onto one line of about 5 MB: opening it through the Open command's own code
// until the window has painted it, and one keystroke on that line, status bar refresh and
// repaint included: the editor's repaint alone, and the whole frame the window shows after
// the key (status panes included), as the event loop paints it. bench/long_line_window.sh
// times the same in the real program under X.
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
#include <memory>

namespace {

QTemporaryDir folder;
std::map<qsizetype, QString> pageFiles;

const QString &pageFile(qsizetype gbkBytes)
{
    QString &path = pageFiles[gbkBytes];
    if (path.isEmpty()) {
        path = folder.filePath(QStringLiteral("one-line-%1.html").arg(gbkBytes));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(encodeDocument(generatedOneLinePage(gbkBytes))) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// One shown window per page size with the page opened, shared by the keystroke benchmarks;
// closed before the application goes.
std::map<qsizetype, std::unique_ptr<EditorWindow>> windows;

EditorWindow &windowWith(qsizetype gbkBytes)
{
    auto &window = windows[gbkBytes];
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->show();
        window->documents().openFile(pageFile(gbkBytes));
        QApplication::processEvents();
    }
    return *window;
}

void open(benchmark::State &state)
{
    measureOpen(state, pageFile(state.range(0)));
}

void keystroke(benchmark::State &state, Where where)
{
    SourceEditor &editor = *windowWith(state.range(0)).editor();
    measureKeystrokes(state, editor, where);
    state.counters["highlighted"] = editor.isHighlighted();
}

void keystrokeInWindow(benchmark::State &state, Where where)
{
    measureKeystrokesInWindow(state, windowWith(state.range(0)), where);
}

void lineSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("bytes")->Arg(100 << 10)->Arg(1 << 20)->Arg(5 << 20);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(open)->Apply(lineSizes)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(keystroke, start, Where::Start)->Apply(lineSizes);
BENCHMARK_CAPTURE(keystroke, middle, Where::Middle)->Apply(lineSizes);
BENCHMARK_CAPTURE(keystroke, end, Where::End)->Apply(lineSizes);
BENCHMARK_CAPTURE(keystrokeInWindow, start, Where::Start)->Apply(lineSizes);
BENCHMARK_CAPTURE(keystrokeInWindow, end, Where::End)->Apply(lineSizes);

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv, [] { windows.clear(); });
}

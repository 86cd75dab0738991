// A page minified onto one line of about 5 MB: opening it through the Open command's own code
// until the window has painted it, and one keystroke on that line, status bar refresh and
// repaint included: the editor's repaint alone, and the whole frame the window shows after
// the key (status panes included), as the event loop paints it. bench/long_line_window.sh
// times the same in the real program under X.
// Beside it, the whole frame of a keystroke inside one big block of a page opened the same
// way: a 5 MB script (and one commented out whole), a 5 MB style sheet and a 19 MB attribute
// value on lines of ordinary length (highlighted), and a 5 MB data: address of base64 text on
// one line (not).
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
#include <utility>

namespace {

enum class Page { OneLine, Script, CommentedScript, Style, Attribute, DataAddress };

QString pageText(Page page, qsizetype gbkBytes)
{
    switch (page) {
    case Page::OneLine:
        break;
    case Page::Script:
        return generatedScriptPage(gbkBytes);
    case Page::CommentedScript:
        return generatedScriptPage(gbkBytes, true);
    case Page::Style:
        return generatedStylePage(gbkBytes);
    case Page::Attribute:
        return generatedAttributePage(gbkBytes);
    case Page::DataAddress:
        return generatedDataAddressPage(gbkBytes);
    }
    return generatedOneLinePage(gbkBytes);
}

QTemporaryDir folder;
std::map<std::pair<Page, qsizetype>, QString> pageFiles;

const QString &pageFile(Page page, qsizetype gbkBytes)
{
    QString &path = pageFiles[{page, gbkBytes}];
    if (path.isEmpty()) {
        path = folder.filePath(QStringLiteral("page-%1-%2.html").arg(int(page)).arg(gbkBytes));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(encodeDocument(pageText(page, gbkBytes))) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// One shown window per page with the page opened, shared by the keystroke benchmarks; closed
// before the application goes.
std::map<std::pair<Page, qsizetype>, std::unique_ptr<EditorWindow>> windows;

EditorWindow &windowWith(Page page, qsizetype gbkBytes)
{
    auto &window = windows[{page, gbkBytes}];
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->show();
        window->documents().openFile(pageFile(page, gbkBytes));
        QApplication::processEvents();
    }
    return *window;
}

void open(benchmark::State &state)
{
    measureOpen(state, pageFile(Page::OneLine, state.range(0)));
}

void keystroke(benchmark::State &state, Where where)
{
    SourceEditor &editor = *windowWith(Page::OneLine, state.range(0)).editor();
    measureKeystrokes(state, editor, where);
    state.counters["highlighted"] = editor.isHighlighted();
}

void keystrokeInWindow(benchmark::State &state, Where where)
{
    measureKeystrokesInWindow(state, windowWith(Page::OneLine, state.range(0)), where);
}

// The block fills the page: its middle is the page's.
void keystrokeInBlock(benchmark::State &state, Page page, Where where)
{
    EditorWindow &window = windowWith(page, state.range(0));
    measureKeystrokesInWindow(state, window, where);
    state.counters["highlighted"] = window.editor()->isHighlighted();
}

void blockOf(benchmark::internal::Benchmark *benchmark, qsizetype bytes)
{
    benchmark->ArgName("bytes")->Arg(bytes);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

void fiveMegabytes(benchmark::internal::Benchmark *benchmark)
{
    blockOf(benchmark, 5 << 20);
}

void nineteenMegabytes(benchmark::internal::Benchmark *benchmark)
{
    blockOf(benchmark, 19 << 20);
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
BENCHMARK_CAPTURE(keystrokeInBlock, script, Page::Script, Where::Middle)->Apply(fiveMegabytes);
BENCHMARK_CAPTURE(keystrokeInBlock, commentedScript, Page::CommentedScript, Where::Middle)
    ->Apply(fiveMegabytes);
BENCHMARK_CAPTURE(keystrokeInBlock, style, Page::Style, Where::Middle)->Apply(fiveMegabytes);
BENCHMARK_CAPTURE(keystrokeInBlock, attribute, Page::Attribute, Where::Middle)
    ->Apply(nineteenMegabytes);
BENCHMARK_CAPTURE(keystrokeInBlock, dataAddressStart, Page::DataAddress, Where::Start)
    ->Apply(fiveMegabytes);
BENCHMARK_CAPTURE(keystrokeInBlock, dataAddressMiddle, Page::DataAddress, Where::Middle)
    ->Apply(fiveMegabytes);

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv, [] { windows.clear(); });
}

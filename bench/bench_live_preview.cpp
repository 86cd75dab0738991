// What a keystroke costs with the live preview open against closed, in one run, on a 100 KB
// page and on a 5 MB page minified onto one line: typing (the preview waits for a pause) and
// typing while the preview takes the text after every key (the copy of the text on the window's
// thread; the encoding and the page's loading run elsewhere). Run under X (xvfb-run): the web
// engine draws through OpenGL.
#include "bench/EditorBench.h"
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"
#include "webpreview/LivePreview.h"

#include <map>
#include <memory>

namespace {

enum class Page { Lines, OneLine };
enum class Preview { Closed, Open, ReloadEachKey };

std::map<Page, std::unique_ptr<EditorWindow>> windows;

EditorWindow &windowWith(Page page)
{
    auto &window = windows[page];
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->editor()->setText(page == Page::Lines ? generatedPage(100 << 10)
                                                      : generatedOneLinePage(5 << 20));
        window->show();
        showFrame();
    }
    return *window;
}

void keystroke(benchmark::State &state, Page page, Preview preview)
{
    EditorWindow &window = windowWith(page);
    LivePreview &live = window.livePreview();
    if (preview != Preview::Closed && !live.window()) {
        live.show();
        if (!live.window()) {
            state.SkipWithError("the preview did not open");
            return;
        }
    }
    SourceEditor &editor = *window.editor();
    const long position = caretPosition(editor, Where::Middle);
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, position);
    showFrame();
    long typed = 0;
    for (auto _ : state) {
        typeKey(editor);
        if (preview == Preview::ReloadEachKey)
            live.reloadNow();
        showFrame();
        ++typed;
    }
    editor.SendScintilla(SourceEditor::SCI_DELETERANGE, position, typed);
    editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
    showFrame();
}

void rows(benchmark::internal::Benchmark *benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
}

} // namespace

BENCHMARK_CAPTURE(keystroke, page100KB_closed, Page::Lines, Preview::Closed)->Apply(rows);
BENCHMARK_CAPTURE(keystroke, oneLine5MB_closed, Page::OneLine, Preview::Closed)->Apply(rows);
BENCHMARK_CAPTURE(keystroke, page100KB_open, Page::Lines, Preview::Open)->Apply(rows);
BENCHMARK_CAPTURE(keystroke, oneLine5MB_open, Page::OneLine, Preview::Open)->Apply(rows);
BENCHMARK_CAPTURE(keystroke, page100KB_reloadEachKey, Page::Lines, Preview::ReloadEachKey)
    ->Apply(rows);
BENCHMARK_CAPTURE(keystroke, oneLine5MB_reloadEachKey, Page::OneLine, Preview::ReloadEachKey)
    ->Apply(rows);

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv, [] { windows.clear(); });
}

// The matching-tag marks where they cost most: the caret in a tag name in the middle of a
// 50 MB page and of a page minified onto one line of 5 MB, so every update searches its full
// reach either way. A keystroke in a tag name (the typed letter breaks the pair, so the search
// runs to its bound) and a caret move into a tag name, each with its repaint.
#include "bench/EditorBench.h"
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"

#include <QApplication>

#include <map>
#include <memory>

namespace {

std::map<std::pair<qsizetype, bool>, std::unique_ptr<EditorWindow>> windows;

EditorWindow &windowWith(qsizetype gbkBytes, bool oneLine)
{
    auto &window = windows[{gbkBytes, oneLine}];
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->editor()->setText(oneLine ? generatedOneLinePage(gbkBytes)
                                          : generatedPage(gbkBytes));
        window->show();
        QApplication::processEvents();
    }
    return *window;
}

// Just after the "<t" of the first tag from the middle on: inside its name.
long tagNameNearMiddle(SourceEditor &editor)
{
    const QByteArrayView text = editor.utf8Text();
    const qsizetype open = text.indexOf("<t", text.size() / 2);
    if (open < 0)
        qFatal("no tag in the page");
    return static_cast<long>(open + 2);
}

void keystrokeInTagName(benchmark::State &state)
{
    SourceEditor &editor = *windowWith(state.range(0), state.range(1)).editor();
    const long position = tagNameNearMiddle(editor);
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, position);
    editor.viewport()->repaint();
    for (auto _ : state) {
        typeKey(editor);
        editor.viewport()->repaint();
        // The letter goes again untimed, so every keystroke meets the same tag.
        state.PauseTiming();
        editor.SendScintilla(SourceEditor::SCI_DELETERANGE, position, 1L);
        editor.viewport()->repaint();
        state.ResumeTiming();
    }
    editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
}

// Two moves per iteration: into the tag name and back out into the text before the tag.
void caretIntoTagName(benchmark::State &state)
{
    SourceEditor &editor = *windowWith(state.range(0), state.range(1)).editor();
    const long inName = tagNameNearMiddle(editor);
    for (auto _ : state) {
        editor.SendScintilla(SourceEditor::SCI_GOTOPOS, inName);
        editor.viewport()->repaint();
        editor.SendScintilla(SourceEditor::SCI_GOTOPOS, inName - 2);
        editor.viewport()->repaint();
    }
}

void pages(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"bytes", "oneLine"})->Args({50 << 20, 0})->Args({5 << 20, 1});
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(keystrokeInTagName)->Apply(pages);
BENCHMARK(caretIntoTagName)->Apply(pages);

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv, [] { windows.clear(); });
}

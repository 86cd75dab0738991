// The matching-tag marks where they cost most: the caret in a tag name in the middle of a
// 50 MB page, and in a page minified onto one line of 5 MB (opened as the Open command does,
// so without highlighting). The typed letter breaks the tag's pair, so every search runs to
// its bound. Each keystroke and caret move is timed with its repaint, once in a tag name and
// once in the text just before the tag, which searches nothing; the scan alone is timed too.
#include "bench/EditorBench.h"
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "checking/TagMatch.h"
#include "document/DocumentController.h"
#include "editor/DocumentFile.h"
#include "editor/SourceEditor.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>

namespace {

QTemporaryDir folder;
std::map<bool, std::unique_ptr<EditorWindow>> windows;

// The 50 MB page set as text (highlighted, as the keystroke benchmarks have it), or the 5 MB
// one-line page opened from a file.
EditorWindow &windowWith(bool oneLine)
{
    auto &window = windows[oneLine];
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->show();
        if (oneLine) {
            const QString path = folder.filePath(QStringLiteral("one-line.html"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(encodeDocument(generatedOneLinePage(5 << 20))) < 0)
                qFatal("cannot write %s", qPrintable(path));
            file.close();
            window->documents().openFile(path);
        } else {
            window->editor()->setText(generatedPage(50 << 20));
        }
        QApplication::processEvents();
    }
    return *window;
}

// Just after the "<t" of the first tag from the middle on: inside its name; or one byte
// before the '<', in the text.
long placeNearMiddle(SourceEditor &editor, bool inName)
{
    const QByteArrayView text = editor.utf8Text();
    const qsizetype open = text.indexOf("<t", text.size() / 2);
    if (open < 1)
        qFatal("no tag in the page");
    return static_cast<long>(inName ? open + 2 : open - 1);
}

void keystroke(benchmark::State &state)
{
    SourceEditor &editor = *windowWith(state.range(0)).editor();
    const long position = placeNearMiddle(editor, state.range(1));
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
    state.counters["highlighted"] = editor.isHighlighted();
}

// A move to the place and one away from it, each with its repaint.
void caretMove(benchmark::State &state)
{
    SourceEditor &editor = *windowWith(state.range(0)).editor();
    const long place = placeNearMiddle(editor, state.range(1));
    for (auto _ : state) {
        editor.SendScintilla(SourceEditor::SCI_GOTOPOS, place);
        editor.viewport()->repaint();
        editor.SendScintilla(SourceEditor::SCI_GOTOPOS, place - 4);
        editor.viewport()->repaint();
    }
}

// The search alone over its whole reach and its lead-in, as a caret move into the name runs it.
void search(benchmark::State &state)
{
    SourceEditor &editor = *windowWith(state.range(0)).editor();
    const long caret = placeNearMiddle(editor, true);
    const QByteArrayView text = editor.utf8Text();
    const qsizetype searchFrom = std::max<qsizetype>(0, caret - kTagSearchReach);
    const qsizetype from = std::max<qsizetype>(0, searchFrom - kTagLeadIn);
    const qsizetype to = std::min<qsizetype>(text.size(), caret + kTagSearchReach);
    const TextWindow window{text.sliced(from, to - from), from, text.size(), searchFrom - from};
    for (auto _ : state)
        benchmark::DoNotOptimize(matchTagAt(window, caret));
}

void pages(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgNames({"oneLine", "inName"});
    benchmark->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

} // namespace

BENCHMARK(keystroke)->Apply(pages);
BENCHMARK(caretMove)->Apply(pages);
BENCHMARK(search)->ArgName("oneLine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv, [] { windows.clear(); });
}

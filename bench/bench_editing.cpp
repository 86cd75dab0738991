// Typing in documents from 100 KB to 50 MB: what one keystroke costs, status bar refresh and
// repaint included, and what the status bar refresh costs. Caret moves on a page of one long
// line: what the caret panes cost.
#include "bench/EditorBench.h"
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"
#include "text/GbkByteCount.h"

#include <QApplication>
#include <QKeyEvent>

#include <map>
#include <memory>

namespace {

void pressKey(SourceEditor &editor, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&editor, &press);
}

// Types `count` keys, then takes them out again, so every benchmark of a size sees the same
// document.
void typeAndTakeBack(SourceEditor &editor, int count)
{
    const long position = editor.SendScintilla(SourceEditor::SCI_GETCURRENTPOS);
    for (int i = 0; i < count; ++i)
        typeKey(editor);
    editor.SendScintilla(SourceEditor::SCI_DELETERANGE, position, static_cast<long>(count));
    editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
}

// A load leaves the editor's buffer only a few bytes of room: the first keystrokes after it
// pay one reallocation of the whole document (typingAfterLoad measures that). The shared
// windows have had theirs, so the keystroke benchmarks measure steady typing.
constexpr int kKeysToOutgrowLoadGap = 16;

// One shown window per document size, loaded once and shared by every benchmark of that size;
// closed before the application goes.
std::map<qsizetype, std::unique_ptr<EditorWindow>> windows;

EditorWindow &windowWith(qsizetype gbkBytes)
{
    auto &window = windows[gbkBytes];
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->editor()->setText(generatedPage(gbkBytes));
        typeAndTakeBack(*window->editor(), kKeysToOutgrowLoadGap);
        window->show();
        QApplication::processEvents();
    }
    return *window;
}

// Pages of one line, as minifiers write them: the generated page without its line breaks.
std::map<qsizetype, std::unique_ptr<EditorWindow>> oneLineWindows;

EditorWindow &oneLineWindowWith(qsizetype gbkBytes)
{
    auto &window = oneLineWindows[gbkBytes];
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->editor()->setText(generatedPage(gbkBytes).remove(QStringLiteral("\r\n")));
        window->show();
        QApplication::processEvents();
    }
    return *window;
}

void keystroke(benchmark::State &state, Where where)
{
    measureKeystrokes(state, *windowWith(state.range(0)).editor(), where);
}

// A caret move the way the window sees it: the key, then the editor's update notification,
// which repainting sends and which sets the caret panes. The repaint itself is left out: laying
// out a line of megabytes is the editor's cost, not the panes'.
void moveCaret(SourceEditor &editor, Qt::Key key)
{
    pressKey(editor, key);
    Q_EMIT editor.SCN_UPDATEUI(SourceEditor::SC_UPDATE_SELECTION);
}

// Left and Right in turn at the end of the one line.
void caretMoveAtLineEnd(benchmark::State &state)
{
    SourceEditor &editor = *oneLineWindowWith(state.range(0)).editor();
    editor.SendScintilla(SourceEditor::SCI_DOCUMENTEND);
    moveCaret(editor, Qt::Key_Left);
    bool left = false;
    for (auto _ : state) {
        moveCaret(editor, left ? Qt::Key_Left : Qt::Key_Right);
        left = !left;
    }
}

// Home and End in turn: every End counts the characters of the whole line once.
void caretJumpHomeEnd(benchmark::State &state)
{
    SourceEditor &editor = *oneLineWindowWith(state.range(0)).editor();
    bool home = true;
    for (auto _ : state) {
        moveCaret(editor, home ? Qt::Key_Home : Qt::Key_End);
        home = !home;
    }
}

// The first keystrokes at the start of a freshly loaded document, repaint left out.
void typingAfterLoad(benchmark::State &state)
{
    const QString page = generatedPage(state.range(0));
    SourceEditor editor;
    for (auto _ : state) {
        state.PauseTiming();
        editor.setText(page);
        state.ResumeTiming();
        for (int i = 0; i < kKeysToOutgrowLoadGap; ++i)
            typeKey(editor);
    }
}

// What the change handler writes into the status bar, with the size measured either way.
template <typename Size> void statusRefresh(benchmark::State &state, Size size)
{
    SourceEditor &editor = *windowWith(state.range(0)).editor();
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatKilobytes((editor.*size)()));
        benchmark::DoNotOptimize(QString::number(editor.lines()));
        benchmark::DoNotOptimize(QString::number(editor.caretLine()));
    }
}

void documentSizes(benchmark::internal::Benchmark *benchmark)
{
    benchmark->ArgName("bytes")->Arg(100 << 10)->Arg(5 << 20)->Arg(50 << 20);
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK_CAPTURE(statusRefresh, fullCount, &SourceEditor::countEncodedSize)
    ->Apply(documentSizes)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(statusRefresh, runningCount, &SourceEditor::encodedSize)
    ->Apply(documentSizes)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystroke, start, Where::Start)->Apply(documentSizes);
BENCHMARK_CAPTURE(keystroke, middle, Where::Middle)->Apply(documentSizes);
BENCHMARK_CAPTURE(keystroke, end, Where::End)->Apply(documentSizes);
BENCHMARK(typingAfterLoad)->Apply(documentSizes)->Iterations(3);
BENCHMARK(caretMoveAtLineEnd)
    ->ArgName("bytes")
    ->Arg(5 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(caretJumpHomeEnd)
    ->ArgName("bytes")
    ->Arg(5 << 20)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv, [] {
        windows.clear();
        oneLineWindows.clear();
    });
}

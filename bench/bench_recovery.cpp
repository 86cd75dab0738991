// The journal of unsaved text in a 50 MB page: what a keystroke costs with the journal and with
// it paused, in the same run; the journal's bytes per keystroke; the first change after an open
// or a save, which writes the whole text once; and a replace-all whose records outgrow the
// text: how long its compaction takes and the longest the window's events wait meanwhile.
#include "bench/EditorBench.h"
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "document/DocumentController.h"
#include "document/RecoveryJournal.h"
#include "editor/SourceEditor.h"
#include "search/ReplaceAllJob.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

constexpr qsizetype kPageBytes = qsizetype(50) << 20;
constexpr int kWarmUpKeys = 30;

std::unique_ptr<EditorWindow> window;

EditorWindow &pageWindow()
{
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->editor()->setText(generatedPage(kPageBytes));
        window->editor()->SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
        window->show();
        QApplication::processEvents();
        // The first keystrokes in the middle of the page cost tens of milliseconds more than
        // the later ones, journal or not: they are typed before any row is timed.
        SourceEditor &editor = *window->editor();
        const long position = caretPosition(editor, Where::Middle);
        editor.SendScintilla(SourceEditor::SCI_GOTOPOS, position);
        for (int key = 0; key < kWarmUpKeys; ++key) {
            typeKey(editor);
            editor.viewport()->repaint();
            QApplication::processEvents();
        }
        editor.SendScintilla(SourceEditor::SCI_DELETERANGE, position, long(kWarmUpKeys));
        editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
        // The page as opened: the journal begins with the next change.
        window->documents().journal().settle({});
    }
    return *window;
}

// Runs the window's events until the journal has nothing on its way to the disk.
void runUntilWritten(RecoveryJournal &journal)
{
    while (journal.isWriting())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A keystroke in the middle with refresh, repaint and the window's events (so the journal's
// hand-over runs as in the program); the journal on (1) or paused (0). Counts the journal's
// bytes per keystroke once they are on the disk.
void keystroke(benchmark::State &state)
{
    EditorWindow &shown = pageWindow();
    SourceEditor &editor = *shown.editor();
    RecoveryJournal &journal = shown.documents().journal();
    std::optional<RecoveryJournal::Pause> paused;
    if (state.range(0) == 0)
        paused.emplace(journal);
    const long position = caretPosition(editor, Where::Middle);
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, position);
    // The journal's first text is written, and the view first painted there, before the
    // keystrokes are timed.
    typeKey(editor);
    editor.viewport()->repaint();
    QApplication::processEvents();
    journal.waitForDisk();
    const qint64 before = journal.bytesWritten();
    long typed = 0;
    for (auto _ : state) {
        typeKey(editor);
        editor.viewport()->repaint();
        QApplication::processEvents();
        ++typed;
    }
    journal.waitForDisk();
    state.counters["journalBytesPerKey"] = double(journal.bytesWritten() - before) / typed;
    editor.SendScintilla(SourceEditor::SCI_DELETERANGE, position, typed + 1);
    editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
}

// Typing slow enough that every keystroke reaches the journal on its own: a record each.
void keystrokeRecordEach(benchmark::State &state)
{
    EditorWindow &shown = pageWindow();
    SourceEditor &editor = *shown.editor();
    RecoveryJournal &journal = shown.documents().journal();
    const long position = caretPosition(editor, Where::Middle);
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, position);
    typeKey(editor);
    journal.waitForDisk();
    const qint64 before = journal.bytesWritten();
    long typed = 0;
    for (auto _ : state) {
        typeKey(editor);
        journal.flush();
        ++typed;
    }
    journal.waitForDisk();
    state.counters["journalBytesPerKey"] = double(journal.bytesWritten() - before) / typed;
    editor.SendScintilla(SourceEditor::SCI_DELETERANGE, position, typed + 1);
    editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
}

// The first keystroke after an open or a save: the journal writes the whole text once, copied
// on the window's thread into room the writer made. The time until it is on the disk, and the
// longest the window's events wait meanwhile.
void firstChange(benchmark::State &state)
{
    EditorWindow &shown = pageWindow();
    SourceEditor &editor = *shown.editor();
    RecoveryJournal &journal = shown.documents().journal();
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, caretPosition(editor, Where::Middle));
    LongestPause stalls;
    for (auto _ : state) {
        state.PauseTiming();
        journal.settle({});
        journal.waitForDisk();
        state.ResumeTiming();
        stalls.start();
        typeKey(editor);
        runUntilWritten(journal);
        stalls.stop();
        state.PauseTiming();
        editor.undo();
        state.ResumeTiming();
    }
    state.counters["longestStallMs"] = stalls.longestMs();
    journal.settle({});
}

// Replaces every "td" with "th" (millions of matches, a record each would be twice the text),
// then lets the journal settle: the compaction after the replace-all, its time and the longest
// wait of the window's events during it. With the journal paused (0), the same replace-all
// alone, for its own longest wait.
void replaceAllCompaction(benchmark::State &state)
{
    EditorWindow &shown = pageWindow();
    SourceEditor &editor = *shown.editor();
    RecoveryJournal &journal = shown.documents().journal();
    std::optional<RecoveryJournal::Pause> paused;
    if (state.range(0) == 0)
        paused.emplace(journal);
    SearchOptions options;
    options.text = QStringLiteral("td");
    options.matchCase = true;
    int replaced = 0;
    double compactionMs = 0;
    LongestPause compactingStalls;
    LongestPause replacingStalls;
    int snapshots = 0;
    ReplaceAllJob job(editor);
    for (auto _ : state) {
        state.PauseTiming();
        journal.settle({});
        typeKey(editor);
        journal.waitForDisk();
        const int snapshotsBefore = journal.snapshotsWritten();
        state.ResumeTiming();
        {
            replacingStalls.start();
            QEventLoop loop;
            const QMetaObject::Connection ended = QObject::connect(
                &job, &ReplaceAllJob::finished, [&](const TextSearch::ReplacedAll &result) {
                    replaced = result.count;
                    loop.quit();
                });
            job.start(options, QStringLiteral("th"));
            if (job.isRunning())
                loop.exec();
            QObject::disconnect(ended);
            replacingStalls.stop();
        }
        QElapsedTimer compaction;
        compaction.start();
        compactingStalls.start();
        runUntilWritten(journal);
        compactionMs = double(compaction.nsecsElapsed()) / 1e6;
        compactingStalls.stop();
        snapshots = journal.snapshotsWritten() - snapshotsBefore;
        state.PauseTiming();
        editor.undo();
        editor.undo();
        editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
        journal.settle({});
        journal.waitForDisk();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.counters["snapshots"] = snapshots;
    state.counters["compactionMs"] = compactionMs;
    state.counters["longestStallCompactingMs"] = compactingStalls.longestMs();
    state.counters["longestStallReplacingMs"] = replacingStalls.longestMs();
}

} // namespace

BENCHMARK(keystroke)
    ->ArgName("journal")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(keystroke)
    ->Name("keystrokeAllThreads")
    ->ArgName("journal")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(keystrokeRecordEach)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(firstChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(replaceAllCompaction)
    ->ArgName("journal")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char *argv[])
{
    // The journals go to a folder of the run's own, never the user's.
    const QTemporaryDir state;
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    return runQtBenchmarks(argc, argv, [] { window.reset(); });
}

#include "editor/DocumentSaver.h"

#include "editor/DocumentFile.h"
#include "editor/SourceEditor.h"
#include "editor/WorkerGate.h"
#include "platform/WorkProgress.h"
#include "text/EncodeInPieces.h"

#include <QAbstractEventDispatcher>
#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <functional>
#include <new>
#include <thread>
#include <vector>

namespace {

// Room beyond the text's size when the save starts, for text that arrives before the copy.
constexpr qsizetype kSpareRoom = qsizetype(1) << 20;
constexpr const char *kProgressTitle = "保存";
constexpr const char *kProgressText = "正在保存“%1”……";

// What the worker and the user-interface thread share while a file is written.
struct SaveState
{
    // The worker makes room for the text, the user-interface thread copies the text into it,
    // the worker encodes and writes it.
    std::atomic<bool> roomReady{false};
    std::atomic<bool> textReady{false};
    std::atomic<qint64> done{0}; // bytes of the text encoded and written
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    // Sized by the worker before roomReady is set.
    std::vector<char> text;
    // Written by the user-interface thread before textReady is set.
    qsizetype textSize = 0;
    FileEncoding encoding;
    // Written by the worker before finished is set.
    FileResult result{FileStatus::Cancelled};
    FileStamp stamp;
};

// Makes room for the text and waits for it; then encodes and writes piece by piece, and
// commits the file only when every piece is written and no Cancel came meanwhile.
void write(const QString &path, qsizetype textSize, SaveState &state,
           const std::function<void()> &wake)
{
    // Filling fresh memory costs far more than copying into it (every page is mapped on
    // first touch): done here, it leaves the window's thread only the copy.
    state.text.resize(textSize + kSpareRoom);
    state.roomReady = true;
    wake();
    state.textReady.wait(false);
    if (state.cancelled)
        return;

    DocumentFileWriter file(path);
    FileResult outcome = file.open();
    const QByteArrayView utf8(state.text.data(), state.textSize);
    const auto goesOn = [&] { return outcome.ok() && (!state.cancelled || file.inPlace()); };
    Fingerprint fingerprint;
    const auto writePiece = [&](QByteArrayView bytes, qsizetype textDone) {
        outcome = file.write(bytes);
        fingerprint.add(bytes);
        state.done = textDone;
        wake();
        return goesOn();
    };
    const bool written = outcome.ok() && encodeInPieces(utf8, state.encoding, writePiece);
    if (written && goesOn())
        outcome = file.commit();
    else if (outcome.ok())
        outcome = FileResult(FileStatus::Cancelled);
    state.result = outcome;
    if (outcome.ok()) {
        state.stamp = lookAt(path);
        state.stamp.fingerprint = fingerprint.value();
    }
}

// The worker's whole work: no exception leaves the thread, and a file not committed stays as
// it was.
void work(const QString &path, qsizetype textSize, SaveState &state,
          const std::function<void()> &wake)
{
    try {
        write(path, textSize, state, wake);
    } catch (const std::bad_alloc &) {
        state.result = FileResult(FileStatus::OutOfMemory);
    } catch (...) {
        state.result = FileResult(FileStatus::Unexpected);
    }
}

void handOverText(SaveState &state, const SourceEditor &editor)
{
    state.textSize = editor.length();
    if (state.textSize > static_cast<qsizetype>(state.text.size()))
        state.text.resize(state.textSize);
    editor.copyUtf8Text(state.text.data());
    state.encoding = editor.fileEncoding();
    state.textReady = true;
    state.textReady.notify_one();
}

// A worker still waiting for the text is let go.
void stopWorker(SaveState &state)
{
    state.cancelled = true;
    state.textReady = true;
    state.textReady.notify_one();
}

// Runs the window's events until the worker is done, with the progress dialog: before it
// shows, user input waits, so no command can start meanwhile.
void waitShowingProgress(SaveState &state, const SourceEditor &editor, const QString &path,
                         QWidget *parent, int showProgressAfterMs)
{
    WorkProgress progress(QString::fromUtf8(kProgressTitle),
                          QString::fromUtf8(kProgressText).arg(QFileInfo(path).fileName()), parent,
                          showProgressAfterMs);
    while (!state.finished) {
        progress.processEvents();
        if (progress.wasCanceled()) {
            stopWorker(state);
            continue;
        }
        if (state.roomReady.exchange(false))
            handOverText(state, editor);
        progress.report(state.done, state.textSize);
    }
}

} // namespace

SavedDocument saveDocument(const QString &path, const SourceEditor &editor, QWidget *parent,
                           int showProgressAfterMs)
{
    SaveState state;
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    // The wait need not sit out its poll interval.
    const auto wake = [events] { events->wakeUp(); };
    std::jthread worker([&, textSize = qsizetype(editor.length())] {
        WorkerGate::pass();
        work(path, textSize, state, wake);
        state.finished = true;
        wake();
    });
    // Whatever leaves this function early, a worker still waiting for the text is let go
    // before it is joined.
    const auto letGo = qScopeGuard([&] {
        if (worker.joinable())
            stopWorker(state);
    });
    bool outOfMemory = false;
    try {
        waitShowingProgress(state, editor, path, parent, showProgressAfterMs);
    } catch (const std::bad_alloc &) {
        stopWorker(state);
        outOfMemory = true;
    }
    worker.join();
    if (outOfMemory && !state.result.ok())
        return {FileResult(FileStatus::OutOfMemory)};
    return {state.result, state.stamp};
}

std::optional<DiskChange> changeBeforeSaving(const QString &path, FileStamp &stamp, QWidget *parent,
                                             int showProgressAfterMs)
{
    std::atomic<bool> finished{false};
    std::atomic<qint64> done{0};
    const qint64 total = stamp.size;
    FileStamp compared = stamp;
    std::optional<DiskChange> change;
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    std::jthread worker([&](std::stop_token stop) {
        if (WorkerGate::pass(stop)) {
            try {
                change = changeSince(path, compared, [&](qint64 read) {
                    done = read;
                    events->wakeUp();
                    return !stop.stop_requested();
                });
            } catch (const std::bad_alloc &) {
                // Not known to be the file it was: the user is asked as for a change.
                change = DiskChange::Changed;
            }
        }
        finished = true;
        events->wakeUp();
    });
    bool cancelled = false;
    {
        WorkProgress progress(QString::fromUtf8(kProgressTitle),
                              QString::fromUtf8(kProgressText).arg(QFileInfo(path).fileName()),
                              parent, showProgressAfterMs);
        while (!finished) {
            progress.processEvents();
            if (progress.wasCanceled() && !cancelled) {
                cancelled = true;
                worker.request_stop();
            }
            progress.report(done, total);
        }
    }
    worker.join();
    if (cancelled)
        return std::nullopt;
    if (change)
        stamp = compared;
    return change;
}

#include "editor/DocumentSaver.h"

#include "editor/DocumentFile.h"
#include "editor/EncodeInPieces.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

constexpr int kPollIntervalMs = 25;
constexpr int kProgressSteps = 100;
constexpr const char *kProgressTitle = "保存";
constexpr const char *kProgressText = "正在保存“%1”……";
constexpr const char *kCancelText = "取消";

// What the worker and the user-interface thread share while a file is written.
struct SaveState
{
    std::atomic<qint64> done{0}; // bytes of the text encoded and written
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    // Written by the worker before finished is set.
    bool saved = false;
    QString error;
};

// Encodes and writes piece by piece, and commits the file only when every piece is written
// and no Cancel came meanwhile.
void write(const QString &path, QByteArrayView utf8, FileEncoding encoding, SaveState &state,
           const std::function<void()> &wake)
{
    DocumentFileWriter file(path);
    QString failure = file.open();
    const bool written =
        failure.isEmpty() &&
        encodeInPieces(utf8, encoding, [&](QByteArrayView bytes, qsizetype textDone) {
            failure = file.write(bytes);
            state.done = textDone;
            wake();
            return failure.isEmpty() && !state.cancelled;
        });
    if (written && !state.cancelled) {
        failure = file.commit();
        state.saved = failure.isEmpty();
    }
    state.error = failure;
}

// Runs the window's events until the worker is done. Before the progress dialog shows, user
// input waits, so no command can start meanwhile; once it shows, it is modal over the window
// and its Cancel button works.
void waitShowingProgress(SaveState &state, qint64 total, const QString &path, QWidget *parent,
                         int showProgressAfterMs)
{
    QProgressDialog progress(QString::fromUtf8(kProgressText).arg(QFileInfo(path).fileName()),
                             QString::fromUtf8(kCancelText), 0, kProgressSteps, parent);
    progress.setWindowTitle(QString::fromUtf8(kProgressTitle));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    // Shown by its own timer once the time is up: any other value set earlier would let it
    // show as soon as it expects the work to last that long.
    progress.setMinimumDuration(showProgressAfterMs);
    progress.setValue(0);

    QTimer tick;
    tick.start(kPollIntervalMs);
    QEventLoop loop;
    while (!state.finished) {
        const auto input =
            progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        loop.processEvents(input | QEventLoop::WaitForMoreEvents);
        // After Cancel no value is set: a new value would show the dialog again until the
        // worker stops.
        if (progress.wasCanceled()) {
            state.cancelled = true;
            continue;
        }
        if (progress.isVisible() && total > 0)
            progress.setValue(static_cast<int>(
                std::min<qint64>(kProgressSteps - 1, state.done * kProgressSteps / total)));
    }
}

} // namespace

SavedDocument saveDocument(const QString &path, QByteArray utf8, FileEncoding encoding,
                           QWidget *parent, int showProgressAfterMs)
{
    SaveState state;
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    // The wait need not sit out its poll interval.
    const auto wake = [events] { events->wakeUp(); };
    std::thread worker([&] {
        write(path, utf8, encoding, state, wake);
        state.finished = true;
        wake();
    });
    waitShowingProgress(state, utf8.size(), path, parent, showProgressAfterMs);
    worker.join();
    return {state.saved, state.error};
}

#include "editor/DocumentSaver.h"

#include "editor/DocumentFile.h"
#include "editor/EncodeInPieces.h"
#include "editor/SourceEditor.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int kPollIntervalMs = 25;
constexpr int kProgressSteps = 100;
// Room beyond the text's size when the save starts, for text that arrives before the copy.
constexpr qsizetype kSpareRoom = qsizetype(1) << 20;
constexpr const char *kProgressTitle = "保存";
constexpr const char *kProgressText = "正在保存“%1”……";
constexpr const char *kCancelText = "取消";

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
    bool saved = false;
    QString error;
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
    QString failure = file.open();
    const QByteArrayView utf8(state.text.data(), state.textSize);
    const auto writePiece = [&](QByteArrayView bytes, qsizetype textDone) {
        failure = file.write(bytes);
        state.done = textDone;
        wake();
        return failure.isEmpty() && !state.cancelled;
    };
    const bool written = failure.isEmpty() && encodeInPieces(utf8, state.encoding, writePiece);
    if (written && !state.cancelled) {
        failure = file.commit();
        state.saved = failure.isEmpty();
    }
    state.error = failure;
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

// Runs the window's events until the worker is done. Before the progress dialog shows, user
// input waits, so no command can start meanwhile; once it shows, it is modal over the window
// and its Cancel button works.
void waitShowingProgress(SaveState &state, const SourceEditor &editor, const QString &path,
                         QWidget *parent, int showProgressAfterMs)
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
        // worker stops. A worker still waiting for the text is let go.
        if (progress.wasCanceled()) {
            state.cancelled = true;
            state.textReady = true;
            state.textReady.notify_one();
            continue;
        }
        if (state.roomReady.exchange(false))
            handOverText(state, editor);
        if (progress.isVisible() && state.textSize > 0)
            progress.setValue(static_cast<int>(std::min<qint64>(
                kProgressSteps - 1, state.done * kProgressSteps / state.textSize)));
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
    std::thread worker([&, textSize = qsizetype(editor.length())] {
        write(path, textSize, state, wake);
        state.finished = true;
        wake();
    });
    waitShowingProgress(state, editor, path, parent, showProgressAfterMs);
    worker.join();
    return {state.saved, state.error};
}

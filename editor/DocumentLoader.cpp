#include "editor/DocumentLoader.h"

#include "editor/DocumentFile.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>

// Scintilla's interface for filling a document on another thread, as its ILoader.h declares it
// (QScintilla does not install that header). Not in an unnamed namespace: the compiler would
// then see no implementation of it anywhere and treat every call as one to a pure function.
class ILoader
{
public:
    virtual int Release() = 0;
    virtual int AddData(const char *data, std::ptrdiff_t length) = 0;
    virtual void *ConvertToDocument() = 0;

protected:
    ~ILoader() = default;
};

namespace {

constexpr int kShowProgressAfterMs = 500;
constexpr int kPollIntervalMs = 25;
constexpr int kProgressSteps = 100;
constexpr const char *kProgressTitle = "打开";
constexpr const char *kProgressText = "正在打开文件……";
constexpr const char *kCancelText = "取消";
constexpr const char *kOutOfMemory = "内存不足，无法容纳这个文件的内容。";

// What the worker and the user-interface thread share while a file loads.
struct LoadState
{
    std::atomic<qint64> total{0};
    std::atomic<qint64> decoded{0}; // about how many of the file's bytes are decoded
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    // Written by the worker before finished is set.
    ILoader *loader = nullptr;
    bool highlighted = true;
    QString error;
    FileEncoding encoding;
    qsizetype strayBytes = 0;
};

// Room for the text in UTF-8, so the document takes it without growing again: an ASCII byte
// stays one byte, a two-byte code becomes at most three, a four-byte code (a digit second)
// at most four.
qsizetype utf8SizeBound(QByteArrayView bytes)
{
    qsizetype size = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto isDigit = [&](qsizetype at) {
            return at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9';
        };
        if (static_cast<uchar>(bytes[i]) < 0x80) {
            size += 1;
            i += 1;
        } else if (isDigit(i + 1)) {
            size += 4;
            i += 4;
        } else {
            size += 3;
            i += 2;
        }
    }
    return size;
}

// Reads the file, then fills a new document made by the factory, a spare control that only
// this thread uses. A loader made by the editor itself would reset the editor's line
// bookkeeping for the document it shows.
void fill(QsciScintillaBase &factory, const QString &path, LoadState &state)
{
    const DocumentBytes file = readDocumentBytes(path);
    if (!file.ok()) {
        state.error = file.error;
        return;
    }
    state.total = file.bytes.size();
    // Without highlighting the document keeps no style bytes.
    state.highlighted = file.bytes.size() <= kHighlightingSizeLimit;
    const long options = state.highlighted ? QsciScintillaBase::SC_DOCUMENTOPTION_DEFAULT
                                           : QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE;
    const auto createLoader = [&](qsizetype sizeBound) {
        state.loader = reinterpret_cast<ILoader *>(factory.SendScintilla(
            QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(sizeBound), options));
    };
    createLoader(utf8SizeBound(file.bytes));

    bool outOfMemory = false;
    const auto append = [&](QByteArrayView utf8) {
        if (state.loader->AddData(utf8.data(), utf8.size()) != QsciScintillaBase::SC_STATUS_OK) {
            outOfMemory = true;
            return false;
        }
        // Each piece stands for about kDecodePieceSize bytes of the file.
        state.decoded += kDecodePieceSize;
        return !state.cancelled;
    };
    // The decoder took the file for GBK at first and found it reads better as UTF-8, whose
    // text is about as long as the file.
    const auto restart = [&] {
        state.loader->Release();
        state.decoded = 0;
        createLoader(file.bytes.size());
    };
    const DecodeResult result = decodeDocument(file.bytes, {append, restart});
    state.error = outOfMemory ? QString::fromUtf8(kOutOfMemory) : result.error;
    state.encoding = result.encoding;
    state.strayBytes = result.strayBytes;
}

// Runs the window's events until the worker is done. Before the progress dialog shows, user
// input waits, so nothing can act on the document that is about to be replaced; once it
// shows, it is modal and its Cancel button works.
void waitShowingProgress(LoadState &state, QWidget *parent)
{
    QProgressDialog progress(QString::fromUtf8(kProgressText), QString::fromUtf8(kCancelText), 0,
                             kProgressSteps, parent);
    progress.setWindowTitle(QString::fromUtf8(kProgressTitle));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kShowProgressAfterMs);
    progress.setValue(0);

    QTimer tick;
    tick.start(kPollIntervalMs);
    QEventLoop loop;
    while (!state.finished) {
        const auto input =
            progress.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
        loop.processEvents(input | QEventLoop::WaitForMoreEvents);
        if (progress.wasCanceled())
            state.cancelled = true;
        const qint64 total = state.total;
        if (total > 0)
            progress.setValue(static_cast<int>(
                std::min<qint64>(kProgressSteps - 1, state.decoded * kProgressSteps / total)));
    }
}

} // namespace

LoadedDocument loadDocument(const QString &path, QWidget *parent)
{
    QsciScintillaBase factory;
    LoadState state;
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    std::thread worker([&] {
        fill(factory, path, state);
        state.finished = true;
        // The wait need not sit out its poll interval.
        events->wakeUp();
    });
    waitShowingProgress(state, parent);
    worker.join();

    if (!state.error.isEmpty() || state.cancelled) {
        if (state.loader)
            state.loader->Release();
        return {nullptr, state.highlighted, state.error};
    }
    return {
        state.loader->ConvertToDocument(), state.highlighted, {}, state.encoding, state.strayBytes};
}

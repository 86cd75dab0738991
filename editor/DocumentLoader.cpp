#include "editor/DocumentLoader.h"

#include "editor/DocumentFile.h"
#include "editor/MappedFileGuard.h"
#include "editor/WorkerGate.h"
#include "platform/WorkProgress.h"

#include <QAbstractEventDispatcher>
#include <QScopeGuard>
#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <new>
#include <thread>

namespace {

constexpr int kShowProgressAfterMs = 500;
constexpr const char *kProgressTitle = "打开";
constexpr const char *kProgressText = "正在打开文件……";

// Thrown on the worker to leave a pass over the file when Cancel was pressed.
struct LoadCancelled
{
};

// What the worker and the user-interface thread share while a file loads.
struct LoadState
{
    std::atomic<qint64> total{0};
    std::atomic<qint64> decoded{0}; // about how many of the file's bytes are decoded
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    // The worker asks for the document once it knows its size; the user-interface thread
    // makes it, and the worker fills it.
    std::atomic<bool> documentWanted{false};
    std::atomic<bool> documentReady{false};
    // Written by the worker before documentWanted or finished is set.
    qsizetype capacity = 0;
    bool highlighted = true;
    bool longLine = false;
    FileResult result;
    // Made by the user-interface thread before documentReady is set.
    ScintillaDocument document;
    FileEncoding encoding;
    TextMeasure measure;
    FileStamp stamp;
};

// The longest line of a text that arrives in pieces, in UTF-8 bytes. CR, LF and CR LF all end
// a line.
class LongestLine
{
public:
    void add(QByteArrayView utf8)
    {
        const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
        const auto end = utf8.end();
        auto start = utf8.begin();
        for (auto at = std::find_if(start, end, isBreak); at != end;
             at = std::find_if(start, end, isBreak)) {
            m_longest = std::max(m_longest, m_current + (at - start));
            m_current = 0;
            start = at + 1;
        }
        m_current += end - start;
    }
    qsizetype longest() const { return std::max(m_longest, m_current); }

private:
    qsizetype m_longest = 0;
    qsizetype m_current = 0;
};

// Room for the text in UTF-8, so the document takes it without growing again: an ASCII byte
// stays one byte, a two-byte code becomes at most three, a four-byte code (a digit second)
// at most four. Calls checkpoint after each piece of the input.
qsizetype utf8SizeBound(QByteArrayView bytes, const std::function<void()> &checkpoint)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype end = bytes.size();
    qsizetype size = 0;
    qsizetype nextCheckpoint = kDecodePieceSize;
    for (qsizetype i = 0; i < end;) {
        if (i >= nextCheckpoint) {
            checkpoint();
            nextCheckpoint += kDecodePieceSize;
        }
        // Markup is mostly ASCII: eight bytes at a time.
        quint64 word;
        if (end - i >= qsizetype(sizeof word)) {
            std::memcpy(&word, data + i, sizeof word);
            if (!(word & 0x8080808080808080ULL)) {
                size += sizeof word;
                i += sizeof word;
                continue;
            }
        }
        if (data[i] < 0x80) {
            size += 1;
            i += 1;
        } else if (i + 1 < end && data[i + 1] >= '0' && data[i + 1] <= '9') {
            size += 4;
            i += 4;
        } else {
            size += 3;
            i += 2;
        }
    }
    return size;
}

// Reads the file, waits for the document the user-interface thread makes for it, and fills
// it. wake tells the user-interface thread that there is news. Throws LoadCancelled when
// Cancel stops it mid-way and std::bad_alloc when memory runs out.
void fill(const QString &path, LoadState &state, const std::function<void()> &wake)
{
    const auto cancelled = [&state] { return state.cancelled.load(); };
    const auto stopWhenCancelled = [&state] {
        if (state.cancelled)
            throw LoadCancelled();
    };
    const DocumentBytes file = readDocumentBytes(path, {kMaxDocumentFileSize, cancelled});
    if (!file.ok()) {
        state.result = file.result();
        return;
    }
    const QByteArrayView bytes = file.bytes();
    state.total = bytes.size();
    // Without highlighting the document keeps no style bytes.
    state.highlighted = bytes.size() <= kHighlightingSizeLimit;
    // The first pass over the file takes the fingerprint and the room the text needs from each
    // piece it is done with, while the piece is still in memory; what no pass went over before
    // the text comes is taken then.
    Fingerprint fingerprint;
    qsizetype firstPassRoom = 0;
    // The document is asked for with the first piece of text, once the passes that find the
    // encoding are over, and the file's bytes leave memory as each pass is done with them: a
    // big file's bytes and its text are never in memory whole at once.
    bool haveDocument = false;
    qsizetype room = -1; // -1 until known
    const auto ensureDocument = [&] {
        if (haveDocument)
            return;
        if (room < 0) {
            const QByteArrayView rest = bytes.sliced(fingerprint.size());
            room = firstPassRoom + utf8SizeBound(rest, stopWhenCancelled);
            file.release(rest);
        }
        // Asks the user-interface thread for an empty document and waits for it; a document
        // asked for earlier is dropped there.
        state.capacity = room;
        state.documentReady = false;
        state.documentWanted = true;
        wake();
        state.documentReady.wait(false);
        // The user-interface thread had no memory for it.
        if (!state.document)
            throw std::bad_alloc();
        haveDocument = true;
    };

    bool outOfMemory = false;
    // Only a page that is highlighted at all has a line too long to highlight.
    LongestLine lines;
    const auto append = [&](QByteArrayView utf8) {
        stopWhenCancelled();
        ensureDocument();
        if (!state.document.append(utf8)) {
            outOfMemory = true;
            return false;
        }
        if (state.highlighted)
            lines.add(utf8);
        // Each piece stands for about kDecodePieceSize bytes of the file.
        state.decoded += kDecodePieceSize;
        return !state.cancelled;
    };
    // The decoder took the file for GBK at first and found it reads better as UTF-8, whose
    // text is about as long as the file.
    const auto restart = [&] {
        state.decoded = 0;
        lines = {};
        haveDocument = false;
        room = bytes.size();
    };
    // The passes that find the encoding read the whole file before any text comes: each piece
    // they finish is a point where Cancel can stop them.
    const auto done = [&](QByteArrayView input) {
        if (input.data() == bytes.data() + fingerprint.size()) {
            fingerprint.add(input);
            if (room < 0)
                firstPassRoom += utf8SizeBound(input, [] {});
        }
        file.release(input);
        stopWhenCancelled();
    };
    DecodeResult result;
    const auto decode = [&] {
        result = decodeDocument(bytes, {append, restart, done});
        if (result.ok())
            fingerprint.add(bytes.sliced(fingerprint.size()));
    };
    if (!readMappedFile(bytes, decode)) {
        state.result = FileResult(FileStatus::CutShort);
        return;
    }
    // An empty file gives no piece of text, and still opens.
    if (result.ok() && !outOfMemory && !state.cancelled)
        ensureDocument();
    if (outOfMemory)
        state.result = FileResult(FileStatus::OutOfMemory);
    else if (!result.ok())
        state.result = FileResult(FileStatus::Binary, result.error);
    else if (state.cancelled)
        state.result = FileResult(FileStatus::Cancelled);
    state.encoding = result.encoding;
    state.measure = {bytes.size() - byteOrderMarkSize(result.encoding), result.strayBytes};
    state.stamp = file.stamp();
    state.stamp.fingerprint = fingerprint.value();
    state.longLine = state.highlighted && lines.longest() > kHighlightingLineLimit;
    state.highlighted = state.highlighted && !state.longLine;
}

// Makes the document the worker asked for, on this thread, through a control that shows none.
void makeWantedDocument(LoadState &state, QsciScintillaBase &factory)
{
    if (!state.documentWanted.exchange(false))
        return;
    // The document asked for earlier goes first, so that the two are never held at once.
    state.document = {};
    try {
        state.document = ScintillaDocument::create(factory, state.capacity, state.highlighted);
    } catch (const std::bad_alloc &) {
        // The worker finds no document and stops for want of memory.
    }
    state.documentReady = true;
    state.documentReady.notify_one();
}

// Runs the window's events until the worker is done, with the progress dialog.
void waitShowingProgress(LoadState &state, QWidget *parent)
{
    QsciScintillaBase factory;
    WorkProgress progress(QString::fromUtf8(kProgressTitle), QString::fromUtf8(kProgressText),
                          parent, kShowProgressAfterMs);
    while (!state.finished) {
        progress.processEvents();
        makeWantedDocument(state, factory);
        if (progress.wasCanceled())
            state.cancelled = true;
        progress.report(state.decoded, state.total);
    }
}

// The worker's whole work: no exception leaves the thread.
void work(const QString &path, LoadState &state, const std::function<void()> &wake)
{
    try {
        fill(path, state, wake);
    } catch (const LoadCancelled &) {
        state.result = FileResult(FileStatus::Cancelled);
    } catch (const std::bad_alloc &) {
        state.result = FileResult(FileStatus::OutOfMemory);
    } catch (...) {
        state.result = FileResult(FileStatus::Unexpected);
    }
}

// After the window's thread ran out of memory: stops the worker and waits for it, handing it
// no document if it asks for one.
void abandon(LoadState &state)
{
    state.cancelled = true;
    while (!state.finished) {
        if (state.documentWanted.exchange(false)) {
            state.documentReady = true;
            state.documentReady.notify_one();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace

LoadedDocument loadDocument(const QString &path, QWidget *parent)
{
    LoadState state;
    QAbstractEventDispatcher *events = QAbstractEventDispatcher::instance();
    // The wait need not sit out its poll interval.
    const auto wake = [events] { events->wakeUp(); };
    std::jthread worker([&] {
        WorkerGate::pass();
        work(path, state, wake);
        state.finished = true;
        wake();
    });
    // Whatever leaves this function early, the worker is stopped before it is joined: one
    // waiting for its document would otherwise never end.
    const auto stopWorker = qScopeGuard([&] {
        if (worker.joinable())
            abandon(state);
    });
    try {
        waitShowingProgress(state, parent);
    } catch (const std::bad_alloc &) {
        abandon(state);
        state.result = FileResult(FileStatus::OutOfMemory);
    }
    worker.join();

    // A Cancel that came after the worker was done still leaves nothing loaded.
    if (state.result.ok() && state.cancelled)
        state.result = FileResult(FileStatus::Cancelled);
    if (!state.result.ok())
        return {{}, state.highlighted, state.longLine, state.result};
    return {std::move(state.document),
            state.highlighted,
            state.longLine,
            {},
            state.encoding,
            state.measure,
            state.stamp};
}

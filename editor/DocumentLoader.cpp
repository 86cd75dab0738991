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
    bool longLine = false;
    QString error;
};

// The longest line of a text that arrives in pieces, in UTF-8 bytes.
class LongestLine
{
public:
    void add(QByteArrayView utf8)
    {
        qsizetype start = 0;
        for (qsizetype end = utf8.indexOf('\n'); end >= 0; end = utf8.indexOf('\n', start)) {
            m_longest = std::max(m_longest, m_current + end - start);
            m_current = 0;
            start = end + 1;
        }
        m_current += utf8.size() - start;
    }
    qsizetype longest() const { return std::max(m_longest, m_current); }

private:
    qsizetype m_longest = 0;
    qsizetype m_current = 0;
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
    state.loader = reinterpret_cast<ILoader *>(
        factory.SendScintilla(QsciScintillaBase::SCI_CREATELOADER,
                              static_cast<unsigned long>(utf8SizeBound(file.bytes)), options));

    bool outOfMemory = false;
    LongestLine lines;
    const QString error = decodeDocument(file.bytes, [&](QByteArrayView utf8) {
        if (state.loader->AddData(utf8.data(), utf8.size()) != QsciScintillaBase::SC_STATUS_OK) {
            outOfMemory = true;
            return false;
        }
        lines.add(utf8);
        // Each piece stands for about kDecodePieceSize bytes of the file.
        state.decoded += kDecodePieceSize;
        return !state.cancelled;
    });
    state.error = outOfMemory ? QString::fromUtf8(kOutOfMemory) : error;
    state.longLine = state.highlighted && lines.longest() > kHighlightingLineLimit;
    state.highlighted = state.highlighted && !state.longLine;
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
        return {nullptr, state.highlighted, state.longLine, state.error};
    }
    return {state.loader->ConvertToDocument(), state.highlighted, state.longLine, {}};
}

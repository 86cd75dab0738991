/*
 * Searches a copy of the editor's text on its own thread, started by the constructor, and writes
 * the replacements as pieces. The thread sizes a buffer, flags it ready, wakes the owner and
 * waits; the owner copies the text in with giveText. Then the writer runs in slices of about 20
 * ms, publishing its progress and waking the owner after each. end frees the copy, stores the
 * outcome and wakes the owner once more; stop releases the wait.
 */
#include "search/ReplaceAllWorker.h"

#include "editor/SourceEditor.h"
#include "editor/WorkerGate.h"

#include <new>

namespace {

// The worker looks whether it is to stop, and tells how far it got, this often.
constexpr qint64 kSliceMs = 20;

} // namespace

ReplaceAllWorker::ReplaceAllWorker(const SearchOptions &options, const QString &replacement,
                                   qsizetype textSize, qsizetype pieceBytes, qsizetype joinGap,
                                   std::function<void()> wake)
    : m_options(options), m_replacement(replacement), m_textSize(textSize),
      m_pieceBytes(pieceBytes), m_joinGap(joinGap), m_wake(std::move(wake)),
      m_thread([this] { run(); })
{
}

ReplaceAllWorker::~ReplaceAllWorker()
{
    // Stopping first lets a thread still waiting for the text go on, so the join cannot hang.
    stop();
    m_thread.join();
}

bool ReplaceAllWorker::wantsText() const
{
    // True only between the buffer being sized and the text being given or the worker stopped.
    return m_roomReady.load(std::memory_order_acquire) &&
           !m_textReady.load(std::memory_order_relaxed);
}

void ReplaceAllWorker::giveText(const SourceEditor &editor, std::vector<long> positions)
{
    // The buffer holds exactly textSize bytes, so the editor's length must still equal it.
    editor.copyUtf8Text(m_room.data());
    m_followed = std::move(positions);
    m_textReady.store(true, std::memory_order_release);
    m_textReady.notify_one();
}

void ReplaceAllWorker::stop()
{
    // Written before the release store below, so the thread woken from its wait sees it.
    m_stopped.store(true, std::memory_order_relaxed);
    // A worker waiting for the text is let go.
    m_textReady.store(true, std::memory_order_release);
    m_textReady.notify_one();
}

void ReplaceAllWorker::run()
{
    WorkerGate::pass();
    try {
        write();
    } catch (const std::bad_alloc &) {
        // Pieces written before memory ran out are dropped, not handed over.
        m_pieces.clear();
        end(Outcome::OutOfMemory);
    }
}

void ReplaceAllWorker::write()
{
    if (m_stopped.load(std::memory_order_relaxed))
        return end(Outcome::Stopped);
    // Filled here, so every page of the room is mapped before the copy.
    m_room.resize(std::size_t(m_textSize));
    m_roomReady.store(true, std::memory_order_release);
    m_wake();
    m_textReady.wait(false, std::memory_order_acquire);
    if (m_stopped.load(std::memory_order_relaxed))
        return end(Outcome::Stopped);

    ByteText text(QByteArrayView(m_room.data(), m_textSize));
    SearchEngine::ReplacementWriter writer(text, m_options, m_replacement, m_pieceBytes, m_joinGap);
    writer.follow(std::move(m_followed));
    SearchEngine::Pace pace(kSliceMs);
    SearchEngine::Result result = SearchEngine::Result::Paused;
    while (result == SearchEngine::Result::Paused) {
        if (m_stopped.load(std::memory_order_relaxed))
            return end(Outcome::Stopped);
        pace.restart();
        result = writer.write(pace);
        m_shareSearched.store(writer.shareSearched(), std::memory_order_relaxed);
        if (result == SearchEngine::Result::Paused)
            m_wake();
    }
    if (result == SearchEngine::Result::TooComplex)
        return end(Outcome::TooComplex);
    m_pieces = writer.takePieces();
    m_count = writer.count();
    m_followed = writer.followed();
    end(Outcome::Written);
}

void ReplaceAllWorker::end(Outcome outcome)
{
    // The copy goes before the pieces are applied, which is when the editor's text grows.
    m_room = std::vector<char>();
    // Pieces, count and followed are all set before this release store.
    m_outcome.store(outcome, std::memory_order_release);
    m_wake();
}

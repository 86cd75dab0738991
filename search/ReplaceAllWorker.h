#pragma once

#include "search/ReplacementWriter.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class SourceEditor;

// Replace All's search on a thread of its own. The worker makes room for a copy of the text
// and waits; the window's thread copies the editor's text into it (filling fresh memory costs
// far more than copying into it, so the worker does that); the worker then writes the new text
// in pieces from its copy and lets the copy go. It never touches the editor. The worker passes
// editor/WorkerGate as it starts.
class ReplaceAllWorker
{
public:
    enum class Outcome { Running, Written, TooComplex, OutOfMemory, Stopped };

    // wake is called on the worker's thread whenever there is news: the room is made, some text
    // was searched, the work ended.
    ReplaceAllWorker(const SearchOptions &options, const QString &replacement, qsizetype textSize,
                     qsizetype pieceBytes, qsizetype joinGap, std::function<void()> wake);
    // Stops the worker and waits for its end.
    ~ReplaceAllWorker();
    ReplaceAllWorker(const ReplaceAllWorker &) = delete;
    ReplaceAllWorker &operator=(const ReplaceAllWorker &) = delete;

    // True once the room is made and until the text is given.
    bool wantsText() const;
    // The length of the text the room is made for.
    qsizetype textSize() const { return m_textSize; }
    // Copies the editor's text (as long as the worker was told) into the room, with the
    // positions to follow; the search begins.
    void giveText(const SourceEditor &editor, std::vector<long> positions);
    // Asks the worker to end soon, without a result.
    void stop();

    Outcome outcome() const { return m_outcome.load(std::memory_order_acquire); }
    // The share of the text searched so far (0 … 1).
    double shareSearched() const { return m_shareSearched.load(std::memory_order_relaxed); }

    // Once written: the pieces (handed over), the matches replaced, the followed positions.
    std::vector<SearchEngine::ReplacedPiece> takePieces() { return std::move(m_pieces); }
    int count() const { return m_count; }
    const std::vector<long> &followed() const { return m_followed; }

private:
    void run();
    void write();
    void end(Outcome outcome);

    const SearchOptions m_options;
    const QString m_replacement;
    const qsizetype m_textSize;
    const qsizetype m_pieceBytes;
    const qsizetype m_joinGap;
    const std::function<void()> m_wake;

    std::atomic<bool> m_roomReady{false};
    std::atomic<bool> m_textReady{false};
    std::atomic<bool> m_stopped{false};
    std::atomic<Outcome> m_outcome{Outcome::Running};
    std::atomic<double> m_shareSearched{0};
    // Sized by the worker before m_roomReady, filled by the window's thread before m_textReady.
    std::vector<char> m_room;
    // Written by the window's thread before m_textReady; by the worker before m_outcome.
    std::vector<long> m_followed;
    // Written by the worker before m_outcome.
    std::vector<SearchEngine::ReplacedPiece> m_pieces;
    int m_count = 0;

    std::thread m_thread;
};

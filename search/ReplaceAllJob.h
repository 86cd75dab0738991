#pragma once

#include "editor/SourceEditor.h"
#include "search/ReplaceAllWorker.h"
#include "search/TextSearch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

// Replace All in bounded memory, the window answering throughout. start checks the pattern,
// holds the editor busy and starts a worker (ReplaceAllWorker) that searches a copy of the text
// and writes the new text in pieces; then steps between the window's events put the pieces in
// place of the stretches they stand for, in one undo step, and the selection goes where it would
// have gone had every match been replaced on its own. Undo and redo take back or make again a
// few large changes, not one per match. Cancelled, or stopped by a problem, the job leaves the
// text as it was and nothing counts as replaced. A change of the text that is not the job's
// own, or another document in the editor, stops it without another write.
class ReplaceAllJob : public QObject
{
    Q_OBJECT

public:
    explicit ReplaceAllJob(SourceEditor &editor, QObject *parent = nullptr);
    ~ReplaceAllJob() override;

    // Starts replacing every match; refused while a job runs.
    void start(const SearchOptions &options, const QString &replacement);
    // Stops the job and takes back what it replaced.
    void cancel();
    bool isRunning() const { return m_phase != Phase::Idle; }

    // Tests take a job piece by piece: pieces of at most about this many bytes, matches
    // further apart than joinGap in pieces of their own, at most this many pieces put in place
    // per step (0 leaves a step to its time alone).
    void setPieces(qsizetype pieceBytes, qsizetype joinGap, int piecesPerStep);

Q_SIGNALS:
    // A step ended with more to do: the share done (0 … 1).
    void progressed(double done);
    void finished(const TextSearch::ReplacedAll &result);

private:
    enum class Phase { Idle, Searching, Replacing };

    // Looks at the worker: hands it the text, reports its progress, takes its pieces.
    void onWorkerNews();
    void startReplacing();
    void step();
    // Whether the editor still holds the text the job started on, changed by the job alone.
    bool holdsOurText() const;
    // The selection's ends and the first line shown, as positions to follow.
    std::vector<long> viewPositions() const;
    // Puts the selection and the first line shown where the replacements took them.
    void restoreView(const std::vector<long> &followed);
    // Takes the replacements made so far back.
    void restore();
    void stopWorker();
    void finish(const TextSearch::ReplacedAll &result);
    void release();

    QPointer<SourceEditor> m_editor;
    Phase m_phase = Phase::Idle;
    std::unique_ptr<ReplaceAllWorker> m_worker;
    // Workers told to stop, kept until they have ended.
    std::vector<std::unique_ptr<ReplaceAllWorker>> m_stopping;
    std::unique_ptr<SourceEditor::BusyScope> m_busy;
    QMetaObject::Connection m_watch;
    QTimer m_nextStep;
    QElapsedTimer m_stepClock;
    long m_document = 0;
    std::vector<SearchEngine::ReplacedPiece> m_pieces;
    std::size_t m_applied = 0;
    // How far the pieces put in place so far moved the text after them.
    long m_shift = 0;
    int m_made = 0;
    qsizetype m_bytesToApply = 0;
    qsizetype m_bytesApplied = 0;
    // The view as the worker was given it, and where it goes.
    std::vector<long> m_viewBefore;
    std::vector<long> m_viewAfter;
    bool m_undoOpen = false;
    bool m_writing = false;
    bool m_changedElsewhere = false;
    qsizetype m_pieceBytes = SearchEngine::ReplacementWriter::kPieceBytes;
    qsizetype m_joinGap = SearchEngine::ReplacementWriter::kJoinGap;
    int m_piecesPerStep = 0;
};

#include "search/ReplaceAllJob.h"

#include "search/EditorText.h"

#include <new>

namespace {

// A step lasts about this long, so the window keeps repainting.
constexpr qint64 kStepMs = 50;
// The share of the progress bar the search takes: it reads and writes every byte of the text,
// while putting the pieces in place mostly moves memory.
constexpr double kSearchShare = 0.7;
// Room the editor's text keeps beyond its new length when it grows, for typing on.
constexpr long kSpareRoom = long(1) << 20;

using Sci = QsciScintillaBase;
using Outcome = ReplaceAllWorker::Outcome;

// Puts the new text in before taking the old out: undoing the whole replacement then ends with
// taking this insertion back, which leaves the caret at the first change rather than at the end
// of the first piece.
void replaceInsertingFirst(SourceEditor &editor, MatchRange range, QByteArrayView replacement)
{
    TextSearch::replaceRange(editor, {range.start, range.start}, replacement);
    editor.SendScintilla(Sci::SCI_DELETERANGE,
                         static_cast<unsigned long>(range.start + long(replacement.size())),
                         range.end - range.start);
}

} // namespace

ReplaceAllJob::ReplaceAllJob(SourceEditor &editor, QObject *parent)
    : QObject(parent), m_editor(&editor)
{
    m_nextStep.setSingleShot(true);
    m_nextStep.setInterval(0);
    connect(&m_nextStep, &QTimer::timeout, this, &ReplaceAllJob::step);
}

ReplaceAllJob::~ReplaceAllJob()
{
    if (isRunning()) {
        if (m_editor && holdsOurText())
            restore();
        release();
    }
    // Each waits for its worker's end: a few milliseconds once told to stop.
    m_stopping.clear();
}

void ReplaceAllJob::setPieces(qsizetype pieceBytes, qsizetype joinGap, int piecesPerStep)
{
    m_pieceBytes = pieceBytes;
    m_joinGap = joinGap;
    m_piecesPerStep = piecesPerStep;
}

void ReplaceAllJob::start(const SearchOptions &options, const QString &replacement)
{
    if (isRunning() || !m_editor)
        return;
    if (options.text.isEmpty()) {
        Q_EMIT finished({});
        return;
    }
    EditorText text(*m_editor);
    if (SearchEngine::Searcher(text, options).isBad()) {
        Q_EMIT finished({0, false, TextSearch::Problem::BadPattern});
        return;
    }
    m_phase = Phase::Searching;
    m_busy = std::make_unique<SourceEditor::BusyScope>(*m_editor);
    m_document = m_editor->SendScintilla(Sci::SCI_GETDOCPOINTER);
    m_pieces.clear();
    m_applied = 0;
    m_shift = 0;
    m_made = 0;
    m_bytesToApply = 0;
    m_bytesApplied = 0;
    m_viewBefore.clear();
    m_viewAfter.clear();
    m_changedElsewhere = false;
    m_watch = connect(m_editor, &SourceEditor::contentChanged, this, [this] {
        if (m_writing)
            return;
        m_changedElsewhere = true;
        // Stopped at once, not when the worker next has news; after the change is over.
        if (m_phase == Phase::Searching)
            QMetaObject::invokeMethod(this, &ReplaceAllJob::onWorkerNews, Qt::QueuedConnection);
    });
    m_worker = std::make_unique<ReplaceAllWorker>(
        options, replacement, m_editor->SendScintilla(Sci::SCI_GETLENGTH), m_pieceBytes, m_joinGap,
        [this] {
            QMetaObject::invokeMethod(this, &ReplaceAllJob::onWorkerNews, Qt::QueuedConnection);
        });
}

void ReplaceAllJob::cancel()
{
    if (!isRunning())
        return;
    if (m_phase == Phase::Searching) {
        stopWorker();
    } else if (holdsOurText()) {
        restore();
        restoreView(m_viewBefore);
    }
    finish({0, true, TextSearch::Problem::None});
}

void ReplaceAllJob::onWorkerNews()
{
    std::erase_if(m_stopping, [](const std::unique_ptr<ReplaceAllWorker> &worker) {
        return worker->outcome() != Outcome::Running;
    });
    if (m_phase != Phase::Searching)
        return;
    if (!holdsOurText()) {
        // The text is not the one the job was to work on any longer: nothing was written.
        stopWorker();
        finish({0, true, TextSearch::Problem::None});
        return;
    }
    switch (m_worker->outcome()) {
    case Outcome::Running:
        if (m_worker->wantsText()) {
            if (m_editor->SendScintilla(Sci::SCI_GETLENGTH) != m_worker->textSize()) {
                stopWorker();
                finish({0, true, TextSearch::Problem::None});
                return;
            }
            m_viewBefore = viewPositions();
            m_worker->giveText(*m_editor, m_viewBefore);
        } else {
            Q_EMIT progressed(kSearchShare * m_worker->shareSearched());
        }
        return;
    case Outcome::Written:
        startReplacing();
        return;
    case Outcome::TooComplex:
        stopWorker();
        finish({0, false, TextSearch::Problem::TooComplex});
        return;
    case Outcome::OutOfMemory:
        stopWorker();
        finish({0, false, TextSearch::Problem::OutOfMemory});
        return;
    case Outcome::Stopped:
        stopWorker();
        finish({0, true, TextSearch::Problem::None});
        return;
    }
}

void ReplaceAllJob::startReplacing()
{
    m_pieces = m_worker->takePieces();
    m_made = 0;
    const int count = m_worker->count();
    // Selections moved meanwhile are left where they are.
    if (viewPositions() == m_viewBefore)
        m_viewAfter = m_worker->followed();
    m_worker.reset();
    if (count == 0) {
        finish({});
        return;
    }
    long growth = 0;
    for (const SearchEngine::ReplacedPiece &piece : m_pieces) {
        const long length = piece.range.end - piece.range.start;
        growth += long(piece.text.size()) - length;
        m_bytesToApply += piece.text.size() + length;
    }
    try {
        // The buffer grows once rather than at every piece that outgrows its spare room, each
        // time copying all of it.
        if (growth > 0)
            m_editor->SendScintilla(
                Sci::SCI_ALLOCATE,
                static_cast<unsigned long>(m_editor->SendScintilla(Sci::SCI_GETLENGTH) + growth +
                                           kSpareRoom));
    } catch (const std::bad_alloc &) {
        finish({0, false, TextSearch::Problem::OutOfMemory});
        return;
    }
    m_phase = Phase::Replacing;
    m_editor->beginUndoAction();
    m_undoOpen = true;
    step();
}

void ReplaceAllJob::step()
{
    if (!holdsOurText()) {
        // No more writes: the text is not the one the job works on any longer. Replacements
        // made before it changed stay as one undo step; a document gone took them along.
        const bool sameDocument =
            m_editor && m_editor->SendScintilla(Sci::SCI_GETDOCPOINTER) == m_document;
        if (m_undoOpen && sameDocument)
            m_editor->endUndoAction();
        m_undoOpen = false;
        const int made = sameDocument ? m_made : 0;
        finish({made, made == 0, TextSearch::Problem::None});
        return;
    }
    m_stepClock.start();
    int applied = 0;
    m_writing = true;
    try {
        while (m_applied < m_pieces.size()) {
            SearchEngine::ReplacedPiece &piece = m_pieces[m_applied];
            const long length = piece.range.end - piece.range.start;
            const MatchRange range{piece.range.start + m_shift, piece.range.end + m_shift};
            if (m_applied == 0)
                replaceInsertingFirst(*m_editor, range, piece.text.bytes());
            else
                TextSearch::replaceRange(*m_editor, range, piece.text.bytes());
            m_shift += long(piece.text.size()) - length;
            m_made += piece.matches;
            m_bytesApplied += piece.text.size() + length;
            // The editor holds the bytes now: ours go.
            piece.text = OwnPages();
            ++m_applied;
            if (m_applied < m_pieces.size() &&
                (m_stepClock.hasExpired(kStepMs) ||
                 (m_piecesPerStep > 0 && ++applied >= m_piecesPerStep)))
                break;
        }
    } catch (const std::bad_alloc &) {
        m_writing = false;
        restore();
        restoreView(m_viewBefore);
        finish({0, false, TextSearch::Problem::OutOfMemory});
        return;
    }
    m_writing = false;
    if (m_applied < m_pieces.size()) {
        m_nextStep.start();
        Q_EMIT progressed(kSearchShare + (1 - kSearchShare) * double(m_bytesApplied) /
                                             double(std::max<qsizetype>(m_bytesToApply, 1)));
        return;
    }
    m_editor->endUndoAction();
    m_undoOpen = false;
    restoreView(m_viewAfter);
    finish({m_made, false, TextSearch::Problem::None});
}

bool ReplaceAllJob::holdsOurText() const
{
    return m_editor && !m_changedElsewhere &&
           m_editor->SendScintilla(Sci::SCI_GETDOCPOINTER) == m_document;
}

std::vector<long> ReplaceAllJob::viewPositions() const
{
    std::vector<long> positions;
    const long mode = m_editor->SendScintilla(Sci::SCI_GETSELECTIONMODE);
    // A rectangle is kept as its corners, which are not the ranges it selects.
    if (mode == Sci::SC_SEL_STREAM || mode == Sci::SC_SEL_LINES) {
        const long selections = m_editor->SendScintilla(Sci::SCI_GETSELECTIONS);
        for (long i = 0; i < selections; ++i) {
            const auto selection = static_cast<unsigned long>(i);
            positions.push_back(m_editor->SendScintilla(Sci::SCI_GETSELECTIONNANCHOR, selection));
            positions.push_back(m_editor->SendScintilla(Sci::SCI_GETSELECTIONNCARET, selection));
        }
    }
    const long firstLine = m_editor->SendScintilla(
        Sci::SCI_DOCLINEFROMVISIBLE,
        static_cast<unsigned long>(m_editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
    positions.push_back(
        m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(firstLine)));
    return positions;
}

void ReplaceAllJob::restoreView(const std::vector<long> &followed)
{
    if (followed.empty() || !m_editor)
        return;
    const long selections = m_editor->SendScintilla(Sci::SCI_GETSELECTIONS);
    if (std::size_t(2 * selections + 1) == followed.size()) {
        for (long i = 0; i < selections; ++i) {
            const auto selection = static_cast<unsigned long>(i);
            m_editor->SendScintilla(Sci::SCI_SETSELECTIONNANCHOR, selection, followed[2 * i]);
            m_editor->SendScintilla(Sci::SCI_SETSELECTIONNCARET, selection, followed[2 * i + 1]);
        }
    }
    const long line = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION,
                                              static_cast<unsigned long>(followed.back()));
    m_editor->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE,
                            static_cast<unsigned long>(m_editor->SendScintilla(
                                Sci::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(line))));
}

void ReplaceAllJob::restore()
{
    if (!m_undoOpen)
        return;
    m_editor->endUndoAction();
    m_undoOpen = false;
    m_writing = true;
    m_editor->undo();
    m_writing = false;
}

void ReplaceAllJob::stopWorker()
{
    if (!m_worker)
        return;
    m_worker->stop();
    m_stopping.push_back(std::move(m_worker));
}

void ReplaceAllJob::finish(const TextSearch::ReplacedAll &result)
{
    // Commands held while the editor was busy run once it is idle: after the report.
    std::unique_ptr<SourceEditor::BusyScope> busy = std::move(m_busy);
    release();
    Q_EMIT finished(result);
}

void ReplaceAllJob::release()
{
    m_nextStep.stop();
    disconnect(m_watch);
    stopWorker();
    m_pieces = std::vector<SearchEngine::ReplacedPiece>();
    m_phase = Phase::Idle;
    m_undoOpen = false;
    m_busy.reset();
}

#include "search/ReplaceAllJob.h"

namespace {

// A step lasts about this long, so the window keeps repainting.
constexpr qint64 kStepMs = 50;

using Sci = QsciScintillaBase;
using Result = SearchEngine::Result;

} // namespace

ReplaceAllJob::ReplaceAllJob(SourceEditor &editor, QObject *parent)
    : QObject(parent), m_editor(&editor), m_text(editor)
{
    m_nextStep.setSingleShot(true);
    m_nextStep.setInterval(0);
    connect(&m_nextStep, &QTimer::timeout, this, &ReplaceAllJob::step);
}

ReplaceAllJob::~ReplaceAllJob()
{
    if (!isRunning())
        return;
    if (m_editor && holdsOurText())
        restore();
    release();
}

void ReplaceAllJob::start(const SearchOptions &options, const QString &replacement)
{
    if (isRunning() || !m_editor)
        return;
    if (options.text.isEmpty()) {
        Q_EMIT finished({});
        return;
    }
    auto plan = std::make_unique<SearchEngine::ReplacementPlan>(m_text, options, replacement);
    if (plan->isBad()) {
        Q_EMIT finished({0, false, TextSearch::Problem::BadPattern});
        return;
    }
    m_plan = std::move(plan);
    m_pace.emplace(kStepMs);
    m_busy = std::make_unique<SourceEditor::BusyScope>(*m_editor);
    m_document = m_editor->SendScintilla(Sci::SCI_GETDOCPOINTER);
    m_applied = 0;
    m_shift = 0;
    m_changedElsewhere = false;
    m_watch = connect(m_editor, &SourceEditor::contentChanged, this, [this] {
        if (!m_writing)
            m_changedElsewhere = true;
    });
    step();
}

void ReplaceAllJob::cancel()
{
    if (!isRunning())
        return;
    if (holdsOurText())
        restore();
    finish({0, true, TextSearch::Problem::None});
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
        const int made = sameDocument ? int(m_applied) : 0;
        finish({made, made == 0, TextSearch::Problem::None});
        return;
    }
    m_pace->restart();
    int limit = m_matchesPerStep;
    if (!m_undoOpen) {
        const std::size_t before = m_plan->replacements().size();
        const Result result = m_plan->collect(*m_pace, limit);
        if (result == Result::TooComplex) {
            finish({0, false, TextSearch::Problem::TooComplex});
            return;
        }
        if (result == Result::Paused) {
            m_nextStep.start();
            Q_EMIT progressed(0.5 * m_plan->shareSearched());
            return;
        }
        if (m_plan->replacements().empty()) {
            finish({});
            return;
        }
        m_editor->beginUndoAction();
        m_undoOpen = true;
        if (limit > 0) {
            limit -= int(m_plan->replacements().size() - before);
            if (limit <= 0 || m_pace->due()) {
                m_nextStep.start();
                Q_EMIT progressed(0.5);
                return;
            }
        }
    }
    if (!replaceSome(limit)) {
        m_nextStep.start();
        Q_EMIT progressed(0.5 + 0.5 * double(m_applied) / double(m_plan->replacements().size()));
        return;
    }
    m_editor->endUndoAction();
    m_undoOpen = false;
    finish({int(m_applied), false, TextSearch::Problem::None});
}

bool ReplaceAllJob::replaceSome(int limit)
{
    const std::vector<SearchEngine::Replacement> &replacements = m_plan->replacements();
    m_writing = true;
    int made = 0;
    while (m_applied < replacements.size()) {
        const SearchEngine::Replacement &next = replacements[m_applied];
        TextSearch::replaceRange(*m_editor, {next.range.start + m_shift, next.range.end + m_shift},
                                 next.text);
        m_shift += long(next.text.size()) - (next.range.end - next.range.start);
        ++m_applied;
        if (m_applied < replacements.size() && (m_pace->due() || (limit > 0 && ++made >= limit)))
            break;
    }
    m_writing = false;
    return m_applied == replacements.size();
}

bool ReplaceAllJob::holdsOurText() const
{
    return m_editor && !m_changedElsewhere &&
           m_editor->SendScintilla(Sci::SCI_GETDOCPOINTER) == m_document;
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
    m_plan.reset();
    m_pace.reset();
    m_undoOpen = false;
    m_busy.reset();
}

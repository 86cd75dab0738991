#include "search/FindJob.h"

#include "search/InputBlock.h"

namespace {

// A slice lasts about this long, so the window keeps repainting.
constexpr qint64 kSliceMs = 50;

using Sci = QsciScintillaBase;

} // namespace

FindJob::FindJob(SourceEditor &editor, QObject *parent)
    : QObject(parent), m_editor(&editor), m_text(editor), m_sliceMs(kSliceMs)
{
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &FindJob::slice);
}

FindJob::~FindJob() = default;

void FindJob::start(const SearchOptions &options)
{
    if (isRunning() || !m_editor)
        return;
    m_run = std::make_unique<SearchEngine::FindRun>(
        m_text, options, m_editor->SendScintilla(Sci::SCI_GETSELECTIONSTART),
        m_editor->SendScintilla(Sci::SCI_GETSELECTIONEND), SearchEngine::kFindLimitMs);
    m_pace.emplace(m_sliceMs);
    m_document = m_editor->SendScintilla(Sci::SCI_GETDOCPOINTER);
    m_changedElsewhere = false;
    m_watch = connect(m_editor, &SourceEditor::contentChanged, this,
                      [this] { m_changedElsewhere = true; });
    slice();
}

void FindJob::slice()
{
    if (!m_editor || m_changedElsewhere ||
        m_editor->SendScintilla(Sci::SCI_GETDOCPOINTER) != m_document) {
        finish(TextSearch::Outcome::NotFound);
        return;
    }
    m_pace->restart();
    if (!m_run->run(*m_pace)) {
        // The find goes on between the window's events: typing waits for it, and other
        // commands are held.
        if (!m_busy) {
            m_busy = std::make_unique<SourceEditor::BusyScope>(*m_editor);
            m_inputBlock = std::make_unique<InputBlock>(nullptr);
        }
        m_nextSlice.start();
        return;
    }
    const SearchEngine::Found found = m_run->result();
    if (found.match.found())
        TextSearch::selectMatch(*m_editor, found.match);
    finish(found.outcome);
}

void FindJob::finish(TextSearch::Outcome outcome)
{
    m_nextSlice.stop();
    disconnect(m_watch);
    m_run.reset();
    m_pace.reset();
    m_inputBlock.reset();
    // Commands held meanwhile run once the editor is idle: after the report.
    std::unique_ptr<SourceEditor::BusyScope> busy = std::move(m_busy);
    Q_EMIT finished(outcome);
}

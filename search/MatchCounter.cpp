/*
 * Counts matches on a zero-interval timer. Each timeout runs TextSearch::countMatches for a slice
 * of about 20 ms and resumes from the progress kept in m_count. Any change of the editor's content
 * restarts the count with the last options, unless the search text is empty or counting is paused.
 * A finished count emits counted, or stopped when a problem cut it short.
 */
#include "search/MatchCounter.h"

#include "editor/SourceEditor.h"

namespace {
// Counting runs in slices this short between keystrokes, so typing into the field stays smooth.
constexpr qint64 kSliceMs = 20;
} // namespace

MatchCounter::MatchCounter(SourceEditor &editor, QObject *parent)
    : QObject(parent), m_editor(editor)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &MatchCounter::countSlice);
    connect(&m_editor, &SourceEditor::contentChanged, this, [this] {
        if (!m_options.text.isEmpty() && !m_paused)
            start(m_options);
    });
}

void MatchCounter::start(const SearchOptions &options)
{
    m_options = options;
    // Resetting the progress here makes a restart count from the beginning instead of resuming an
    // older tally.
    m_count = {};
    if (m_options.text.isEmpty() || m_paused)
        m_timer.stop();
    else
        m_timer.start();
}

void MatchCounter::stop()
{
    // Clearing the text also keeps later content changes from restarting the count.
    m_options.text.clear();
    m_timer.stop();
}

void MatchCounter::countSlice()
{
    TextSearch::countMatches(m_editor, m_options, m_count, kSliceMs);
    if (!m_count.done)
        return;
    m_timer.stop();
    if (m_count.problem != TextSearch::Problem::None)
        Q_EMIT stopped(m_count.problem);
    else
        Q_EMIT counted(m_count.count);
}

void MatchCounter::pause()
{
    m_paused = true;
    m_timer.stop();
}

void MatchCounter::resume()
{
    m_paused = false;
    start(m_options);
}

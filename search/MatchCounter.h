#pragma once

#include "search/TextSearch.h"

#include <QObject>
#include <QTimer>

// Counts the matches of a search in short slices between the window's other work, so even a
// huge document never holds the window still; starts again whenever the text changes.
class MatchCounter : public QObject
{
    Q_OBJECT

public:
    MatchCounter(SourceEditor &editor, QObject *parent = nullptr);

    // Counts afresh for these options; an empty search text counts nothing.
    void start(const SearchOptions &options);
    void stop();
    // While paused nothing is counted and changes of the text are let pass; resuming counts
    // afresh for the options given last.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

Q_SIGNALS:
    void counted(int count);
    // The count stopped short: the pattern is malformed or too complex to run.
    void stopped(TextSearch::Problem problem);

private:
    void countSlice();

    SourceEditor &m_editor;
    SearchOptions m_options;
    TextSearch::MatchCount m_count;
    QTimer m_timer;
    bool m_paused = false;
};

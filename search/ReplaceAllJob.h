#pragma once

#include "editor/SourceEditor.h"
#include "search/EditorText.h"
#include "search/SearchEngine.h"
#include "search/TextSearch.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

// Replace All as a job run in steps between the window's other events: start checks the
// pattern, holds the editor busy and takes the first step; each step finds, then replaces, for
// a bounded while; the end closes the one undo step and reports. Cancelled, or stopped by a
// problem, the job leaves the text as it was and nothing counts as replaced. A change of the
// text that is not the job's own, or another document in the editor, stops it without another
// write.
class ReplaceAllJob : public QObject
{
    Q_OBJECT

public:
    explicit ReplaceAllJob(SourceEditor &editor, QObject *parent = nullptr);
    ~ReplaceAllJob() override;

    // Starts replacing every match; finished() may come before this returns when one step
    // does the whole job. Refused while a job runs.
    void start(const SearchOptions &options, const QString &replacement);
    // Stops the job and takes back what it replaced.
    void cancel();
    bool isRunning() const { return m_plan != nullptr; }

    // At most this many matches found or replaced per step; 0 leaves a step to its time alone.
    // Tests take a job step by step with it.
    void setMatchesPerStep(int matches) { m_matchesPerStep = matches; }

Q_SIGNALS:
    // A step ended with more to do: the share done (0 … 1).
    void progressed(double done);
    void finished(const TextSearch::ReplacedAll &result);

private:
    void step();
    // Replaces on from the last replacement made; false when the step ran out first.
    bool replaceSome(int limit);
    // Whether the editor still holds the text the job started on, changed by the job alone.
    bool holdsOurText() const;
    // Takes the replacements made so far back.
    void restore();
    void finish(const TextSearch::ReplacedAll &result);
    void release();

    QPointer<SourceEditor> m_editor;
    EditorText m_text;
    std::unique_ptr<SearchEngine::ReplacementPlan> m_plan;
    std::optional<SearchEngine::Pace> m_pace;
    std::unique_ptr<SourceEditor::BusyScope> m_busy;
    QMetaObject::Connection m_watch;
    QTimer m_nextStep;
    long m_document = 0;
    std::size_t m_applied = 0;
    // How far the replacements so far moved the text after them.
    long m_shift = 0;
    bool m_undoOpen = false;
    bool m_writing = false;
    bool m_changedElsewhere = false;
    int m_matchesPerStep = 0;
};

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

class InputBlock;

// Find Next as a job of slices between the window's events. Most finds end within the first
// slice, before start() returns; a longer one holds the editor busy and the user's input back
// while it goes on, and is given up as too complex after about a second. A change of the text
// meanwhile, or another document, ends it without a match.
class FindJob : public QObject
{
    Q_OBJECT

public:
    explicit FindJob(SourceEditor &editor, QObject *parent = nullptr);
    ~FindJob() override;

    // Looks for the next match after the selection; a match is selected and scrolled into view.
    // Refused while a find runs.
    void start(const SearchOptions &options);
    bool isRunning() const { return m_run != nullptr; }

    // How long a slice runs; 0 pauses after every call into the engine. Tests take a find
    // slice by slice with it.
    void setSliceMs(qint64 sliceMs) { m_sliceMs = sliceMs; }

Q_SIGNALS:
    void finished(TextSearch::Outcome outcome);

private:
    void slice();
    void finish(TextSearch::Outcome outcome);

    QPointer<SourceEditor> m_editor;
    EditorText m_text;
    std::unique_ptr<SearchEngine::FindRun> m_run;
    std::optional<SearchEngine::Pace> m_pace;
    std::unique_ptr<SourceEditor::BusyScope> m_busy;
    std::unique_ptr<InputBlock> m_inputBlock;
    QMetaObject::Connection m_watch;
    QTimer m_nextSlice;
    long m_document = 0;
    bool m_changedElsewhere = false;
    qint64 m_sliceMs;
};

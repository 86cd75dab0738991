#pragma once

#include "checking/PageCheck.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class PageCheckWindow;
class QThread;
class QWidget;
class SourceEditor;

// "检查网页": checks the editor's text on a worker thread while the window's events run, with
// the progress window and its 取消 once the check lasts half a second, and shows the problems
// in the check window.
class PageCheckRunner
{
public:
    PageCheckRunner(SourceEditor &editor, QWidget *window);
    // Waits for a worker that a cancelled check left running.
    ~PageCheckRunner();
    PageCheckRunner(const PageCheckRunner &) = delete;
    PageCheckRunner &operator=(const PageCheckRunner &) = delete;

    // Checks and shows the result; a cancelled check leaves the window as it was.
    void checkAndShow();
    // The problems of the current text; none when the user cancelled.
    std::optional<PageCheckResult> check();

    // Null until the first check has finished.
    PageCheckWindow *checkWindow() const;
    void setProgressDelay(int milliseconds) { m_progressDelayMs = milliseconds; }

private:
    struct Work;
    // Joins the workers of cancelled checks that have finished since.
    void joinFinished();

    SourceEditor &m_editor;
    QWidget *m_window;
    QPointer<PageCheckWindow> m_checkWindow;
    std::vector<std::pair<std::unique_ptr<QThread>, std::shared_ptr<Work>>> m_workers;
    int m_progressDelayMs = 500;
};

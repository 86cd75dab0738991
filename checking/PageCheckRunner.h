#pragma once

#include "checking/PageCheck.h"

#include <QPointer>
#include <QString>

#include <optional>

class PageCheckWindow;
class QProcess;
class QWidget;
class SourceEditor;

// "检查网页": checks the editor's text in the helper program tivelle-check while the window's
// events run, with the progress window and its 取消 once the check lasts half a second, and
// shows the problems in the check window. 取消 and closing the window kill the helper at once,
// so a check given up uses no memory or time afterwards; a helper that runs out of memory or
// cannot start is reported, and the text stays as it was.
class PageCheckRunner
{
public:
    PageCheckRunner(SourceEditor &editor, QWidget *window);
    PageCheckRunner(const PageCheckRunner &) = delete;
    PageCheckRunner &operator=(const PageCheckRunner &) = delete;

    // Checks and shows the result; a cancelled or failed check leaves the window as it was.
    void checkAndShow();
    // The problems of the current text. None when the user cancelled, when a check was already
    // under way (it shows its own result), or when the check failed, which a message has then
    // told the user.
    std::optional<PageCheckResult> check();
    // Ends the check under way at once, as 取消 does; does nothing when none runs.
    void cancel();
    bool isChecking() const { return m_helper != nullptr; }

    // Null until the first check has finished.
    PageCheckWindow *checkWindow() const;
    void setProgressDelay(int milliseconds) { m_progressDelayMs = milliseconds; }

    // For tests. The helper of the check under way, 0 when none runs.
    qint64 helperProcessId() const;
    // While held, the helper gets none of the page and waits for it: the moment a check is
    // under way lasts as long as a test needs, however fast the machine.
    void holdInput(bool held) { m_inputHeld = held; }
    // The memory the helper may write, in place of half the machine's memory.
    void setMemoryLimit(quint64 bytes) { m_memoryLimit = bytes; }

private:
    std::optional<PageCheckResult> runHelper(QString &failure);
    // Writes the next pieces of the page while the helper's pipe has room for them.
    void feed(QProcess &helper);

    SourceEditor &m_editor;
    QWidget *m_window;
    QPointer<PageCheckWindow> m_checkWindow;
    int m_progressDelayMs = 500;
    QProcess *m_helper = nullptr; // while a check runs
    bool m_cancelRequested = false;
    qint64 m_pageLength = 0;
    qint64 m_sent = 0;
    bool m_inputHeld = false;
    quint64 m_memoryLimit = 0; // 0: half the machine's memory
};

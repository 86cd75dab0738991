#pragma once

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

// The progress dialog of work that runs on a worker thread while the window's thread waits in
// processEvents(). The dialog is shown by its own timer once showAfterMs is up, never earlier
// (a value set before would let it show as soon as it expects the work to last that long);
// until then user input waits, so nothing acts on what the work is about to change; once shown
// it is window-modal and its Cancel button works.
class WorkProgress
{
public:
    WorkProgress(const QString &title, const QString &text, QWidget *parent, int showAfterMs);

    // Runs the window's events that have come, or waits for the next one; a timer makes one
    // come every few milliseconds, so the caller can look at the worker as often.
    void processEvents();
    bool wasCanceled() const { return m_dialog.wasCanceled(); }
    // Shows done of total while the dialog is shown; never after Cancel, which a new value
    // would undo until the worker stops.
    void report(qint64 done, qint64 total);

private:
    QProgressDialog m_dialog;
    QTimer m_tick;
    QEventLoop m_loop;
};

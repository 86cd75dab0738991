/*
 * Wraps a QProgressDialog and a private event loop for a window thread that waits on a worker:
 * processEvents() lets user input through only once the dialog is shown, and report() maps done of
 * total onto 100 steps.
 */
#include "platform/WorkProgress.h"

#include <algorithm>

namespace {
constexpr int kPollIntervalMs = 25;
constexpr int kProgressSteps = 100;
constexpr const char *kCancelText = "取消";
} // namespace

WorkProgress::WorkProgress(const QString &title, const QString &text, QWidget *parent,
                           int showAfterMs)
    : m_dialog(text, QString::fromUtf8(kCancelText), 0, kProgressSteps, parent)
{
    m_dialog.setWindowTitle(title);
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setAutoReset(false);
    m_dialog.setMinimumDuration(showAfterMs);
    m_dialog.setValue(0);
    // The timer needs no slot: its timeout event alone wakes a waiting processEvents().
    m_tick.start(kPollIntervalMs);
}

void WorkProgress::processEvents()
{
    const auto input =
        m_dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    m_loop.processEvents(input | QEventLoop::WaitForMoreEvents);
}

void WorkProgress::report(qint64 done, qint64 total)
{
    if (!m_dialog.isVisible() || m_dialog.wasCanceled() || total <= 0)
        return;
    // 50 of 200 gives 25; done equal to total gives 100, capped at 99.
    m_dialog.setValue(
        static_cast<int>(std::min<qint64>(kProgressSteps - 1, done * kProgressSteps / total)));
}

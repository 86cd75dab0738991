/*
 * Times editor frames for a log. A key press on the editor starts a timer, unless one is already
 * running. The first viewport paint after that key, or after documentOpened, queues a zero-delay
 * timer. afterFrame then logs the key's elapsed time or the open's wall clock, and resets the
 * state so the next key or open starts afresh.
 */
#include "app/FrameTiming.h"

#include <QDateTime>
#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

namespace {
// The category's default level is warnings, so info output, and with it installOn, needs an
// explicit logging rule.
Q_LOGGING_CATEGORY(frames, "tivelle.frames", QtWarningMsg)
} // namespace

FrameTiming::FrameTiming(QWidget &editor, QWidget &viewport)
    : QObject(&editor), m_viewport(viewport)
{
    editor.installEventFilter(this);
    viewport.installEventFilter(this);
}

FrameTiming *FrameTiming::installOn(QWidget &editor, QWidget &viewport)
{
    // Parented to the editor through the constructor, so no owner is needed here.
    return frames().isInfoEnabled() ? new FrameTiming(editor, viewport) : nullptr;
}

bool FrameTiming::eventFilter(QObject *watched, QEvent *event)
{
    // Viewport key events are skipped, and a key pressed before its frame appears does not restart
    // the timer, so the time runs from the first key.
    if (event->type() == QEvent::KeyPress && watched != &m_viewport && !m_sinceKey.isValid())
        m_sinceKey.start();
    // The window paints every changed widget and flushes them in one go; a zero timer queued
    // from the editor's paint runs once that is over.
    if (event->type() == QEvent::Paint && watched == &m_viewport && !m_frameQueued &&
        (m_opened || m_sinceKey.isValid())) {
        // The flag keeps several viewport paints of one frame from queuing more than one timer.
        m_frameQueued = true;
        QTimer::singleShot(0, this, &FrameTiming::afterFrame);
    }
    return false;
}

void FrameTiming::afterFrame()
{
    m_frameQueued = false;
    if (m_opened) {
        m_opened = false;
        qCInfo(frames, "opened frame at %lld", QDateTime::currentMSecsSinceEpoch());
    }
    if (m_sinceKey.isValid()) {
        qCInfo(frames, "key frame %.3f ms", m_sinceKey.nsecsElapsed() / 1e6);
        m_sinceKey.invalidate();
    }
}

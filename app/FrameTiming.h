#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// Under the Qt logging rule "tivelle.frames.info=true", tells how long each key pressed in the
// editor takes until the frame that shows it is on screen, status bar included, and the wall
// clock of the first frame after a document was opened, so a script driving the real program
// can time both. Without the rule it is never installed and costs nothing.
class FrameTiming : public QObject
{
public:
    // The timing of the editor, or null when the logging rule does not ask for it.
    static FrameTiming *installOn(QWidget &editor, QWidget &viewport);
    // The next frame of the editor is the first one of a newly opened document.
    void documentOpened() { m_opened = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FrameTiming(QWidget &editor, QWidget &viewport);
    // Runs once the window has painted and flushed the frame that is being drawn.
    void afterFrame();

    QWidget &m_viewport;
    QElapsedTimer m_sinceKey;
    bool m_opened = false;
    bool m_frameQueued = false;
};

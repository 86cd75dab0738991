/*
 * Fits a window's outer size, frame included, to a design size: the outer size first serves as
 * client size, and once a Show or Move on the visible window yields a non-zero frame, that frame
 * is subtracted once and the fitter deletes itself.
 */
#include "platform/OuterSizeFitter.h"

#include <QEvent>
#include <QWidget>

OuterSizeFitter::OuterSizeFitter(QWidget &window, QSize outerSize, Mode mode)
    : QObject(&window), m_window(window), m_outerSize(outerSize), m_mode(mode)
{
    apply(outerSize);
    window.installEventFilter(this);
}

bool OuterSizeFitter::eventFilter(QObject *watched, QEvent *event)
{
    const bool framed = event->type() == QEvent::Show || event->type() == QEvent::Move;
    if (watched == &m_window && framed && m_window.isVisible()) {
        const QSize frame = m_window.frameGeometry().size() - m_window.size();
        if (!frame.isNull()) {
            m_window.removeEventFilter(this);
            // An outer size of 800×600 with a frame of 2×30 gives a client size of 798×570.
            apply(m_outerSize - frame);
            deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}

void OuterSizeFitter::apply(QSize clientSize)
{
    if (m_mode == Mode::Fixed)
        m_window.setFixedSize(clientSize);
    else
        m_window.resize(clientSize);
}

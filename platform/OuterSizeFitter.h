#pragma once

#include <QObject>
#include <QSize>

class QWidget;

// Gives a top-level window its design outer size, frame and caption bar included. The frame
// is known only once the window system has framed the window: at its showing or, with some
// window managers, at a later move. Until then the outer size serves as the client size.
class OuterSizeFitter : public QObject
{
public:
    enum class Mode { Resizable, Fixed };

    OuterSizeFitter(QWidget &window, QSize outerSize, Mode mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(QSize clientSize);

    QWidget &m_window;
    QSize m_outerSize;
    Mode m_mode;
};

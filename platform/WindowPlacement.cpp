#include "platform/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

QPoint centredPosition(QRect anchor, QSize outerSize, QRect available)
{
    const QPoint centred = anchor.center() - QPoint(outerSize.width() / 2, outerSize.height() / 2);
    // The right and bottom edges are pulled in first, so a window larger than the screen
    // still shows its caption bar and left edge.
    const int x = std::max(available.left(),
                           std::min(centred.x(), available.right() + 1 - outerSize.width()));
    const int y = std::max(available.top(),
                           std::min(centred.y(), available.bottom() + 1 - outerSize.height()));
    return {x, y};
}

void placeOver(QWidget &window, const QWidget *anchor)
{
    if (!anchor)
        return;
    const QWidget *anchorWindow = anchor->window();
    const QScreen *screen = anchorWindow->screen();
    const QRect available = screen ? screen->availableGeometry() : anchorWindow->frameGeometry();
    window.move(
        centredPosition(anchorWindow->frameGeometry(), window.frameGeometry().size(), available));
}

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window of outerSize stands centred over anchor (both outer rectangles), kept inside
// the available screen area.
QPoint centredPosition(QRect anchor, QSize outerSize, QRect available);

// Moves a top-level window that is not shown yet so that it opens centred over the window of
// anchor. Its current size counts as its outer size: a designed dialog has that size until
// the window system frames it. A null anchor leaves the window where it is.
void placeOver(QWidget &window, const QWidget *anchor);

/*
 * A push button that paints its colour as an inset swatch; a click opens Qt's own colour dialog,
 * and an accepted choice goes through setColor, which repaints and updates the tooltip.
 */
#include "platform/ColorPicker.h"

#include <QColorDialog>
#include <QPainter>

ColorPicker::ColorPicker(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setToolTip(m_color.name());
    connect(this, &QPushButton::clicked, this, &ColorPicker::pickColor);
}

void ColorPicker::setColor(const QColor &color)
{
    // Setting the colour already held returns early, so choosing the same colour again emits no
    // colorChanged.
    if (color == m_color)
        return;
    m_color = color;
    setToolTip(m_color.name());
    update();
    Q_EMIT colorChanged(m_color);
}

void ColorPicker::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setBrush(m_color);
    painter.drawRect(rect().adjusted(5, 5, -6, -6));
}

void ColorPicker::pickColor()
{
    QColorDialog dialog(m_color, this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted)
        setColor(dialog.selectedColor());
}

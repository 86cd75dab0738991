#pragma once

#include <QColor>
#include <QPushButton>

// A button showing a colour swatch; clicking it lets the user pick another colour. It starts
// with its own default colour, whatever the colour it stands for currently is.
class ColorPicker : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit ColorPicker(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

Q_SIGNALS:
    void colorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pickColor();

    QColor m_color{Qt::white};
};

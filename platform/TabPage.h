#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class QTabWidget;

// A page of a tab control whose controls keep positions designed relative to the tab
// control, its header row included. How far the page itself sits below the header depends
// on the style and the skin, so the controls move again whenever the page is laid out or
// shown.
class TabPage : public QWidget
{
    Q_OBJECT

public:
    explicit TabPage(QTabWidget &tabs);

    // Keeps control, a child of this page, at tabPosition in the tab control's coordinates.
    void place(QWidget *control, QPoint tabPosition);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeControls();

    QTabWidget &m_tabs;
    std::vector<std::pair<QPointer<QWidget>, QPoint>> m_controls;
};

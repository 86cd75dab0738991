/*
 * Keeps child controls at positions given in the tab control's coordinates by subtracting the
 * page's own offset inside the tab control, once at place() and again at each resize and show.
 */
#include "platform/TabPage.h"

#include <QTabWidget>

TabPage::TabPage(QTabWidget &tabs) : QWidget(&tabs), m_tabs(tabs) {}

void TabPage::place(QWidget *control, QPoint tabPosition)
{
    m_controls.emplace_back(control, tabPosition);
    // E.g. tabPosition (10, 40) with the page at (2, 26) in the tab control puts the control at
    // (8, 14).
    control->move(tabPosition - mapTo(&m_tabs, QPoint()));
}

void TabPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void TabPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeControls();
}

void TabPage::placeControls()
{
    const QPoint pageOrigin = mapTo(&m_tabs, QPoint());
    for (const auto &[control, tabPosition] : m_controls)
        if (control)
            control->move(tabPosition - pageOrigin);
}

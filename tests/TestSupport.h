#pragma once

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace TestSupport {

// Top-level widgets still visible; cleanup() checks this is empty.
inline QList<QWidget *> visibleTopLevels()
{
    QList<QWidget *> result;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            result << w;
    return result;
}

// The child of parent with this objectName; names repeat across dialogs, so look them up
// inside the one dialog.
template <typename W = QWidget> W *named(QWidget *parent, const QString &name)
{
    return parent->findChild<W *>(name);
}

// The window's menu item with this caption. A caption the window lacks stops the test program
// with its name, where a null item would end it in a crash further on.
inline QAction *menuAction(QWidget &window, const QString &caption)
{
    for (QAction *action : window.findChildren<QAction *>())
        if (action->text() == caption)
            return action;
    qFatal("the window has no menu item \"%s\"", qUtf8Printable(caption));
}

} // namespace TestSupport

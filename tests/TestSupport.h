#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace TestSupport {

// Queues a step that runs once a modal widget is active: call it before the code that
// calls exec(). The step gets the active modal widget; if none appears within the
// timeout the step is not run.
inline void whenModal(std::function<void(QWidget *)> step, int timeoutMs = 5000)
{
    // Owned by the application, so a step still waiting when the program ends is freed.
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(10);
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, step = std::move(step), timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            QWidget *popup = QApplication::activePopupWidget();
            modal = popup;
        }
        *elapsed += timer->interval();
        if (modal || *elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                step(modal);
        }
    });
    timer->start();
}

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

} // namespace TestSupport

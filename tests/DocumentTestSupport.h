#pragma once

#include "app/EditorWindow.h"
#include "document/PageSkeleton.h"
#include "editor/SourceEditor.h"
#include "editor/WorkerGate.h"
#include "text/DocumentCodec.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

// What the document tests share: the File menu's commands, file bytes, the draft text.
namespace DocumentTestSupport {

// The File menu item with this caption, submenus included.
inline QAction *fileMenuItem(EditorWindow &window, const QString &caption)
{
    QList<QAction *> pending = window.menuBar()->actions().constFirst()->menu()->actions();
    while (!pending.isEmpty()) {
        QAction *action = pending.takeFirst();
        if (action->menu())
            pending << action->menu()->actions();
        else if (action->text() == caption)
            return action;
    }
    return nullptr;
}

inline std::function<void()> choose(EditorWindow &window, const QString &caption)
{
    QAction *item = fileMenuItem(window, caption);
    if (!item)
        qFatal("the File menu has no item %s", qPrintable(caption));
    return [item] { item->trigger(); };
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A GBK page of at least the given size: markup and Chinese, CR LF line ends.
inline QByteArray gbkPage(qsizetype size)
{
    const QByteArray row =
        encodeDocument(QStringLiteral("<tr><td>网页编辑器</td><td>产品说明</td></tr>\r\n"));
    QByteArray page;
    page.reserve(size + row.size());
    while (page.size() < size)
        page += row;
    return page;
}

inline QByteArray pageSkeletonBytes()
{
    QByteArray bytes;
    for (const char *line : kPageSkeleton)
        bytes += line;
    return bytes;
}

struct Selection
{
    int lineFrom = -1, indexFrom = -1, lineTo = -1, indexTo = -1;
    bool operator==(const Selection &) const = default;
};

inline Selection selectionOf(SourceEditor *editor)
{
    Selection s;
    editor->getSelection(&s.lineFrom, &s.indexFrom, &s.lineTo, &s.indexTo);
    return s;
}

inline const QString kDraft = QStringLiteral("<p>草稿</p>\r\nsecond line");

// Holds the loading and saving workers at their start while it lives, so the window's events run
// with the work under way for as long as the test needs; release() lets them go on.
class HeldWorkers
{
public:
    HeldWorkers() { WorkerGate::close(); }
    ~HeldWorkers() { WorkerGate::open(); }
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;
    void release() { WorkerGate::open(); }
};

// How long after its own start the first progress dialog showed; -1 until one has.
class ProgressShowClock : public QObject
{
public:
    ProgressShowClock()
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }
    qint64 shownAfterMs() const { return m_shownAfterMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_shownAfterMs < 0 &&
            qobject_cast<QProgressDialog *>(watched))
            m_shownAfterMs = m_clock.elapsed();
        return false;
    }

private:
    QElapsedTimer m_clock;
    qint64 m_shownAfterMs = -1;
};

// Drags data onto target and drops it at its centre, as a file manager or another program does.
// The events only borrow the data, as a drag does: it goes when the drop is over.
inline void drop(QWidget *target, QMimeData *data)
{
    const std::unique_ptr<QMimeData> owned(data);
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropEvent(QPointF(centre), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
}

inline QMimeData *filesData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    // File managers also offer the addresses as text; they must not end up in the document.
    data->setText(paths.join(QLatin1Char('\n')));
    return data;
}

} // namespace DocumentTestSupport

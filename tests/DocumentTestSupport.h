#pragma once

#include "app/EditorWindow.h"
#include "document/PageSkeleton.h"
#include "editor/DocumentCodec.h"
#include "editor/SourceEditor.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>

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

} // namespace DocumentTestSupport

#pragma once

#include <QStringList>

#include <span>

// Turns a table of fixed UTF-8 texts into the item list a control takes.
inline QStringList textList(std::span<const char *const> texts)
{
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

#pragma once

#include <QByteArrayView>
#include <QStringList>

// The names completion offers: HTML elements and their attributes, the fixed values some
// attributes take, CSS property names and the words of the server-script reference lists.
// Element and attribute names are lower case; lookups ignore case, as HTML does.
namespace TagTable {

// The HTML standard's elements and those of the html reference list, sorted.
const QStringList &elementNames();
// Elements that never have an end tag (br, img, input, …).
bool isVoidElement(QByteArrayView name);
// The element's own attributes, sorted, then the global ones, sorted; no name twice.
QStringList attributesOf(QByteArrayView element);
// The values an attribute of the element is limited to; empty when its value is free.
QStringList attributeValues(QByteArrayView element, QByteArrayView attribute);
// CSS property names, sorted.
const QStringList &cssProperties();
// The words of the vb and asp reference lists, sorted regardless of case.
const QStringList &serverScriptWords();

} // namespace TagTable

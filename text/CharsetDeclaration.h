#pragma once

#include "text/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// A page's own statement of its encoding: <meta charset=…>, <meta http-equiv="Content-Type"
// content="…charset=…">, <?xml … encoding=…?>, @charset "…"; and <%@ … CODEPAGE=… %>.
enum class CharsetFamily { Gbk, Utf8, Utf16, Other };

struct CharsetDeclaration
{
    qsizetype start = 0; // where the value stands in the text, in bytes
    qsizetype length = 0;
    QByteArray value;      // as written, such as "gb2312" or "65001"
    bool codePage = false; // an ASP code page number rather than a charset name
    CharsetFamily family = CharsetFamily::Other;
};

// Declarations sit near the top of a page; only this much of the text is read for them.
constexpr qsizetype kDeclarationReach = qsizetype(64) << 10;

// The declarations in the first kDeclarationReach bytes of an ASCII-compatible text (UTF-8,
// GBK), in text order.
std::vector<CharsetDeclaration> findCharsetDeclarations(QByteArrayView text);

bool declarationAgrees(const CharsetDeclaration &declaration, Encoding encoding);

// The first declaration that disagrees with the encoding, or null.
const CharsetDeclaration *firstDisagreement(const std::vector<CharsetDeclaration> &declarations,
                                            Encoding encoding);

// What the declaration's value becomes to state the encoding, in the value's own letter case.
QByteArray declaredValueFor(const CharsetDeclaration &declaration, Encoding encoding);

#pragma once

#include <QByteArrayView>
#include <QString>

// Plain text found in UTF-8 bytes at memory speed. A pattern that starts on a character
// boundary can only match on one: inside a character there are only continuation bytes.

// Whether matching text without regard to case only concerns ASCII letters: true when no
// character of text beyond ASCII has another case.
bool casesAreAscii(const QString &text);

// Where needle first occurs in haystack (last, when backwards), or -1; with asciiCaseless
// an ASCII letter matches its other case too.
qsizetype findBytes(QByteArrayView haystack, QByteArrayView needle, bool asciiCaseless,
                    bool backwards);

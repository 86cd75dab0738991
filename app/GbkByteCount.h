#pragma once

#include <QString>

// Length in bytes of UTF-8 text once written as GB18030: ASCII 1, every GBK character 2,
// anything else 4. Counts straight from the UTF-8 bytes, without a converted copy.
qsizetype gbkByteCount(const char *utf8, qsizetype length);
qsizetype gbkByteCount(const QString &text);

// The size pane's text: bytes / 1024 rounded to two places, without trailing zeros, and "k".
QString formatKilobytes(qsizetype bytes);

#pragma once

#include <QString>

// Length in bytes of UTF-8 text once written as GB18030: ASCII 1, every GBK character 2,
// anything else 4, a stray-byte mark 1. Counts straight from the UTF-8 bytes, without a
// converted copy. A byte that forms no UTF-8 character counts as the replacement character it
// decodes to.
qsizetype gbkByteCount(const char *utf8, qsizetype length);
// The same for the characters that start in [from, to) of the buffer; they may run on past
// `to`, so the buffer holds their bytes and the three bytes before `from`.
qsizetype gbkByteCount(const char *utf8, qsizetype length, qsizetype from, qsizetype to);
qsizetype gbkByteCount(const QString &text);

// The size pane's text: bytes / 1024 rounded to two places, without trailing zeros, and "k".
QString formatKilobytes(qsizetype bytes);

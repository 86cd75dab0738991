/*
 * Counts how many bytes UTF-8 text takes once written as GBK/GB18030, by handing the range to
 * measureText with the GBK encoding and keeping only its byte count. The whole-buffer and QString
 * overloads both lead to the ranged one, the QString one through a UTF-8 copy. Also turns a byte
 * count into the size pane's kilobyte text.
 */
#include "text/GbkByteCount.h"

#include "text/EncodedSize.h"

#include <cmath>

qsizetype gbkByteCount(const char *utf8, qsizetype length, qsizetype from, qsizetype to)
{
    return measureText(Encoding::Gbk, QByteArrayView(utf8, length), from, to).bytes;
}

qsizetype gbkByteCount(const char *utf8, qsizetype length)
{
    return gbkByteCount(utf8, length, 0, length);
}

qsizetype gbkByteCount(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return gbkByteCount(utf8.constData(), utf8.size());
}

QString formatKilobytes(qsizetype bytes)
{
    // Rounds to hundredths of a kilobyte, half away from zero: 1536 bytes is 150 hundredths, so
    // 1.5, which is shown as "1.5k".
    const double rounded = std::round(static_cast<double>(bytes) * 100.0 / 1024.0) / 100.0;
    QString text = QString::number(rounded, 'f', 2);
    // Trimming stops at the decimal point, so zeros of the integer part stay: 10240 bytes gives
    // "10.00", then "10.", then "10k"; 0 bytes gives "0k".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QLatin1Char('k');
}

#include "editor/GbkByteCount.h"

#include <QStringEncoder>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// GB18030 length of every code point of the Basic Multilingual Plane, built once.
const std::array<std::uint8_t, 0x10000> &bmpLengths()
{
    static const auto table = [] {
        std::array<std::uint8_t, 0x10000> lengths{};
        QStringEncoder encoder("GB18030", QStringEncoder::Flag::Stateless);
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) {
                lengths[cp] = 4; // never valid in UTF-8; counted as their replacement
                continue;
            }
            const QChar ch(static_cast<char16_t>(cp));
            const QByteArray bytes = encoder.encode(QStringView(&ch, 1));
            lengths[cp] = static_cast<std::uint8_t>(bytes.size());
        }
        return lengths;
    }();
    return table;
}

// Length of the well-formed UTF-8 sequence at p, or 0 when p starts none. Anything else is
// a stray byte that decoding turns into one replacement character.
int sequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;  // overlong
        high = lead == 0xED ? 0x9F : high; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;   // overlong
        high = lead == 0xF4 ? 0x8F : high; // beyond U+10FFFF
    } else {
        return 0;
    }
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

qsizetype encodedLength(const unsigned char *p, int sequence)
{
    switch (sequence) {
    case 1:
        return 1;
    case 2:
        return bmpLengths()[((p[0] & 0x1F) << 6) | (p[1] & 0x3F)];
    case 3:
        return bmpLengths()[((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)];
    default:
        return 4; // beyond the Basic Multilingual Plane, or a replacement character
    }
}

} // namespace

qsizetype gbkByteCount(const char *utf8, qsizetype length, qsizetype from, qsizetype to)
{
    const auto *data = reinterpret_cast<const unsigned char *>(utf8);
    const auto *end = data + length;
    // `from` may fall inside a character: the character then started before it.
    qsizetype i = from;
    for (qsizetype back = 1; back <= 3 && from - back >= 0; ++back) {
        const int sequence = sequenceLength(data + from - back, end);
        if (sequence > back) {
            i = from - back + sequence;
            break;
        }
    }
    qsizetype bytes = 0;
    while (i < to) {
        if (data[i] < 0x80) { // most of a web page
            ++bytes;
            ++i;
            continue;
        }
        const int sequence = sequenceLength(data + i, end);
        bytes += encodedLength(data + i, sequence);
        i += sequence > 0 ? sequence : 1;
    }
    return bytes;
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
    const double rounded = std::round(static_cast<double>(bytes) * 100.0 / 1024.0) / 100.0;
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QLatin1Char('k');
}

/*
 * Counts how many bytes text would take in GB18030 by walking its UTF-8 form. Each code point of
 * the Basic Multilingual Plane is looked up in a table of lengths, built once by encoding every
 * such code point with Qt's GB18030 encoder. Four-byte sequences and stray bytes count 4 each.
 * formatKilobytes turns a count into the size pane's text.
 */
#include "app/GbkByteCount.h"

#include <QStringEncoder>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// GB18030 length of every code point of the Basic Multilingual Plane, built once.
const std::array<std::uint8_t, 0x10000> &bmpLengths()
{
    // A function-local static, so the 65536 encodes run once, on first use, and the build is
    // thread-safe.
    static const auto table = [] {
        std::array<std::uint8_t, 0x10000> lengths{};
        // Stateless, so each encode stands alone and one code point does not affect the next.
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

} // namespace

qsizetype gbkByteCount(const char *utf8, qsizetype length)
{
    const auto &lengths = bmpLengths();
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    const auto *end = p + length;
    qsizetype bytes = 0;
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++bytes;
            ++p;
        } else if (lead >= 0xC2 && lead < 0xE0 && end - p >= 2) {
            // Two-byte form: 5 bits from the lead and 6 from the next byte, so C3 A9 gives code
            // point E9.
            bytes += lengths[((lead & 0x1F) << 6) | (p[1] & 0x3F)];
            p += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && end - p >= 3) {
            // Three-byte form: 4 + 6 + 6 bits, which covers the rest of the plane, surrogates
            // included.
            bytes += lengths[((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)];
            p += 3;
        } else if (lead >= 0xF0 && lead < 0xF5 && end - p >= 4) {
            // Code points beyond the plane always take 4 bytes in GB18030, so no lookup is needed.
            bytes += 4;
            p += 4;
        } else {
            // Also taken when a sequence would run past the end, so a cut-off sequence counts 4
            // per byte left.
            bytes += 4; // a stray byte becomes one replacement character
            ++p;
        }
    }
    return bytes;
}

qsizetype gbkByteCount(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return gbkByteCount(utf8.constData(), utf8.size());
}

QString formatKilobytes(qsizetype bytes)
{
    // Rounds to hundredths of a kilobyte: 1536 bytes give 1.5 and then "1.5k", 1024 give "1k", and
    // 0 gives "0k" once the zeros and the point are cut.
    const double rounded = std::round(static_cast<double>(bytes) * 100.0 / 1024.0) / 100.0;
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QLatin1Char('k');
}

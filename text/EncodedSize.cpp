#include "text/EncodedSize.h"

#include "text/Utf8Sequence.h"

#include <QStringEncoder>

#include <array>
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

// Bytes of one character (a sequence of 1 to 4 UTF-8 bytes, or 0 for a byte that forms none)
// in each encoding; ASCII bytes are counted before these are asked.
struct GbkLengths
{
    static constexpr qsizetype kAscii = 1;
    static qsizetype of(const unsigned char *p, int sequence)
    {
        switch (sequence) {
        case 2:
            return bmpLengths()[((p[0] & 0x1F) << 6) | (p[1] & 0x3F)];
        case 3:
            return bmpLengths()[((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)];
        default:
            return 4; // beyond the Basic Multilingual Plane, or a replacement character
        }
    }
};

struct Utf8Lengths
{
    static constexpr qsizetype kAscii = 1;
    static qsizetype of(const unsigned char *, int sequence) { return sequence > 0 ? sequence : 1; }
};

struct Utf16Lengths
{
    static constexpr qsizetype kAscii = 2;
    static qsizetype of(const unsigned char *, int sequence) { return sequence == 4 ? 4 : 2; }
};

template <typename Lengths>
TextMeasure measure(const unsigned char *data, qsizetype length, qsizetype from, qsizetype to)
{
    const auto *end = data + length;
    // `from` may fall inside a character: the character then started before it.
    qsizetype i = from;
    for (qsizetype back = 1; back <= 3 && from - back >= 0; ++back) {
        const int sequence = Utf8::sequenceLength(data + from - back, end);
        if (sequence > back) {
            i = from - back + sequence;
            break;
        }
    }
    TextMeasure measure;
    while (i < to) {
        if (data[i] < 0x80) { // most of a web page
            measure.bytes += Lengths::kAscii;
            ++i;
            continue;
        }
        const int sequence = Utf8::sequenceLength(data + i, end);
        if (sequence == Utf8::kStrayMarkLength && Utf8::isStrayMark(data + i, end)) {
            ++measure.bytes;
            ++measure.strays;
        } else {
            measure.bytes += Lengths::of(data + i, sequence);
        }
        i += sequence > 0 ? sequence : 1;
    }
    return measure;
}

} // namespace

TextMeasure measureText(Encoding encoding, QByteArrayView utf8, qsizetype from, qsizetype to)
{
    const auto *data = reinterpret_cast<const unsigned char *>(utf8.data());
    switch (encoding) {
    case Encoding::Gbk:
        return measure<GbkLengths>(data, utf8.size(), from, to);
    case Encoding::Utf8:
        return measure<Utf8Lengths>(data, utf8.size(), from, to);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        break;
    }
    return measure<Utf16Lengths>(data, utf8.size(), from, to);
}

TextMeasure measureText(Encoding encoding, QByteArrayView utf8)
{
    return measureText(encoding, utf8, 0, utf8.size());
}

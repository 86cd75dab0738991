#include "text/DocumentCodec.h"

#include "text/CharsetDeclaration.h"
#include "text/Utf8Sequence.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace {

constexpr const char *kGb18030 = "GB18030";
constexpr const char *kBinaryData = "文件含有空字节，是二进制数据而不是文本。";
// U+FFFD as GB18030 writes it: what a byte of the text that forms no character becomes.
constexpr QByteArrayView kGbkReplacement("\x84\x31\xA4\x37", 4);

using Byte = unsigned char;

const Byte *bytesOf(QByteArrayView view)
{
    return reinterpret_cast<const Byte *>(view.data());
}

// GB18030's four-byte codes in order: the ones of the Basic Multilingual Plane, then, from
// 90 30 81 30, U+10000 to U+10FFFF.
constexpr long kFourByteBmpCodes = 39420;
constexpr long kFourByteSupplementaryStart = 189000;

// Length of the GB18030 character at p, or 0 when the byte at p is a stray byte. A file's
// characters of the marks' range count as stray bytes.
int gbCharacterLength(const Byte *p, const Byte *end)
{
    const Byte lead = *p;
    if (lead < 0x80)
        return 1;
    if (lead == 0x80 || lead == 0xFF || end - p < 2)
        return 0;
    const Byte second = p[1];
    if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE))
        return 2;
    if (second < 0x30 || second > 0x39 || end - p < 4 || p[2] < 0x81 || p[2] > 0xFE ||
        p[3] < 0x30 || p[3] > 0x39)
        return 0;
    const long index =
        (((lead - 0x81) * 10L + (second - 0x30)) * 126 + (p[2] - 0x81)) * 10 + (p[3] - 0x30);
    if (index < kFourByteBmpCodes)
        return 4;
    const long supplementary = index - kFourByteSupplementaryStart;
    if (supplementary < 0 || supplementary >= 0x100000)
        return 0;
    return Utf8::isStrayMark(static_cast<char32_t>(0x10000 + supplementary)) ? 0 : 4;
}

using CharacterLength = int (*)(const Byte *, const Byte *);

// Where the piece that begins at start ends: after a byte below `below`, which is a character
// of its own in the encoding, so each piece decodes exactly as it would inside the whole.
qsizetype pieceEnd(QByteArrayView bytes, qsizetype start, qsizetype pieceSize, Byte below)
{
    const qsizetype limit = start + pieceSize;
    if (limit >= bytes.size())
        return bytes.size();
    for (qsizetype end = limit; end > start; --end)
        if (static_cast<Byte>(bytes[end - 1]) < below)
            return end;
    for (qsizetype end = limit; end < bytes.size(); ++end)
        if (static_cast<Byte>(bytes[end]) < below)
            return end + 1;
    return bytes.size();
}

// One pass over the input in pieces that split no character (see pieceEnd), telling the sink
// of each piece read, so that a mapped file need never be in memory whole. Stops when visit
// returns false, and then returns false.
template <typename Visit>
bool eachPiece(QByteArrayView bytes, qsizetype pieceSize, Byte below, const Utf8Sink &sink,
               Visit visit)
{
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = pieceEnd(bytes, start, pieceSize, below);
        const QByteArrayView piece = bytes.sliced(start, end - start);
        const bool goOn = visit(piece);
        if (sink.done)
            sink.done(piece);
        if (!goOn)
            return false;
        start = end;
    }
    return true;
}

qsizetype countStrays(QByteArrayView piece, CharacterLength characterLength)
{
    qsizetype strays = 0;
    const Byte *end = bytesOf(piece) + piece.size();
    for (const Byte *p = bytesOf(piece); p < end;) {
        const int length = characterLength(p, end);
        strays += length == 0;
        p += length > 0 ? length : 1;
    }
    return strays;
}

enum class Utf8Scan { Ascii, Valid, Invalid };

// Stops at the first byte that is not strictly valid UTF-8.
Utf8Scan scanUtf8(QByteArrayView piece)
{
    const Byte *p = bytesOf(piece);
    const Byte *end = p + piece.size();
    bool beyondAscii = false;
    while (p < end) {
        // Markup is mostly ASCII: eight bytes at a time.
        while (end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            p += 8;
        }
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = Utf8::sequenceLength(p, end);
        if (length == 0)
            return Utf8Scan::Invalid;
        beyondAscii = true;
        p += length;
    }
    return beyondAscii ? Utf8Scan::Valid : Utf8Scan::Ascii;
}

// The passes that find the encoding, each over the whole input in pieces.
class Detection
{
public:
    Detection(QByteArrayView bytes, qsizetype pieceSize, const Utf8Sink &sink)
        : m_bytes(bytes), m_pieceSize(pieceSize), m_sink(sink)
    {
    }

    bool hasNul() const
    {
        return !eachPiece(m_bytes, m_pieceSize, 0x80, m_sink,
                          [](QByteArrayView piece) { return !piece.contains('\0'); });
    }

    Utf8Scan scanUtf8(qsizetype from = 0) const
    {
        bool beyondAscii = false;
        const bool valid =
            eachPiece(m_bytes.sliced(from), m_pieceSize, 0x80, m_sink, [&](QByteArrayView piece) {
                const Utf8Scan scan = ::scanUtf8(piece);
                beyondAscii = beyondAscii || scan == Utf8Scan::Valid;
                return scan != Utf8Scan::Invalid;
            });
        if (!valid)
            return Utf8Scan::Invalid;
        return beyondAscii ? Utf8Scan::Valid : Utf8Scan::Ascii;
    }

    // GB18030 pieces end after a byte below 0x30, UTF-8 pieces after an ASCII byte.
    qsizetype countStrays(CharacterLength characterLength, Byte below) const
    {
        qsizetype strays = 0;
        eachPiece(m_bytes, m_pieceSize, below, m_sink, [&](QByteArrayView piece) {
            strays += ::countStrays(piece, characterLength);
            return true;
        });
        return strays;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pieceSize;
    const Utf8Sink &m_sink;
};

CharsetFamily declaredFamily(QByteArrayView bytes)
{
    const std::vector<CharsetDeclaration> declarations = findCharsetDeclarations(bytes);
    return declarations.empty() ? CharsetFamily::Other : declarations.front().family;
}

char16_t utf16Unit(const Byte *p, bool bigEndian)
{
    return bigEndian ? static_cast<char16_t>(p[0] << 8 | p[1])
                     : static_cast<char16_t>(p[1] << 8 | p[0]);
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// UTF-16 pieces hold whole code units and never end between the two halves of a pair.
qsizetype utf16PieceEnd(QByteArrayView bytes, qsizetype start, qsizetype pieceSize, bool bigEndian)
{
    const qsizetype limit = start + std::max<qsizetype>(2, pieceSize & ~qsizetype(1));
    if (limit >= bytes.size())
        return bytes.size();
    const auto endsHere = [&](qsizetype end) {
        return !isHighSurrogate(utf16Unit(bytesOf(bytes) + end - 2, bigEndian));
    };
    for (qsizetype end = limit; end > start; end -= 2)
        if (endsHere(end))
            return end;
    for (qsizetype end = limit + 2; end + 2 <= bytes.size(); end += 2)
        if (endsHere(end))
            return end;
    return bytes.size();
}

void appendUtf8(QByteArray &utf8, char32_t cp)
{
    if (cp < 0x80) {
        utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
        utf8 += static_cast<char>(0xC0 | cp >> 6);
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        utf8 += static_cast<char>(0xE0 | cp >> 12);
        utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | cp >> 18);
        utf8 += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendStrayMarks(QByteArray &utf8, QByteArrayView strays)
{
    for (const char byte : strays)
        Utf8::appendStrayMark(utf8, static_cast<Byte>(byte));
}

// Decodes one encoding's pieces and hands them to the sink, counting the stray bytes.
class PieceDecoder
{
public:
    PieceDecoder(const Utf8Sink &sink, qsizetype pieceSize, DecodeResult &result)
        : m_sink(sink), m_pieceSize(pieceSize), m_result(result)
    {
    }

    // Each returns false when the sink stopped the decoding.
    bool utf8(QByteArrayView bytes, bool valid);
    bool utf16(QByteArrayView bytes, bool bigEndian);
    // Valid GB18030 goes through the codec whole; the first stray byte asks preferUtf8
    // whether the file is better taken as UTF-8, and then starts over as UTF-8.
    bool gbk(QByteArrayView bytes, const std::function<bool()> &preferUtf8);

private:
    bool append(QByteArrayView utf8) { return m_sink.append(utf8); }
    QByteArray utf8WithStrays(QByteArrayView piece);
    QByteArray gbkWithStrays(QByteArrayView piece);

    const Utf8Sink &m_sink;
    qsizetype m_pieceSize;
    DecodeResult &m_result;
};

bool PieceDecoder::utf8(QByteArrayView bytes, bool valid)
{
    return eachPiece(bytes, m_pieceSize, 0x80, m_sink, [&](QByteArrayView piece) {
        // Every character of the marks' range starts with F4.
        const bool asItIs = valid && !piece.contains('\xF4');
        return asItIs ? append(piece) : append(utf8WithStrays(piece));
    });
}

QByteArray PieceDecoder::utf8WithStrays(QByteArrayView piece)
{
    QByteArray utf8;
    utf8.reserve(piece.size());
    const Byte *begin = bytesOf(piece);
    const Byte *end = begin + piece.size();
    const Byte *run = begin;
    for (const Byte *p = begin; p < end;) {
        const int length = Utf8::characterLength(p, end);
        if (length > 0) {
            p += length;
            continue;
        }
        utf8.append(reinterpret_cast<const char *>(run), p - run);
        Utf8::appendStrayMark(utf8, *p);
        ++m_result.strayBytes;
        run = ++p;
    }
    utf8.append(reinterpret_cast<const char *>(run), end - run);
    return utf8;
}

bool PieceDecoder::utf16(QByteArrayView bytes, bool bigEndian)
{
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = utf16PieceEnd(bytes, start, m_pieceSize, bigEndian);
        QByteArray utf8;
        utf8.reserve(end - start);
        const Byte *p = bytesOf(bytes) + start;
        const Byte *pieceEnd = bytesOf(bytes) + end;
        while (p < pieceEnd) {
            // A lone surrogate, a half unit at the end and a character of the marks' range
            // are stray bytes.
            qsizetype size = std::min<qsizetype>(2, pieceEnd - p);
            char32_t cp = 0xD800;
            if (size == 2) {
                const char16_t unit = utf16Unit(p, bigEndian);
                cp = unit;
                if (isHighSurrogate(unit) && pieceEnd - p >= 4 &&
                    isLowSurrogate(utf16Unit(p + 2, bigEndian))) {
                    cp = 0x10000 + ((unit - 0xD800) << 10) + (utf16Unit(p + 2, bigEndian) - 0xDC00);
                    size = 4;
                }
            }
            const bool stray = (cp >= 0xD800 && cp <= 0xDFFF) || Utf8::isStrayMark(cp);
            if (stray) {
                appendStrayMarks(utf8, QByteArrayView(p, size));
                m_result.strayBytes += size;
            } else {
                appendUtf8(utf8, cp);
            }
            p += size;
        }
        const bool goOn = append(utf8);
        if (m_sink.done)
            m_sink.done(bytes.sliced(start, end - start));
        if (!goOn)
            return false;
        start = end;
    }
    return true;
}

bool PieceDecoder::gbk(QByteArrayView bytes, const std::function<bool()> &preferUtf8)
{
    bool decided = !preferUtf8;
    bool asUtf8 = false;
    const bool goOn = eachPiece(bytes, m_pieceSize, 0x30, m_sink, [&](QByteArrayView piece) {
        // Stateless: a file that ends in the middle of a character has a stray byte there,
        // not a text whose last byte is quietly held back. A decoder of its own for each
        // piece: one that has seen an error stays in error.
        QStringDecoder decoder(kGb18030, QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(piece);
        QByteArray utf8;
        if (!decoder.hasError())
            utf8 = text.toUtf8();
        if (decoder.hasError() || utf8.contains('\xF4')) {
            if (!decided) {
                decided = true;
                asUtf8 = preferUtf8();
                if (asUtf8)
                    return false;
            }
            utf8 = gbkWithStrays(piece);
        }
        return append(utf8);
    });
    if (!asUtf8)
        return goOn;
    m_sink.restart();
    m_result = {{}, {Encoding::Utf8, false}, 0};
    return utf8(bytes, false);
}

QByteArray PieceDecoder::gbkWithStrays(QByteArrayView piece)
{
    QStringDecoder decoder(kGb18030, QStringConverter::Flag::Stateless);
    QByteArray utf8;
    const Byte *begin = bytesOf(piece);
    const Byte *end = begin + piece.size();
    const Byte *run = begin;
    const auto appendRun = [&](const Byte *runEnd) {
        utf8 += QString(decoder.decode(QByteArrayView(run, runEnd - run))).toUtf8();
    };
    for (const Byte *p = begin; p < end;) {
        const int length = gbCharacterLength(p, end);
        if (length > 0) {
            p += length;
            continue;
        }
        appendRun(p);
        Utf8::appendStrayMark(utf8, *p);
        ++m_result.strayBytes;
        run = ++p;
    }
    appendRun(end);
    return utf8;
}

void encodeUtf8(QByteArray &out, QByteArrayView utf8)
{
    const char *p = utf8.data();
    const char *end = p + utf8.size();
    while (p < end) {
        const auto *lead = static_cast<const char *>(std::memchr(p, '\xF4', end - p));
        if (!lead) {
            out.append(p, end - p);
            break;
        }
        const auto *mark = reinterpret_cast<const Byte *>(lead);
        if (Utf8::isStrayMark(mark, reinterpret_cast<const Byte *>(end))) {
            out.append(p, lead - p);
            out.append(Utf8::strayMarkByte(mark));
            p = lead + Utf8::kStrayMarkLength;
        } else {
            out.append(p, lead + 1 - p);
            p = lead + 1;
        }
    }
}

// Walks the text: runs of characters go to encodeRun, marks back to their bytes, and bytes
// that form no character become the replacement.
template <typename EncodeRun>
void encodeByCharacter(QByteArray &out, QByteArrayView utf8, QByteArrayView replacement,
                       EncodeRun encodeRun)
{
    const Byte *begin = bytesOf(utf8);
    const Byte *end = begin + utf8.size();
    const Byte *run = begin;
    for (const Byte *p = begin; p < end;) {
        const int length = Utf8::characterLength(p, end);
        if (length > 0) {
            p += length;
            continue;
        }
        encodeRun(QByteArrayView(run, p - run));
        if (Utf8::isStrayMark(p, end)) {
            out.append(Utf8::strayMarkByte(p));
            p += Utf8::kStrayMarkLength;
        } else {
            out.append(replacement);
            ++p;
        }
        run = p;
    }
    encodeRun(QByteArrayView(run, end - run));
}

QString utf8ToText(QByteArrayView utf8)
{
    // A leading U+FEFF is a character of the text, not a mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

void encodeGbk(QByteArray &out, QByteArrayView utf8)
{
    QStringEncoder encoder(kGb18030);
    if (!utf8.contains('\xF4')) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                         QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder.decode(utf8);
        if (!decoder.hasError()) {
            out += encoder.encode(text);
            return;
        }
    }
    encodeByCharacter(out, utf8, kGbkReplacement,
                      [&](QByteArrayView run) { out += encoder.encode(utf8ToText(run)); });
}

void encodeUtf16(QByteArray &out, QByteArrayView utf8, bool bigEndian)
{
    const auto appendUnit = [&out, bigEndian](char16_t unit) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    const QByteArray replacement = bigEndian ? QByteArray("\xFF\xFD") : QByteArray("\xFD\xFF");
    encodeByCharacter(out, utf8, replacement, [&](QByteArrayView run) {
        for (const QChar unit : utf8ToText(run))
            appendUnit(unit.unicode());
    });
}

} // namespace

DecodeResult decodeDocument(QByteArrayView bytes, const Utf8Sink &sink, qsizetype pieceSize)
{
    DecodeResult result;
    PieceDecoder decoder(sink, pieceSize, result);
    // UTF-16 first: its text is full of NUL bytes.
    for (const Encoding utf16 : {Encoding::Utf16Le, Encoding::Utf16Be}) {
        const QByteArrayView mark = byteOrderMark(utf16);
        if (bytes.startsWith(mark)) {
            result.encoding = {utf16, true};
            decoder.utf16(bytes.sliced(mark.size()), utf16 == Encoding::Utf16Be);
            return result;
        }
    }
    const Detection detection(bytes, pieceSize, sink);
    // A NUL byte never occurs in a text page: it marks a binary file.
    if (detection.hasNul())
        return {QString::fromUtf8(kBinaryData), {}, 0};

    if (const QByteArrayView mark = byteOrderMark(Encoding::Utf8); bytes.startsWith(mark)) {
        result.encoding = {Encoding::Utf8, true};
        const bool valid = detection.scanUtf8(mark.size()) != Utf8Scan::Invalid;
        decoder.utf8(bytes.sliced(mark.size()), valid);
        return result;
    }
    if (const QByteArrayView mark = byteOrderMark(Encoding::Gbk); bytes.startsWith(mark)) {
        result.encoding = {Encoding::Gbk, true};
        decoder.gbk(bytes.sliced(mark.size()), {});
        return result;
    }

    switch (detection.scanUtf8()) {
    case Utf8Scan::Valid:
        result.encoding = {Encoding::Utf8, false};
        decoder.utf8(bytes, true);
        break;
    case Utf8Scan::Ascii:
        if (declaredFamily(bytes) == CharsetFamily::Utf8)
            result.encoding = {Encoding::Utf8, false};
        decoder.utf8(bytes, true);
        break;
    case Utf8Scan::Invalid:
        decoder.gbk(bytes, [&] {
            const qsizetype gbkStrays = detection.countStrays(gbCharacterLength, 0x30);
            const qsizetype utf8Strays = detection.countStrays(Utf8::characterLength, 0x80);
            return utf8Strays < gbkStrays ||
                   (utf8Strays == gbkStrays && declaredFamily(bytes) == CharsetFamily::Utf8);
        });
        break;
    }
    return result;
}

QString DocumentText::text() const
{
    return utf8ToText(utf8);
}

DocumentText decodeDocument(QByteArrayView bytes, qsizetype pieceSize)
{
    DocumentText document;
    document.result = decodeDocument(bytes,
                                     {[&document](QByteArrayView utf8) {
                                          document.utf8 += utf8;
                                          return true;
                                      },
                                      [&document] { document.utf8.clear(); }},
                                     pieceSize);
    if (!document.result.ok())
        document.utf8.clear();
    return document;
}

QByteArray encodeDocument(QByteArrayView utf8, FileEncoding encoding)
{
    QByteArray out;
    if (encoding.byteOrderMark)
        out += byteOrderMark(encoding.encoding);
    switch (encoding.encoding) {
    case Encoding::Gbk:
        encodeGbk(out, utf8);
        break;
    case Encoding::Utf8:
        out.reserve(out.size() + utf8.size());
        encodeUtf8(out, utf8);
        break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        encodeUtf16(out, utf8, encoding.encoding == Encoding::Utf16Be);
        break;
    }
    return out;
}

QByteArray encodeDocument(const QString &text, FileEncoding encoding)
{
    return encodeDocument(QByteArrayView(text.toUtf8()), encoding);
}

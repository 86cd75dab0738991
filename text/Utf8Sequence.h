#pragma once

#include <QByteArray>

// The editor's text is UTF-8. Bytes of a file that form no character in the file's encoding
// (stray bytes) are kept in it as characters of a private range, one per byte, so that each
// stays one mark the caret steps over, never joins its neighbours into a character, and goes
// back to the file as the byte it was. A file's own characters of that range are taken as
// stray bytes too, so every text of the editor maps back to exactly one file.
namespace Utf8 {

// A byte inside a character, never its first: 10xxxxxx.
constexpr bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// U+10FE00 + byte: F4 8F B8..BB 80..BF.
constexpr char32_t kStrayMarkFirst = 0x10FE00;
constexpr int kStrayMarkLength = 4;

// Length of the well-formed UTF-8 sequence at p, or 0 when p starts none: no overlong forms,
// no surrogates, nothing above U+10FFFF.
inline int sequenceLength(const unsigned char *p, const unsigned char *end)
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
        low = lead == 0xE0 ? 0xA0 : low;   // overlong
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

inline bool isStrayMark(const unsigned char *p, const unsigned char *end)
{
    return end - p >= kStrayMarkLength && p[0] == 0xF4 && p[1] == 0x8F && (p[2] & 0xFC) == 0xB8 &&
           (p[3] & 0xC0) == 0x80;
}

inline bool isStrayMark(char32_t codePoint)
{
    return codePoint >= kStrayMarkFirst && codePoint < kStrayMarkFirst + 0x100;
}

inline char strayMarkByte(const unsigned char *mark)
{
    return static_cast<char>(((mark[2] & 0x03) << 6) | (mark[3] & 0x3F));
}

inline void appendStrayMark(QByteArray &utf8, unsigned char byte)
{
    const char mark[kStrayMarkLength] = {'\xF4', '\x8F', static_cast<char>(0xB8 | (byte >> 6)),
                                         static_cast<char>(0x80 | (byte & 0x3F))};
    utf8.append(mark, kStrayMarkLength);
}

// Length of the character at p that the editor keeps as text, or 0 when the byte at p is a
// stray byte: not well-formed, or a character of the marks' range.
inline int characterLength(const unsigned char *p, const unsigned char *end)
{
    const int length = sequenceLength(p, end);
    return length == kStrayMarkLength && isStrayMark(p, end) ? 0 : length;
}

} // namespace Utf8

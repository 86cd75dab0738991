/*
 * Searches UTF-8 bytes for a byte pattern, exactly or with ASCII letters matched in either case,
 * forwards or backwards. The exact forward search uses memmem. The case-blind forward search
 * anchors on the needle's first byte that is not an ASCII letter and finds it with memchr, or
 * scans byte by byte when every byte is a letter. The backward search runs std::search over
 * reversed iterators.
 */
#include "search/BytePattern.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

// Only A–Z change; bytes of 0x80 and above, such as UTF-8 continuation bytes, stay as they are.
unsigned char folded(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    return value >= 'A' && value <= 'Z' ? value + ('a' - 'A') : value;
}

bool sameFolded(char a, char b)
{
    return folded(a) == folded(b);
}

qsizetype forwardExact(QByteArrayView haystack, QByteArrayView needle)
{
    // glibc's memmem compares a machine word at a time.
    const void *found = memmem(haystack.data(), std::size_t(haystack.size()), needle.data(),
                               std::size_t(needle.size()));
    return found ? static_cast<const char *>(found) - haystack.data() : -1;
}

bool isAsciiLetter(char byte)
{
    return folded(byte) >= 'a' && folded(byte) <= 'z';
}

qsizetype forwardFolded(QByteArrayView haystack, QByteArrayView needle)
{
    const qsizetype last = haystack.size() - needle.size();
    // A byte without case, such as one of a Chinese character, is looked for with memchr and
    // the rest compared around it.
    const auto anchor = std::find_if_not(needle.begin(), needle.end(), isAsciiLetter);
    if (anchor != needle.end()) {
        const qsizetype offset = anchor - needle.begin();
        const char *scan = haystack.data() + offset;
        // end is one past the last place the anchor may sit, since a hit at haystack byte p means
        // a match starting at p − offset.
        const char *const end = haystack.data() + last + offset + 1;
        while (scan < end) {
            const auto *hit =
                static_cast<const char *>(memchr(scan, *anchor, std::size_t(end - scan)));
            if (!hit)
                return -1;
            const qsizetype at = hit - haystack.data() - offset;
            // E.g. needle "a1B" has its anchor '1' at offset 1, so a '1' at haystack byte 5 tests
            // a match starting at 4.
            if (std::equal(needle.begin(), needle.end(), haystack.begin() + at, sameFolded))
                return at;
            scan = hit + 1;
        }
        return -1;
    }
    const unsigned char first = folded(needle.front());
    for (qsizetype at = 0; at <= last; ++at) {
        if (folded(haystack[at]) == first &&
            std::equal(needle.begin() + 1, needle.end(), haystack.begin() + at + 1, sameFolded))
            return at;
    }
    return -1;
}

qsizetype backward(QByteArrayView haystack, QByteArrayView needle, bool asciiCaseless)
{
    const auto reversedEnd = std::make_reverse_iterator(haystack.begin());
    const auto reversedBegin = std::make_reverse_iterator(haystack.end());
    const auto needleBegin = std::make_reverse_iterator(needle.end());
    const auto needleEnd = std::make_reverse_iterator(needle.begin());
    const auto found =
        asciiCaseless ? std::search(reversedBegin, reversedEnd, needleBegin, needleEnd, sameFolded)
                      : std::search(reversedBegin, reversedEnd, needleBegin, needleEnd);
    if (found == reversedEnd)
        return -1;
    // found points at the match's last byte, so base() is one past it: for "ab" in "abcab", base()
    // is 5 and the result 3.
    return (found.base() - haystack.begin()) - needle.size();
}

} // namespace

bool casesAreAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        // An ASCII character passes; any other passes only if lowering, raising and case-folding
        // all leave it unchanged.
        return c.unicode() < 0x80 ||
               (c.toLower() == c && c.toUpper() == c && c.toCaseFolded() == c);
    });
}

qsizetype findBytes(QByteArrayView haystack, QByteArrayView needle, bool asciiCaseless,
                    bool backwards)
{
    // An empty needle, or one longer than haystack, gives -1, which also keeps last non-negative
    // in forwardFolded.
    if (needle.isEmpty() || needle.size() > haystack.size())
        return -1;
    if (backwards)
        return backward(haystack, needle, asciiCaseless);
    return asciiCaseless ? forwardFolded(haystack, needle) : forwardExact(haystack, needle);
}

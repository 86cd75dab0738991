#include "search/TextSource.h"

#include "text/Utf8Sequence.h"

#include <QChar>

namespace {

// The classes the editing control gives characters of a UTF-8 document when no one sets its
// word characters (this editor never does, highlighted or not): so a whole word found here is
// one the editor's own word moves stop at.
enum class CharacterClass { Space, NewLine, Word, Punctuation };

// What a byte that starts no well-formed character counts as: punctuation, as the editor has it.
constexpr char32_t kReplacementCharacter = 0xFFFD;
// Bytes of the longest UTF-8 character: as far as a look at one character reads.
constexpr qsizetype kLongestCharacter = 4;

struct Character
{
    char32_t code = 0;
    qsizetype width = 0;
};

char32_t decode(const unsigned char *p, int length)
{
    if (length == 1)
        return p[0];
    char32_t code = p[0] & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i)
        code = (code << 6) | (p[i] & 0x3F);
    return code;
}

// The character at bytes' start; a byte that starts no well-formed one stands alone.
Character characterAt(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const int length = Utf8::sequenceLength(p, p + bytes.size());
    if (length == 0)
        return {kReplacementCharacter, 1};
    return {decode(p, length), length};
}

// The character that ends where bytes end.
char32_t characterBefore(QByteArrayView bytes)
{
    for (qsizetype width = 2; width <= kLongestCharacter && width <= bytes.size(); ++width) {
        const QByteArrayView tail = bytes.last(width);
        const Character character = characterAt(tail);
        if (character.width == width)
            return character.code;
    }
    const auto last = static_cast<unsigned char>(bytes.back());
    return last < 0x80 ? last : kReplacementCharacter;
}

CharacterClass classOf(char32_t code)
{
    if (code == '\r' || code == '\n')
        return CharacterClass::NewLine;
    if (code < 0x80) {
        if (code < 0x20 || code == ' ')
            return CharacterClass::Space;
        const char c = static_cast<char>(code);
        const bool isAlphanumeric =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        return isAlphanumeric || c == '_' ? CharacterClass::Word : CharacterClass::Punctuation;
    }
    switch (QChar::category(code)) {
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return CharacterClass::NewLine;
    case QChar::Separator_Space:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return CharacterClass::Space;
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return CharacterClass::Word;
    default:
        return CharacterClass::Punctuation;
    }
}

bool startsPart(CharacterClass at)
{
    return at == CharacterClass::Word || at == CharacterClass::Punctuation;
}

} // namespace

bool TextSource::isWholeWord(qsizetype start, qsizetype end)
{
    const qsizetype size = length();
    if (start >= end || start >= size || end > size)
        return false;
    // A word starts where a word or a run of punctuation begins, and ends where one ends.
    const CharacterClass first =
        classOf(characterAt(bytes(start, std::min(size, start + kLongestCharacter))).code);
    if (!startsPart(first))
        return false;
    if (start > 0 && classOf(characterBefore(
                         bytes(std::max<qsizetype>(0, start - kLongestCharacter), start))) == first)
        return false;
    const CharacterClass last =
        classOf(characterBefore(bytes(std::max<qsizetype>(0, end - kLongestCharacter), end)));
    if (!startsPart(last))
        return false;
    return end == size ||
           classOf(characterAt(bytes(end, std::min(size, end + kLongestCharacter))).code) != last;
}

qsizetype TextSource::positionAfter(qsizetype position)
{
    const qsizetype size = length();
    if (position >= size)
        return size;
    return position +
           characterAt(bytes(position, std::min(size, position + kLongestCharacter))).width;
}

qsizetype TextSource::positionAfterEmptyMatch(qsizetype position)
{
    if (position + 1 < length() && bytes(position, position + 2) == "\r\n")
        return position + 2;
    return positionAfter(position);
}

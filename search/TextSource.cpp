#include "search/TextSource.h"

#include "text/Utf8Sequence.h"

#include <QChar>

namespace {

enum class CharacterClass { Space, NewLine, Word, Punctuation };

constexpr char32_t kReplacementCharacter = 0xFFFD;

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
    for (qsizetype width = 2; width <= 4 && width <= bytes.size(); ++width) {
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
    const CharacterClass first = classOf(characterAt(bytes(start, std::min(size, start + 4))).code);
    if (!startsPart(first))
        return false;
    if (start > 0 &&
        classOf(characterBefore(bytes(std::max<qsizetype>(0, start - 4), start))) == first)
        return false;
    const CharacterClass last =
        classOf(characterBefore(bytes(std::max<qsizetype>(0, end - 4), end)));
    if (!startsPart(last))
        return false;
    return end == size || classOf(characterAt(bytes(end, std::min(size, end + 4))).code) != last;
}

qsizetype TextSource::positionAfter(qsizetype position)
{
    const qsizetype size = length();
    if (position >= size)
        return size;
    return position + characterAt(bytes(position, std::min(size, position + 4))).width;
}

#pragma once

#include "editor/SourceEditor.h"
#include "text/DocumentCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <functional>

// One edit of the kinds a user and the program make, chosen by a stream of numbers: the
// running size count's test draws them from a seeded generator, the fuzzer from its input.
namespace RandomEdit {

using Next = std::function<quint32()>;

// Characters of every GB18030 length and of every UTF-8 length: ASCII markup and CR LF,
// GBK Chinese and symbols, characters written in four bytes, U+FFFF (which the editor steps
// through byte by byte), a lone surrogate, stray-byte marks.
inline QString randomText(const Next &next, int maxLength)
{
    static const std::array<const char16_t *, 15> pieces = {
        u"\uFFFF", u"<p>",    u"\r\n",   u"a",          u" ",
        u"网页",   u"\u00B7", u"\u20AC", u"\u00E9",     u"\U0001F600",
        u"\uE5E5", u"\uFFFD", u"\u0410", u"\U0010FE80", u"\U0010FE00"};
    QString text;
    const int length = static_cast<int>(next() % (maxLength + 1));
    for (int i = 0; i < length; ++i) {
        switch (next() % 4) {
        case 0:
            text += QString::fromUtf16(pieces[next() % pieces.size()]);
            break;
        case 1:
            text += QChar(static_cast<char16_t>(0x4E00 + next() % (0x9FA5 - 0x4E00)));
            break;
        case 2: {
            const char32_t cp = next() % 0x110000;
            text += QString::fromUcs4(&cp, 1);
            break;
        }
        default:
            text += QChar(static_cast<char16_t>(0xD800 + next() % 0x800));
            break;
        }
    }
    return text;
}

// Byte position of a character index chosen at random, always on a character boundary.
inline long randomPosition(SourceEditor &editor, const Next &next)
{
    const long length = editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
    const long characters = editor.SendScintilla(SourceEditor::SCI_COUNTCHARACTERS, 0, length);
    const long index = static_cast<long>(next() % (characters + 1));
    return editor.SendScintilla(SourceEditor::SCI_POSITIONRELATIVE, 0, index);
}

inline void selectRandomRange(SourceEditor &editor, const Next &next)
{
    const long a = randomPosition(editor, next);
    const long b = randomPosition(editor, next);
    editor.SendScintilla(SourceEditor::SCI_SETSEL, std::min(a, b), std::max(a, b));
}

// Any bytes at any byte position. Scintilla steps through a character it does not take as
// one (U+FFFF, for instance) byte by byte, so a user's delete can split it too.
inline void rawEdit(SourceEditor &editor, const Next &next)
{
    const long length = editor.SendScintilla(SourceEditor::SCI_GETLENGTH);
    const long position = static_cast<long>(next() % (length + 1));
    if (next() % 2) {
        const long count = std::min<long>(length - position, next() % 4);
        editor.SendScintilla(SourceEditor::SCI_DELETERANGE, position, count);
        return;
    }
    QByteArray bytes(static_cast<qsizetype>(next() % 6), '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(next() % 0x100);
    editor.SendScintilla(SourceEditor::SCI_GOTOPOS, position);
    editor.SendScintilla(SourceEditor::SCI_ADDTEXT, static_cast<unsigned long>(bytes.size()),
                         bytes.constData());
}

// The reference measure: the bytes Save writes for the editor's text.
inline qsizetype savedSize(SourceEditor &editor)
{
    return encodeDocument(editor.utf8Text(), editor.fileEncoding()).size();
}

// UTF-8 decoded character for character: QString::fromUtf8 would drop a leading U+FEFF.
inline QString decodedUtf8(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

// The whole buffer decoded; text() would also stop at the first NUL byte.
inline QString bufferText(SourceEditor &editor)
{
    const auto *buffer =
        reinterpret_cast<const char *>(editor.SendScintilla(SourceEditor::SCI_GETCHARACTERPOINTER));
    return decodedUtf8(QByteArrayView(buffer, editor.SendScintilla(SourceEditor::SCI_GETLENGTH)));
}

// Another encoding for the next save, with or without its byte-order mark.
inline void changeEncoding(SourceEditor &editor, const Next &next)
{
    static constexpr std::array<Encoding, 4> encodings = {Encoding::Gbk, Encoding::Utf8,
                                                          Encoding::Utf16Le, Encoding::Utf16Be};
    editor.setFileEncoding({encodings[next() % encodings.size()], next() % 2 == 0});
}

inline void apply(SourceEditor &editor, const Next &next)
{
    switch (next() % 12) {
    case 0:
    case 1:
        editor.SendScintilla(SourceEditor::SCI_GOTOPOS, randomPosition(editor, next));
        editor.InsertAtCaret(randomText(next, 8));
        break;
    case 2:
        selectRandomRange(editor, next);
        editor.removeSelectedText();
        break;
    case 3:
        selectRandomRange(editor, next);
        editor.InsertAtCaret(randomText(next, 8));
        break;
    case 4:
        editor.undo();
        break;
    case 5:
        editor.redo();
        break;
    case 6:
        editor.SendScintilla(SourceEditor::SCI_GOTOPOS, randomPosition(editor, next));
        editor.SendScintilla(next() % 2 ? SourceEditor::SCI_DELETEBACK : SourceEditor::SCI_CLEAR);
        break;
    case 7:
        editor.setText(randomText(next, 40));
        break;
    case 8: {
        // Deletions measure the text about to go; that must work without undo history too.
        // History taken while collection was off would no longer match the text.
        const bool collect = next() % 4 != 0;
        editor.SendScintilla(SourceEditor::SCI_SETUNDOCOLLECTION,
                             static_cast<unsigned long>(collect));
        if (!collect)
            editor.SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
        break;
    }
    case 9:
        rawEdit(editor, next);
        break;
    case 10:
        changeEncoding(editor, next);
        break;
    default:
        if (next() % 8 == 0)
            editor.clear();
        else
            editor.append(randomText(next, 8));
        break;
    }
}

} // namespace RandomEdit

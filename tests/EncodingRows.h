/*
 * Builds a shared table of encoded test pages. Each row pairs raw file bytes with the text the
 * editor should show, the format name the status bar should give, and how many bytes could not be
 * decoded. The helpers produce those bytes in three ways: literal UTF-8, the codec's own encoder,
 * and a hand-written UTF-16 writer. mark() gives the character that a stray byte becomes. A
 * data-driven test calls addPages() from its _data function, and QTest then fetches the four
 * columns by name.
 */
#pragma once

#include "text/DocumentCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QTest>

// Pages in every encoding the editor opens, with the text each one shows and the form the
// status bar names: the codec's own test decodes them, the window's test opens and saves them.
namespace EncodingRows {

using namespace Qt::StringLiterals;

// Copies bytes only up to the first NUL. A row that needs a NUL byte must build its QByteArray
// with an explicit length, as the lone-surrogate row does with 9.
inline QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

inline QByteArray gbk(const QString &text)
{
    // Goes through encodeDocument with its default arguments, so each GBK row starts from the
    // QString it expects to see again.
    return encodeDocument(text);
}

// Writes each UTF-16 code unit as two bytes with no byte-order mark; rows prepend the mark
// themselves. Iterating a QString yields code units, so a character outside the BMP comes out as
// its two surrogates. For example, '<' (0x003C) gives 00 3C big-endian and 3C 00 little-endian.
inline QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar unit : text) {
        const char high = static_cast<char>(unit.unicode() >> 8);
        const char low = static_cast<char>(unit.unicode() & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The mark a stray byte is shown as in the editor's text.
inline QString mark(int byte)
{
    // The mark for byte b is code point 0x10FE00 + b. Byte 0x80 gives U+10FE80: one character, but
    // two UTF-16 units in the QString.
    const char32_t cp = 0x10FE00 + byte;
    return QString::fromUcs4(&cp, 1);
}

// Columns: bytes, text (as the editor shows it, marks included), format (as the status bar
// names it) and strays.
inline void addPages()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");   // as the editor shows it, marks included
    QTest::addColumn<QString>("format"); // after the status panes
    QTest::addColumn<int>("strays");

    const QString page = QStringLiteral("<p>中文</p>\r\n");
    QTest::newRow("GBK, CR LF") << gbk(page) << page << "GBK · CRLF" << 0;
    // This text has no line break, yet the format says CRLF, so CRLF is the form named when the
    // bytes hold none.
    QTest::newRow("GBK, four-byte GB18030 code")
        << QByteArray("a\x94\x39\xFC\x36") << QStringLiteral("a\U0001F600") << "GBK · CRLF" << 0;
    QTest::newRow("GBK between line breaks and digits")
        << QByteArray("1\xD6\xD0\r\n\x94\x39\xFC\x36"
                      "2\xCE\xC4 3")
        << QStringLiteral("1中\r\n\U0001F6002文 3") << "GBK · CRLF" << 0;
    QTest::newRow("GBK 联通 is not taken for UTF-8")
        << QByteArray("\xC1\xAA\xCD\xA8") << QStringLiteral("联通") << "GBK · CRLF" << 0;
    QTest::newRow("UTF-8, LF") << utf8("<p>中文</p>\n<p>网页</p>\n")
                               << QStringLiteral("<p>中文</p>\n<p>网页</p>\n") << "UTF-8 · LF" << 0;
    // These bytes decode without strays either way; the row pins UTF-8 as the choice.
    QTest::newRow("short UTF-8 that is also valid GB18030")
        << utf8("<p>中文</p>") << QStringLiteral("<p>中文</p>") << "UTF-8 · CRLF" << 0;
    QTest::newRow("UTF-8 with BOM") << utf8("\xEF\xBB\xBF<p>中</p>\r\n")
                                    << QStringLiteral("<p>中</p>\r\n") << "UTF-8 BOM · CRLF" << 0;
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE") + utf16(page, false) << page
                              << "UTF-16LE · CRLF" << 0;
    QTest::newRow("UTF-16BE, LF") << QByteArray("\xFE\xFF") + utf16(u"<p>\U0001F600</p>\n"_qs, true)
                                  << QStringLiteral("<p>\U0001F600</p>\n") << "UTF-16BE · LF" << 0;
    // A NUL that arrives through UTF-16 is text, not a stray, so strays stays 0.
    QTest::newRow("UTF-16 with a NUL character")
        << QByteArray("\xFF\xFE") + utf16(QString(QChar(0)) + u"a"_qs, false)
        << QString(QChar(0)) + u"a"_qs << "UTF-16LE · CRLF" << 0;
    QTest::newRow("GB18030 byte-order mark")
        << QByteArray("\x84\x31\x95\x33") + gbk(page) << page << "GBK BOM · CRLF" << 0;
    // With no declaration and nothing outside ASCII, the format falls to GBK. The next two rows
    // show a charset declaration deciding it instead.
    QTest::newRow("ASCII without declaration") << utf8("<p>a</p>\r\n") << "<p>a</p>\r\n"
                                               << "GBK · CRLF" << 0;
    QTest::newRow("ASCII declaring UTF-8")
        << utf8("<meta charset=\"utf-8\">\n") << "<meta charset=\"utf-8\">\n"
        << "UTF-8 · LF" << 0;
    QTest::newRow("ASCII declaring GBK") << utf8("<meta charset=gbk>\n") << "<meta charset=gbk>\n"
                                         << "GBK · LF" << 0;
    QTest::newRow("CR line breaks") << utf8("a\rb\r") << "a\rb\r"
                                    << "GBK · CR" << 0;
    // Mixed breaks are named by the first one found: LF here, though CR LF and CR follow.
    QTest::newRow("mixed line breaks, LF first") << utf8("a\nb\r\nc\rd") << "a\nb\r\nc\rd"
                                                 << "GBK · LF" << 0;
    QTest::newRow("stray byte at the start of GBK")
        << QByteArray("\x80<p>\xD6\xD0</p>") << mark(0x80) + u"<p>中</p>"_qs << "GBK · CRLF" << 1;
    QTest::newRow("stray byte in the middle of GBK")
        << QByteArray("<p>\xD6\xD0\xFF\xCE\xC4</p>") << u"<p>中"_qs + mark(0xFF) + u"文</p>"_qs
        << "GBK · CRLF" << 1;
    QTest::newRow("lone lead byte at the end of GBK")
        << QByteArray("<p>\xD6\xD0</p>\r\n\x81") << u"<p>中</p>\r\n"_qs + mark(0x81) << "GBK · CRLF"
        << 1;
    QTest::newRow("GBK lead byte before a blank")
        << QByteArray("a\x81\x20z") << u"a"_qs + mark(0x81) + u" z"_qs << "GBK · CRLF" << 1;
    // A truncated multi-byte code yields a mark for each unusable lead byte, while the ASCII digit
    // between them stays itself. Four trailing bytes give two strays.
    QTest::newRow("GBK ends inside a four-byte code")
        << QByteArray("abc\x81\x30\x81") << u"abc"_qs + mark(0x81) + u"0"_qs + mark(0x81)
        << "GBK · CRLF" << 2;
    QTest::newRow("stray bytes either side of a piece end")
        << QByteArray("\xFF\x0F\xFF") << mark(0xFF) + u"\x0F"_qs + mark(0xFF) << "GBK · CRLF" << 2;
    // Each stray byte keeps its own mark, so three bytes give three marks and a count of 3.
    QTest::newRow("neighbouring stray bytes stay apart")
        << QByteArray("\xC3\xFF\x80") << mark(0xC3) + mark(0xFF) + mark(0x80) << "GBK · CRLF" << 3;
    // UTF-8 is chosen because it leaves fewer strays than GBK would, one here.
    QTest::newRow("UTF-8 with a stray byte, fewer than as GBK")
        << utf8("<p>中</p>\xFF\n") << u"<p>中</p>"_qs + mark(0xFF) + u"\n"_qs << "UTF-8 · LF" << 1;
    QTest::newRow("a tie goes to the declared UTF-8")
        << utf8("<meta charset=\"utf-8\">中文\xFF")
        << u"<meta charset=\"utf-8\">中文"_qs + mark(0xFF) << "UTF-8 · CRLF" << 1;
    // The expected text comes from Qt's own GB18030 decoder, so the row needs no literal for what
    // these bytes read as in GBK.
    QStringDecoder gb18030("GB18030");
    QTest::newRow("a tie without declaration goes to GBK")
        << utf8("中文\xFF") << QString(gb18030.decode(utf8("中文"))) + mark(0xFF) << "GBK · CRLF"
        << 1;
    // After a UTF-8 BOM the encoding stays UTF-8 even when bytes fail. The incomplete sequence
    // gives two marks and '!' survives.
    QTest::newRow("UTF-8 with BOM and a stray byte")
        << utf8("\xEF\xBB\xBF\xE4\xB8!") << mark(0xE4) + mark(0xB8) + u"!"_qs << "UTF-8 BOM · CRLF"
        << 2;
    // Nine bytes after the BOM: 'a', then unit D800 as a lone surrogate written 00 D8, then 'b',
    // then a lone 'c' with no second byte. The surrogate's two bytes each become a mark in file
    // order, and the half unit becomes mark('c'), which makes three strays.
    QTest::newRow("UTF-16 lone surrogate and half a unit")
        << QByteArray("\xFF\xFE"
                      "a\0\x00\xD8"
                      "b\0c",
                      9)
        << u"a"_qs + mark(0x00) + mark(0xD8) + u"b"_qs + mark(u'c') << "UTF-16LE · CRLF" << 3;
    // A real character from the marks' own range is not kept: each of its four UTF-8 bytes is
    // shown as a mark. Marks in the shown text therefore cannot be mistaken for characters of the
    // file.
    QTest::newRow("a character of the marks' own range")
        << utf8("<p>\xF4\x8F\xBA\x80</p>\n")
        << u"<p>"_qs + mark(0xF4) + mark(0x8F) + mark(0xBA) + mark(0x80) + u"</p>\n"_qs
        << "UTF-8 · LF" << 4;
}

} // namespace EncodingRows

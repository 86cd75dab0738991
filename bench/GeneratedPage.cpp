/*
 * Builds benchmark pages in memory by repeating a template piece between a fixed head and tail
 * until the GB18030 byte count, as gbkByteCount measures it, reaches the requested size.
 * generatedPage and pageAround share that loop, and the script and style pages hand pageAround a
 * numbered piece. The attribute and data-address pages instead wrap or inline fixed-seed base64
 * text from base64Text. Sizes are approximate: the loop stops on the first piece that reaches the
 * target, so a page overshoots by less than one piece, and a target no larger than head plus tail
 * gets no pieces at all.
 */
#include "bench/GeneratedPage.h"

#include "text/GbkByteCount.h"

#include <functional>

namespace {

constexpr const char16_t *kHead =
    u"<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
    u"charset=gb2312\">\r\n<title>产品报表</title>\r\n</head>\r\n<body>\r\n<table "
    u"border=\"1\">\r\n";
constexpr const char16_t *kTail = u"</table>\r\n</body>\r\n</html>\r\n";
constexpr const char16_t *kRow =
    u"<tr><td class=\"id\">%1</td><td><a href=\"detail.asp?id=%1\">网页编辑器产品说明</a></td>"
    u"<td>单价：%2元</td><td>库存充足，欢迎订购。</td></tr>\r\n";

} // namespace

QString generatedPage(qsizetype gbkBytes)
{
    QString page = QString::fromUtf16(kHead);
    const QString tail = QString::fromUtf16(kTail);
    const QString rowPattern = QString::fromUtf16(kRow);
    const qsizetype fixed = gbkByteCount(page) + gbkByteCount(tail);
    qsizetype bytes = fixed;
    // The head and tail are counted before any row, so the loop only adds row sizes; a gbkBytes of
    // 0, or anything up to fixed, leaves the table with no rows.
    for (int row = 1; bytes < gbkBytes; ++row) {
        // Both %1 places take the row number, and the price cycles from 3 to 999: row 1 gives 4,
        // row 996 gives 999 and row 997 gives 3.
        const QString line = rowPattern.arg(row).arg(row % 997 + 3);
        bytes += gbkByteCount(line);
        page += line;
    }
    return page + tail;
}

QString generatedOneLinePage(qsizetype gbkBytes)
{
    QString page = generatedPage(gbkBytes);
    // Each removed CR LF is two bytes, so the one-line page falls short of gbkBytes by twice the
    // number of line ends it had.
    page.remove(QStringLiteral("\r\n"));
    return page;
}

namespace {

// What the big blocks are made of: a script, a style sheet, and base64 text, as pages carry
// them; Chinese in the comments and strings, as in the generated page.
constexpr const char16_t *kScriptLine =
    u"function cell%1(row, column) { var text = \"第\" + row + \"行\"; // 表格单元\r\n"
    u"  if (column > %2 && text.length < 40) { return text.replace(/行$/, \"列\"); }\r\n"
    u"  return '<td class=\"c' + column + '\">' + text + '</td>'; }\r\n";
constexpr const char16_t *kStyleRule =
    u".cell%1 > a:hover, #row%1 td { color: #%2; margin: 0 %3px; font-family: \"宋体\"; }\r\n"
    u"/* 第%1行 */ .table%1 { border: 1px solid #ccc; background: url(\"row%1.png\"); }\r\n";

// A page of fixed head and tail around a block that repeats one piece until the page has about
// `bytes` bytes.
QString pageAround(const QString &head, const QString &tail, qsizetype bytes,
                   const std::function<QString(int)> &piece)
{
    QString page = head;
    // Counted as in generatedPage, so the block pages overshoot `bytes` by less than one piece.
    qsizetype size = gbkByteCount(head) + gbkByteCount(tail);
    for (int number = 1; size < bytes; ++number) {
        const QString text = piece(number);
        size += gbkByteCount(text);
        page += text;
    }
    return page + tail;
}

// Base64 text of bytes that look random, as a compressed image's do; the same every run.
QString base64Text(qsizetype length)
{
    // length / 4 * 3 + 3 bytes encode to at least length base64 characters: for length 10, 9 bytes
    // give 12 characters, cut to 10.
    QByteArray bytes(length / 4 * 3 + 3, Qt::Uninitialized);
    // A fixed seed, so the bytes and every page built from them are identical from run to run.
    quint32 state = 2463534242u;
    for (char &byte : bytes) {
        // Three shift-xor steps advance a 32-bit xorshift state, and only its low byte is kept for
        // each output byte.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    // Base64 is ASCII, so the Latin-1 conversion keeps it character for character and its GB18030
    // size equals its length.
    return QString::fromLatin1(bytes.toBase64().left(length));
}

const QString kPageHead = QStringLiteral("<html>\r\n<head>\r\n<title>大块</title>\r\n");

} // namespace

QString generatedScriptPage(qsizetype bytes, bool commentedOut)
{
    const QString piece = QString::fromUtf16(kScriptLine);
    const QString open = commentedOut ? QStringLiteral("/*\r\n") : QString();
    const QString close = commentedOut ? QStringLiteral("*/\r\n") : QString();
    return pageAround(kPageHead + QStringLiteral("<script type=\"text/javascript\">\r\n") + open,
                      close + QStringLiteral("</script>\r\n</head>\r\n</html>\r\n"), bytes,
                      [&piece](int number) { return piece.arg(number).arg(number % 7); });
}

QString generatedStylePage(qsizetype bytes)
{
    const QString piece = QString::fromUtf16(kStyleRule);
    return pageAround(kPageHead + QStringLiteral("<style type=\"text/css\">\r\n"),
                      QStringLiteral("</style>\r\n</head>\r\n</html>\r\n"), bytes,
                      [&piece](int number) {
                          // The colour is number * 4099 below 0x1000000, written as six
                          // zero-padded hex digits, so number 1 gives 001003; the margin runs from
                          // 0 to 8.
                          return piece.arg(number)
                              .arg(number * 4099 % 0x1000000, 6, 16, QLatin1Char('0'))
                              .arg(number % 9);
                      });
}

QString generatedAttributePage(qsizetype bytes)
{
    // Wrapped as mail and many tools wrap base64, 76 characters to the line.
    constexpr int kLine = 76;
    // Only the base64 text is `bytes` long; the head, the tail and two bytes per 76-character line
    // come on top of it.
    const QString text = base64Text(bytes);
    QString page =
        kPageHead +
        QStringLiteral("</head>\r\n<body>\r\n<img alt=\"图\" src=\"data:image/png;base64,\r\n");
    // mid clamps at the end, so the last line may be shorter than 76 characters.
    for (qsizetype at = 0; at < text.size(); at += kLine)
        page += QStringView(text).mid(at, kLine).toString() + QStringLiteral("\r\n");
    return page + QStringLiteral("\">\r\n</body>\r\n</html>\r\n");
}

QString generatedDataAddressPage(qsizetype bytes)
{
    // No head, body or line breaks: the whole result is this one line.
    return QStringLiteral("<img alt=\"图\" src=\"data:image/png;base64,") + base64Text(bytes) +
           QStringLiteral("\">");
}

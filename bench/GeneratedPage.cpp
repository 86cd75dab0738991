#include "bench/GeneratedPage.h"

#include "text/GbkByteCount.h"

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
    for (int row = 1; bytes < gbkBytes; ++row) {
        const QString line = rowPattern.arg(row).arg(row % 997 + 3);
        bytes += gbkByteCount(line);
        page += line;
    }
    return page + tail;
}

QString generatedOneLinePage(qsizetype gbkBytes)
{
    QString page = generatedPage(gbkBytes);
    page.remove(QStringLiteral("\r\n"));
    return page;
}

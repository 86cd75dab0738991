/*
 * Maps each Encoding to its status-bar name and byte-order mark through a table indexed by the
 * enum's value, and builds the status-bar texts from that table. The rows of kEncodings and
 * kLineBreakNames must stay in the order the enums declare their values, because design() and
 * lineBreakName() index the tables by cast.
 */
#include "text/TextEncoding.h"

namespace {
struct EncodingDesign
{
    Encoding encoding;
    const char *name;
    QByteArrayView mark;
};
constexpr EncodingDesign kEncodings[] = {
    {Encoding::Gbk, "GBK", QByteArrayView("\x84\x31\x95\x33", 4)},
    {Encoding::Utf8, "UTF-8", QByteArrayView("\xEF\xBB\xBF", 3)},
    {Encoding::Utf16Le, "UTF-16LE", QByteArrayView("\xFF\xFE", 2)},
    {Encoding::Utf16Be, "UTF-16BE", QByteArrayView("\xFE\xFF", 2)},
};
constexpr const char *kLineBreakNames[] = {"CRLF", "LF", "CR"};

const EncodingDesign &design(Encoding encoding)
{
    // The cast is the row index: Utf16Le is 2, so it reads the third row.
    return kEncodings[static_cast<int>(encoding)];
}
} // namespace

QByteArrayView byteOrderMark(Encoding encoding)
{
    return design(encoding).mark;
}

qsizetype byteOrderMarkSize(FileEncoding encoding)
{
    // Gives the count of leading file bytes the mark takes: 3 for UTF-8 with a mark, 0 for any
    // encoding without one.
    return encoding.byteOrderMark ? byteOrderMark(encoding.encoding).size() : 0;
}

QString encodingName(FileEncoding encoding)
{
    QString name = QString::fromLatin1(design(encoding.encoding).name);
    // UTF-16 is only ever recognised by its mark, so the mark goes without saying there.
    const bool utf16 =
        encoding.encoding == Encoding::Utf16Le || encoding.encoding == Encoding::Utf16Be;
    // UTF-8 with a mark gives "UTF-8 BOM", while UTF-16LE with a mark stays "UTF-16LE".
    if (encoding.byteOrderMark && !utf16)
        name += QStringLiteral(" BOM");
    return name;
}

QString lineBreakName(LineBreak lineBreak)
{
    // The cast indexes kLineBreakNames: Lf is 1, which gives "LF".
    return QString::fromLatin1(kLineBreakNames[static_cast<int>(lineBreak)]);
}

QString formatName(FileEncoding encoding, LineBreak lineBreak)
{
    return encodingName(encoding) + QStringLiteral(" · ") + lineBreakName(lineBreak);
}

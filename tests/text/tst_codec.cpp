// The text floor on its own, with no window and no editor: decoding, encoding, the encoded
// size and charset declarations over bytes.
#include "tests/EncodingRows.h"

#include "text/CharsetDeclaration.h"
#include "text/DocumentCodec.h"
#include "text/EncodeInPieces.h"
#include "text/EncodedSize.h"
#include "text/GbkByteCount.h"

#include <QtTest>

using namespace EncodingRows;

// Each `_data` method fills the rows that Qt Test feeds, one at a time, to the test of the same
// name.
class TestCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesAndEncodesBack_data();
    void decodesAndEncodesBack();
    void binaryRefused();
    void declarations_data();
    void declarations();
};

void TestCodec::decodesAndEncodesBack_data()
{
    // The rows hold the file bytes, the expected text, a format label and the expected count of
    // stray bytes.
    EncodingRows::addPages();
}

// Decodes each file, checks the text, encoding and stray count, then requires that every encoding
// path gives back exactly the original bytes.
void TestCodec::decodesAndEncodesBack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(int, strays);

    const DocumentText whole = decodeDocument(bytes);
    QVERIFY(whole.result.ok());
    QCOMPARE(whole.text(), text);
    // Only the part of the label before the first " · " names the encoding; a label without that
    // separator is compared whole.
    QCOMPARE(encodingName(whole.result.encoding), format.section(u" · "_s, 0, 0));
    QCOMPARE(whole.result.strayBytes, strays);
    // Round trip: encoding the decoded UTF-8 in the detected encoding must reproduce the input
    // byte for byte.
    QCOMPARE(encodeDocument(QByteArrayView(whole.utf8), whole.result.encoding), bytes);

    // Big files decode in pieces: every piece size gives the same text and verdict.
    for (qsizetype pieceSize = 1; pieceSize <= 5; ++pieceSize) {
        // Pieces of 1 to 5 bytes end inside multi-byte characters, so decoding must carry partial
        // characters over from one piece to the next.
        const DocumentText pieces = decodeDocument(bytes, pieceSize);
        QCOMPARE(pieces.utf8, whole.utf8);
        QVERIFY(pieces.result.encoding == whole.result.encoding);
        QCOMPARE(pieces.result.strayBytes, whole.result.strayBytes);
    }

    // Save encodes in pieces; wherever the pieces end, the bytes are the same.
    const qsizetype bomSize = byteOrderMarkSize(whole.result.encoding);
    for (qsizetype pieceSize = 1; pieceSize <= 5; ++pieceSize) {
        QByteArray written;
        QVERIFY(encodeInPieces(
            whole.utf8, whole.result.encoding,
            [&written](QByteArrayView piece, qsizetype) {
                written += piece;
                return true;
            },
            pieceSize));
        QCOMPARE(written, bytes);
    }

    // The size pane's count agrees with what Save writes, mark and all.
    const TextMeasure measure = measureText(whole.result.encoding.encoding, whole.utf8);
    // If the file has a 3-byte mark and 7 bytes of text, `measure.bytes` is 7 and the sum equals
    // the file's 10 bytes.
    QCOMPARE(measure.bytes + bomSize, bytes.size());
    QCOMPARE(measure.strays, strays);
    // `gbkByteCount` is checked only for GBK files without a mark, where the file's size is
    // exactly the text's encoded size.
    if (whole.result.encoding.encoding == Encoding::Gbk && !whole.result.encoding.byteOrderMark)
        QCOMPARE(gbkByteCount(whole.utf8.constData(), whole.utf8.size()), bytes.size());
}

// All three inputs contain a NUL, so the lengths are passed explicitly; a plain C-string
// constructor would stop at the NUL. Each must be refused, with nothing decoded.
void TestCodec::binaryRefused()
{
    // NUL bytes mark a binary file unless the file is UTF-16.
    for (const QByteArray &bytes : {QByteArray("GIF89a\0\x01", 8),
                                    QByteArray("\xEF\xBB\xBF"
                                               "a\0",
                                               5),
                                    QByteArray("\xD6\xD0\0", 3)}) {
        const DocumentText document = decodeDocument(bytes);
        // The hex of the input is the failure message, so a failing row names its bytes.
        QVERIFY2(!document.result.ok(), bytes.toHex().constData());
        QVERIFY(document.utf8.isEmpty());
    }
}

void TestCodec::declarations_data()
{
    // A row with an empty value expects no declaration at all; its family is then 0 and is not
    // checked.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("value"); // empty: no declaration
    QTest::addColumn<int>("family");

    // The family column is an int, so the enum values are cast to compare.
    const int gbkFamily = static_cast<int>(CharsetFamily::Gbk);
    const int utf8Family = static_cast<int>(CharsetFamily::Utf8);
    QTest::newRow("meta charset, quoted")
        << QByteArray("<meta charset=\"UTF-8\">") << QByteArray("UTF-8") << utf8Family;
    QTest::newRow("meta charset, single quotes, upper case")
        << QByteArray("<META CHARSET='gb2312' />") << QByteArray("gb2312") << gbkFamily;
    QTest::newRow("meta charset, unquoted")
        << QByteArray("<meta charset=gbk>") << QByteArray("gbk") << gbkFamily;
    QTest::newRow("http-equiv first")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">")
        << QByteArray("gb2312") << gbkFamily;
    QTest::newRow("content first, unquoted http-equiv")
        << QByteArray("<meta content='text/html;charset=utf-8' http-equiv=content-type>")
        << QByteArray("utf-8") << utf8Family;
    // A `content` attribute counts only together with `http-equiv`.
    QTest::newRow("content without http-equiv names no charset")
        << QByteArray("<meta name=x content=\"charset=utf-8\">") << QByteArray() << 0;
    QTest::newRow("xml declaration") << QByteArray("<?xml version=\"1.0\" encoding=\"GB18030\"?>")
                                     << QByteArray("GB18030") << gbkFamily;
    QTest::newRow("CSS @charset") << QByteArray("@charset \"utf-8\";\nbody {}")
                                  << QByteArray("utf-8") << utf8Family;
    QTest::newRow("ASP code page 65001") << QByteArray("<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=65001%>")
                                         << QByteArray("65001") << utf8Family;
    QTest::newRow("ASP code page 936, quoted")
        << QByteArray("<%@ codepage=\"936\" %>") << QByteArray("936") << gbkFamily;
    QTest::newRow("x-gbk") << QByteArray("<meta charset=x-gbk>") << QByteArray("x-gbk")
                           << gbkFamily;
    QTest::newRow("cp936") << QByteArray("<meta charset=CP936>") << QByteArray("CP936")
                           << gbkFamily;
    QTest::newRow("another charset") << QByteArray("<meta charset=big5>") << QByteArray("big5")
                                     << static_cast<int>(CharsetFamily::Other);
    QTest::newRow("a meta without charset")
        << QByteArray("<meta name=\"GENERATOR\" content=\"x\">") << QByteArray() << 0;
}

void TestCodec::declarations()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, value);
    QFETCH(int, family);
    // The declaration is wrapped in a page head, so offsets are taken in the whole page. For
    // "<meta charset=gbk>", the prefix is 16 bytes and "<meta charset=" is 14, so the value should
    // start at 30 with length 3.
    const QByteArray page = "<html>\r\n<head>\r\n" + text + "\r\n</head>";
    const std::vector<CharsetDeclaration> found = findCharsetDeclarations(page);
    if (value.isEmpty()) {
        QVERIFY(found.empty());
        return;
    }
    // Exactly one declaration must be found.
    QCOMPARE(found.size(), std::size_t(1));
    QCOMPARE(found.front().value, value);
    // Start and length must point at the value's own bytes inside the page, not at the tag.
    QCOMPARE(page.mid(found.front().start, found.front().length), value);
    QCOMPARE(static_cast<int>(found.front().family), family);
}

// No window is opened, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"

#include "editor/DocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char *kCodec = "GB18030";
constexpr const char *kBinaryData = "文件含有空字节，是二进制数据而不是文本。";
constexpr const char *kNotGbkText = "文件的内容不是有效的 GBK 文本。";
constexpr const char *kNotRegularFile =
    "这不是普通文件（而是设备、管道或套接字），不能作为文档打开。";
constexpr const char *kTooLarge = "文件有 %1 MB，超过了可以打开的上限 %2 MB。";

QString tooLarge(qint64 size)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    return QString::fromUtf8(kTooLarge)
        .arg((size + kMegabyte - 1) / kMegabyte)
        .arg(kMaxDocumentFileSize / kMegabyte);
}

// Where the piece that begins at start ends. A byte below 0x30 is a character of its own in
// GB18030 (no multi-byte code uses one), so a piece that ends with it never splits a
// character, and each piece decodes exactly as it would inside the whole.
qsizetype pieceEnd(QByteArrayView bytes, qsizetype start, qsizetype pieceSize)
{
    const qsizetype limit = start + pieceSize;
    if (limit >= bytes.size())
        return bytes.size();
    for (qsizetype end = limit; end > start; --end)
        if (static_cast<uchar>(bytes[end - 1]) < 0x30)
            return end;
    for (qsizetype end = limit; end < bytes.size(); ++end)
        if (static_cast<uchar>(bytes[end]) < 0x30)
            return end + 1;
    return bytes.size();
}
} // namespace

DocumentBytes readDocumentBytes(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return {{}, QString::fromUtf8(kNotRegularFile)};
    if (info.size() > kMaxDocumentFileSize)
        return {{}, tooLarge(info.size())};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, file.errorString()};
    // The file may have grown since it was measured.
    if (bytes.size() > kMaxDocumentFileSize)
        return {{}, tooLarge(bytes.size())};
    return {std::move(bytes), {}};
}

QString decodeDocument(QByteArrayView bytes, const Utf8Sink &sink, qsizetype pieceSize)
{
    // A NUL byte is valid GB18030 but never occurs in a text page: it marks a binary file.
    // The editor also ends its text at a NUL, so a later save would cut such a file short.
    if (bytes.contains('\0'))
        return QString::fromUtf8(kBinaryData);

    // Stateless: a file that ends in the middle of a character is an error, not a text
    // whose last byte is quietly held back.
    QStringDecoder decoder(kCodec, QStringConverter::Flag::Stateless);
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = pieceEnd(bytes, start, pieceSize);
        const QString text = decoder.decode(bytes.sliced(start, end - start));
        if (decoder.hasError())
            return QString::fromUtf8(kNotGbkText);
        if (!sink(text.toUtf8()))
            return {};
        start = end;
    }
    return {};
}

DocumentText decodeDocument(QByteArrayView bytes)
{
    QString text;
    QString error = decodeDocument(bytes, [&text](QByteArrayView utf8) {
        text += QString::fromUtf8(utf8);
        return true;
    });
    if (!error.isEmpty())
        return {{}, std::move(error)};
    return {std::move(text), {}};
}

QByteArray encodeDocument(const QString &text)
{
    QStringEncoder encoder(kCodec);
    return encoder.encode(text);
}

QString writeDocumentFile(const QString &path, const QString &text)
{
    // Until commit() succeeds the old file stays untouched; an uncommitted QSaveFile
    // removes its temporary copy when it goes.
    QSaveFile file(path);
    // Unbuffered: a buffered tail that fails to reach the disk when commit() flushes it goes
    // unnoticed by QSaveFile, which then commits a cut-short file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const QByteArray bytes = encodeDocument(text);
    // A write that stops short (a full disk, a file-size limit) reports no reason; writing
    // the rest then fails with the system's reason.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return file.errorString();
        written += count;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

#include "document/DocumentFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr const char *kCodec = "GB18030";
constexpr const char *kBinaryData = "文件含有空字节，是二进制数据而不是文本。";
constexpr const char *kNotGbkText = "文件的内容不是有效的 GBK 文本。";
} // namespace

DocumentText decodeDocument(QByteArrayView bytes)
{
    // A NUL byte is valid GB18030 but never occurs in a text page: it marks a binary file.
    // The editor also ends its text at a NUL, so a later save would cut such a file short.
    if (bytes.contains('\0'))
        return {{}, QString::fromUtf8(kBinaryData)};

    // Stateless: a file that ends in the middle of a character is an error, not a text
    // whose last byte is quietly held back.
    QStringDecoder decoder(kCodec, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {{}, QString::fromUtf8(kNotGbkText)};
    return {std::move(text), {}};
}

DocumentText readDocumentFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, file.errorString()};
    return decodeDocument(bytes);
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

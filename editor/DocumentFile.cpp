#include "editor/DocumentFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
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

DocumentFileWriter::DocumentFileWriter(const QString &path) : m_file(path) {}

QString DocumentFileWriter::open()
{
    // Unbuffered: a buffered tail that fails to reach the disk when commit() flushes it goes
    // unnoticed by QSaveFile, which then commits a cut-short file.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ? QString()
                                                                     : m_file.errorString();
}

QString DocumentFileWriter::write(QByteArrayView bytes)
{
    // A write that stops short (a full disk, a file-size limit) reports no reason; writing
    // the rest then fails with the system's reason.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = m_file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return m_file.errorString();
        written += count;
    }
    return {};
}

QString DocumentFileWriter::commit()
{
    return m_file.commit() ? QString() : m_file.errorString();
}

QString writeDocumentFile(const QString &path, QByteArrayView bytes)
{
    DocumentFileWriter file(path);
    QString failure = file.open();
    if (failure.isEmpty())
        failure = file.write(bytes);
    if (failure.isEmpty())
        failure = file.commit();
    return failure;
}

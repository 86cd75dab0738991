#include "editor/DocumentFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace {
constexpr const char *kNotRegularFile =
    "这不是普通文件（而是设备、管道或套接字），不能作为文档打开。";
constexpr const char *kTooLarge = "文件有 %1 MB，超过了可以打开的上限 %2 MB。";

// Mapped pages leave memory in blocks of this size (a multiple of every page size in use).
constexpr quintptr kReleaseBlock = quintptr(2) << 20;

QString tooLarge(qint64 size)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    return QString::fromUtf8(kTooLarge)
        .arg((size + kMegabyte - 1) / kMegabyte)
        .arg(kMaxDocumentFileSize / kMegabyte);
}

} // namespace

QByteArrayView DocumentBytes::bytes() const
{
    if (m_mapped)
        return {m_mapped, m_mappedSize};
    return m_copy;
}

void DocumentBytes::release(QByteArrayView part) const
{
#ifdef Q_OS_UNIX
    const auto mapped = reinterpret_cast<quintptr>(m_mapped);
    const auto mappedEnd = mapped + static_cast<quintptr>(m_mappedSize);
    const auto begin = reinterpret_cast<quintptr>(part.data());
    const auto end = begin + static_cast<quintptr>(part.size());
    if (!m_mapped || begin < mapped || end > mappedEnd)
        return;
    // The system may map a file in huge pages, which leave memory only whole: whole blocks
    // go, from the one that holds the part's start (a pass goes forward, so the block's
    // earlier bytes are behind it too) to the last one the part completes. The rest of a
    // block stays, and so does a file smaller than one: each release makes every core that
    // runs the process flush its address translations, which costs more than a small file's
    // memory is worth. Released pages come back from the file when they are read again.
    const quintptr first = mapped + (begin - mapped) / kReleaseBlock * kReleaseBlock;
    const quintptr last = mapped + (end - mapped) / kReleaseBlock * kReleaseBlock;
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
#else
    Q_UNUSED(part)
#endif
}

DocumentBytes readDocumentBytes(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return DocumentBytes(QString::fromUtf8(kNotRegularFile));
    if (info.size() > kMaxDocumentFileSize)
        return DocumentBytes(tooLarge(info.size()));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return DocumentBytes(file->errorString());
    // The file may have grown since it was measured.
    const qint64 size = file->size();
    if (size > kMaxDocumentFileSize)
        return DocumentBytes(tooLarge(size));
    DocumentBytes document;
    // An empty file has nothing to map, and some file systems map nothing: those are read.
    if (const uchar *mapped = size > 0 ? file->map(0, size) : nullptr) {
        document.m_mapped = mapped;
        document.m_mappedSize = static_cast<qsizetype>(size);
        document.m_file = std::move(file);
        return document;
    }
    document.m_copy = file->readAll();
    if (file->error() != QFileDevice::NoError)
        return DocumentBytes(file->errorString());
    if (document.m_copy.size() > kMaxDocumentFileSize)
        return DocumentBytes(tooLarge(document.m_copy.size()));
    return document;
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

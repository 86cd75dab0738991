#include "editor/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {
// Mapped pages leave memory in blocks of this size (a multiple of every page size in use).
constexpr quintptr kReleaseBlock = quintptr(2) << 20;
// A file that is read rather than mapped comes in pieces of this size, with a look at the
// cancel question between two.
constexpr qint64 kReadPieceSize = qint64(1) << 20;
// How long a read waits for bytes that have not come yet before it looks at the question again.
constexpr int kWaitForBytesMs = 20;

// Why a file could not be opened for reading, with the system's reason.
FileResult openFailure(const QString &path, const QString &reason)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileResult(FileStatus::NotFound, reason);
    if (!info.isReadable())
        return FileResult(FileStatus::NoPermission, reason);
    return FileResult(FileStatus::ReadError, reason);
}

#ifdef Q_OS_UNIX
// Some files that say they are empty wait for bytes to come (/proc/kmsg, a trace pipe): their
// reads must not block, so that a cancel is heard while nothing comes.
void stopBlocking(QFile &file)
{
    const int flags = fcntl(file.handle(), F_GETFL);
    if (flags != -1)
        fcntl(file.handle(), F_SETFL, flags | O_NONBLOCK);
}

// Reads at most size bytes into the buffer: how many came, 0 at the end, -1 on failure (the
// reason in errorString) or when cancelled meanwhile.
qint64 readPiece(QFile &file, char *into, qint64 size, const DocumentReading &reading,
                 bool &cancelled, QString &errorString)
{
    for (;;) {
        const ssize_t count = ::read(file.handle(), into, static_cast<size_t>(size));
        if (count >= 0)
            return count;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            errorString = qt_error_string(errno);
            return -1;
        }
        if (reading.cancelled()) {
            cancelled = true;
            return -1;
        }
        pollfd wanted = {file.handle(), POLLIN, 0};
        poll(&wanted, 1, kWaitForBytesMs);
    }
}
#else
void stopBlocking(QFile &) {}

qint64 readPiece(QFile &file, char *into, qint64 size, const DocumentReading &, bool &,
                 QString &errorString)
{
    const qint64 count = file.read(into, size);
    if (count < 0)
        errorString = file.errorString();
    return count;
}
#endif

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

DocumentBytes DocumentBytes::readInPieces(QFile &file, qint64 sizeHint,
                                          const DocumentReading &reading)
{
    stopBlocking(file);
    DocumentBytes document;
    QByteArray &bytes = document.m_copy;
    // Whole pieces, as some files take no other reads (/proc/self/pagemap reads only whole
    // entries): a file that is too big shows itself within a piece beyond the limit.
    const qint64 most = reading.maxSize + kReadPieceSize;
    bytes.reserve(std::min(most, std::max(sizeHint + 1, kReadPieceSize)));
    for (;;) {
        if (reading.cancelled())
            return DocumentBytes(FileResult(FileStatus::Cancelled));
        // Room grows by doubling, which moves the bytes rarely (large blocks grow in place).
        if (bytes.capacity() - bytes.size() < kReadPieceSize)
            bytes.reserve(
                std::min(most, std::max(bytes.size() + kReadPieceSize, 2 * bytes.capacity())));
        const qsizetype at = bytes.size();
        bytes.resize(at + kReadPieceSize);
        QString errorString;
        bool cancelled = false;
        const qint64 count =
            readPiece(file, bytes.data() + at, kReadPieceSize, reading, cancelled, errorString);
        bytes.resize(at + std::max<qint64>(count, 0));
        if (cancelled)
            return DocumentBytes(FileResult(FileStatus::Cancelled));
        if (count < 0)
            return DocumentBytes(FileResult(FileStatus::ReadError, errorString));
        if (count == 0) {
            document.m_stamp = lookAt(file.handle());
            // A file the system says is empty has the size read.
            document.m_stamp.size = bytes.size();
            return document;
        }
        if (bytes.size() > reading.maxSize)
            return DocumentBytes(FileResult::tooLarge(bytes.size(), reading.maxSize));
    }
}

DocumentBytes readDocumentBytes(const QString &path, const DocumentReading &reading)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return DocumentBytes(FileResult(FileStatus::NotAFile));
    if (info.size() > reading.maxSize)
        return DocumentBytes(FileResult::tooLarge(info.size(), reading.maxSize));
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return DocumentBytes(openFailure(path, file->errorString()));
    // The file may have grown since it was measured.
    const qint64 size = file->size();
    if (size > reading.maxSize)
        return DocumentBytes(FileResult::tooLarge(size, reading.maxSize));
    // An empty file has nothing to map, and some file systems map nothing: those are read.
    if (const uchar *mapped = size > 0 ? file->map(0, size) : nullptr) {
        DocumentBytes document;
        document.m_mapped = mapped;
        document.m_mappedSize = static_cast<qsizetype>(size);
        document.m_stamp = lookAt(file->handle());
        document.m_file = std::move(file);
        return document;
    }
    return DocumentBytes::readInPieces(*file, size, reading);
}

DocumentFileWriter::DocumentFileWriter(const QString &path) : m_file(path) {}

FileResult DocumentFileWriter::open()
{
    // Unbuffered: a buffered tail that fails to reach the disk when commit() flushes it goes
    // unnoticed by QSaveFile, which then commits a cut-short file.
    constexpr QIODevice::OpenMode kMode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    if (m_file.open(kMode))
        return {};
    const QString reason = m_file.errorString();
#ifdef Q_OS_UNIX
    // A folder the user may not write (a shared site folder) refuses the temporary file that
    // keeps the old file whole until the end; a file of the user's own in it can still be
    // written in place, as other editors do. The system's reason alone would blame the file.
    // The file a link names is the one written, in its own folder.
    QFileInfo info(m_file.fileName());
    if (info.exists())
        info = QFileInfo(info.canonicalFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (access(folder.constData(), W_OK) != 0 && errno == EACCES) {
        const QString folderName = QDir::toNativeSeparators(info.absolutePath());
        if (!info.exists())
            return FileResult::inFolder(FileStatus::FolderRefusesNewFile, folderName, reason);
        if (access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0)
            return FileResult::inFolder(FileStatus::NeitherWritable, folderName,
                                        qt_error_string(EACCES));
        m_file.setDirectWriteFallback(true);
        if (m_file.open(kMode)) {
            m_inPlace = true;
            return {};
        }
        return FileResult(FileStatus::WriteError, m_file.errorString());
    }
#endif
    return FileResult(FileStatus::WriteError, reason);
}

FileResult DocumentFileWriter::failed(const QString &reason) const
{
    const FileResult failure(FileStatus::WriteError, reason);
    return m_inPlace ? failure.writtenInPlace() : failure;
}

FileResult DocumentFileWriter::write(QByteArrayView bytes)
{
    // A write that stops short (a full disk, a file-size limit) reports no reason; writing
    // the rest then fails with the system's reason.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = m_file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return failed(m_file.errorString());
        written += count;
    }
    return {};
}

FileResult DocumentFileWriter::commit()
{
#ifdef Q_OS_UNIX
    // QSaveFile syncs the new file before it takes the old one's place, but carries on when the
    // sync fails: bytes the disk then refused would replace a good file. A file system that
    // cannot sync at all (EINVAL) is taken as it is, as QSaveFile takes it.
    if (fsync(m_file.handle()) != 0 && errno != EINVAL)
        return failed(qt_error_string(errno));
#endif
    return m_file.commit() ? FileResult() : failed(m_file.errorString());
}

FileResult writeDocumentFile(const QString &path, QByteArrayView bytes)
{
    DocumentFileWriter file(path);
    FileResult result = file.open();
    if (result.ok())
        result = file.write(bytes);
    if (result.ok())
        result = file.commit();
    return result;
}

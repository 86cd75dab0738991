/*
 * Reads a file for the folder search in three steps that readFileText runs in order. readFileBytes
 * opens the file, checks that it is a regular file under the size limit, and then either reads it
 * whole into read or, from kMapFrom up, maps it through readDocumentBytes. fingerprintFile adds
 * the CRC of those bytes to the stamp, and decodeFileText turns them into UTF-8. Each step records
 * failure in the shared FileText's problem or stopped, and ok() decides whether the next step
 * runs. A failed allocation becomes a reason instead of an exception.
 */
#include "sitesearch/FileText.h"

#include "sitesearch/FolderListing.h"
#include "sitesearch/SkipReasons.h"
#include "text/DocumentCodec.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Maps a failed mapped read's status to the same reasons the descriptor path gives; any other
// status shows the library's message for opening.
QString readProblem(const FileResult &result)
{
    switch (result.status()) {
    case FileStatus::NotAFile:
        return text(SkipReasons::kNotRegular);
    case FileStatus::TooLarge:
        return text(SkipReasons::kTooLarge);
    case FileStatus::NotFound:
        return text(SkipReasons::kGone);
    case FileStatus::OutOfMemory:
        return text(SkipReasons::kOutOfMemory);
    default:
        return text(SkipReasons::kUnreadable).arg(result.message(FileWork::Opening));
    }
}

// ENOENT means the file went away after it was listed, so it is reported as gone rather than
// unreadable.
QString systemProblem(int error)
{
    return error == ENOENT
               ? text(SkipReasons::kGone)
               : text(SkipReasons::kUnreadable).arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Closes the descriptor on every way out of readFileBytes, including a bad_alloc thrown mid-read;
// copying is deleted so that it is closed once. A negative value from a failed open is never
// closed.
class Descriptor
{
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

} // namespace

FileText readFileBytes(const QString &path, const std::function<bool()> &stopped)
{
    FileText file;
    try {
        // Not blocking: a pipe put in the file's place after the listing opens at once, and
        // is then refused for what it is.
        const Descriptor descriptor(
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (descriptor.get() < 0) {
            file.problem = systemProblem(errno);
            return file;
        }
        struct stat info
        {
        };
        // fstat on the open descriptor rather than the path, so the checks below apply to the very
        // file that is read.
        if (fstat(descriptor.get(), &info) != 0) {
            file.problem = systemProblem(errno);
            return file;
        }
        if (!S_ISREG(info.st_mode)) {
            file.problem = text(SkipReasons::kNotRegular);
            return file;
        }
        if (info.st_size > kMaxSearchedFileSize) {
            file.problem = text(SkipReasons::kTooLarge);
            return file;
        }
        // An 8 MiB file (8 << 20 = 8388608 bytes) is mapped; one byte smaller is read into memory.
        if (info.st_size >= FileText::kMapFrom) {
            file.mapped = readDocumentBytes(path, {kMaxSearchedFileSize, stopped});
            file.isMapped = true;
            if (!file.mapped.ok()) {
                // A cancelled mapped read sets stopped and leaves problem empty, so the caller
                // reports nothing.
                file.stopped = file.mapped.result().cancelled();
                if (!file.stopped)
                    file.problem = readProblem(file.mapped.result());
                return file;
            }
            file.stamp = file.mapped.stamp();
        } else {
            // The stamp is taken from the descriptor before reading; its size is then replaced by
            // the count actually read.
            file.stamp = lookAt(descriptor.get());
            file.read.resize(qsizetype(info.st_size));
            qsizetype done = 0;
            while (done < file.read.size()) {
                const ssize_t got = ::read(descriptor.get(), file.read.data() + done,
                                           size_t(file.read.size() - done));
                // A read cut short by a signal is tried again.
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0) {
                    file.problem = systemProblem(errno);
                    return file;
                }
                // A read of 0 ends the loop early when the file shrank after fstat.
                if (got == 0)
                    break;
                done += got;
            }
            // Cut short by another program while it was read: what was read is what the
            // stamp's size must say.
            file.read.truncate(done);
            file.stamp.size = done;
        }
        // Reached only when the bytes were got; every early return leaves known false.
        file.stamp.known = true;
    } catch (const std::bad_alloc &) {
        // The whole FileText is reset, so partial buffers are freed and no half-filled stamp
        // remains.
        file = FileText{};
        file.problem = text(SkipReasons::kOutOfMemory);
    }
    return file;
}

void fingerprintFile(FileText &file)
{
    Fingerprint fingerprint;
    fingerprint.add(file.bytes());
    file.stamp.fingerprint = fingerprint.value();
}

void decodeFileText(FileText &file, const std::function<bool()> &stopped)
{
    try {
        const QByteArrayView bytes = file.bytes();
        bool cut = false;
        // Each decoded piece is appended and then stopped is asked; returning false ends the
        // decode.
        const Utf8Sink sink{[&](QByteArrayView piece) {
                                file.utf8.append(piece);
                                cut = stopped();
                                return !cut;
                            },
                            [&] { file.utf8.clear(); }};
        // Room for half as many bytes again: 1000 bytes reserve 1500.
        file.utf8.reserve(bytes.size() + bytes.size() / 2);
        const DecodeResult decoded = decodeDocument(bytes, sink);
        file.stopped = cut;
        // A stopped decode is not reported as binary, even though decoding did not finish.
        if (!cut && !decoded.ok())
            file.problem = text(SkipReasons::kBinary);
        file.encoding = decoded.encoding;
    } catch (const std::bad_alloc &) {
        file.utf8 = QByteArray();
        file.problem = text(SkipReasons::kOutOfMemory);
    }
}

FileText readFileText(const QString &path, const std::function<bool()> &stopped)
{
    // The fingerprint is taken only from bytes that were fully read, and decoding only follows it.
    FileText file = readFileBytes(path, stopped);
    if (!file.ok())
        return file;
    fingerprintFile(file);
    decodeFileText(file, stopped);
    return file;
}

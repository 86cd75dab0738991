/*
 * Stamps a file with its size and nanosecond modification time from stat. It decides whether the
 * file changed by comparing those values, and reads its bytes only when the size matches but the
 * time differs. Fingerprint accumulates a CRC-32 over pieces given in order, and fingerprintOf
 * feeds it the file piece by piece, letting the caller's goOn stop the read. changeSince combines
 * both checks and updates the stamp's time when the bytes prove unchanged.
 */
#include "editor/FileStamp.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zlib.h>

#include <limits>
#include <vector>

namespace {

// The only buffer a fingerprint read holds, whatever the file's size.
constexpr qint64 kReadPieceSize = qint64(1) << 20;

FileStamp fromStat(const struct stat &status)
{
    FileStamp stamp;
    stamp.known = true;
    stamp.size = status.st_size;
    // For example, 5 seconds and 250 nanoseconds become 5000000250.
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return stamp;
}

enum class ReadEnd { Whole, Failed, Stopped };

// The fingerprint of the file's bytes, read to its end unless goOn says stop.
ReadEnd fingerprintOf(const QString &path, quint32 &value, const std::function<bool(qint64)> &goOn)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadEnd::Failed;
    std::vector<char> piece(kReadPieceSize);
    Fingerprint fingerprint;
    for (;;) {
        const qint64 count = file.read(piece.data(), kReadPieceSize);
        if (count < 0)
            return ReadEnd::Failed;
        if (count == 0)
            break;
        fingerprint.add(QByteArrayView(piece.data(), count));
        // goOn receives the bytes read so far; after three full pieces, for example, that is
        // 3145728.
        if (!goOn(fingerprint.size()))
            return ReadEnd::Stopped;
    }
    value = fingerprint.value();
    return ReadEnd::Whole;
}

} // namespace

void Fingerprint::add(QByteArrayView bytes)
{
    // crc32_z continues from the previous value, so pieces added in order give the CRC of all the
    // bytes together.
    m_value = static_cast<quint32>(
        crc32_z(m_value, reinterpret_cast<const Bytef *>(bytes.data()), bytes.size()));
    m_size += bytes.size();
}

FileStamp lookAt(const QString &path)
{
    struct stat status = {};
    // A file that is not regular gets the same unknown stamp as one that cannot be looked at.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return fromStat(status);
}

FileStamp lookAt(int descriptor)
{
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        return {};
    return fromStat(status);
}

std::optional<DiskChange> changeSince(const QString &path, FileStamp &stamp,
                                      const std::function<bool(qint64 done)> &goOn)
{
    const FileStamp now = lookAt(path);
    if (!now.known)
        return QFileInfo::exists(path) ? DiskChange::Changed : DiskChange::Deleted;
    if (now.size != stamp.size)
        return DiskChange::Changed;
    if (now.modifiedNs == stamp.modifiedNs)
        return DiskChange::None;
    quint32 fingerprint = 0;
    switch (fingerprintOf(path, fingerprint, goOn)) {
    case ReadEnd::Stopped:
        // A stopped read gives no answer and leaves stamp untouched.
        return std::nullopt;
    case ReadEnd::Failed:
        return DiskChange::Changed;
    case ReadEnd::Whole:
        break;
    }
    if (fingerprint != stamp.fingerprint)
        return DiskChange::Changed;
    // Size and bytes already match, so only the time needs taking.
    stamp.modifiedNs = now.modifiedNs;
    return DiskChange::None;
}

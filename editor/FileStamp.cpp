#include "editor/FileStamp.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zlib.h>

#include <limits>
#include <vector>

namespace {

constexpr qint64 kReadPieceSize = qint64(1) << 20;

FileStamp fromStat(const struct stat &status)
{
    FileStamp stamp;
    stamp.known = true;
    stamp.size = status.st_size;
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return stamp;
}

// The fingerprint of the file's bytes; false when it cannot be read to its end.
bool fingerprintOf(const QString &path, quint32 &value)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::vector<char> piece(kReadPieceSize);
    Fingerprint fingerprint;
    for (;;) {
        const qint64 count = file.read(piece.data(), kReadPieceSize);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        fingerprint.add(QByteArrayView(piece.data(), count));
    }
    value = fingerprint.value();
    return true;
}

} // namespace

void Fingerprint::add(QByteArrayView bytes)
{
    m_value = static_cast<quint32>(
        crc32_z(m_value, reinterpret_cast<const Bytef *>(bytes.data()), bytes.size()));
    m_size += bytes.size();
}

FileStamp lookAt(const QString &path)
{
    struct stat status = {};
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

DiskChange changeSince(const QString &path, FileStamp &stamp)
{
    const FileStamp now = lookAt(path);
    if (!now.known)
        return QFileInfo::exists(path) ? DiskChange::Changed : DiskChange::Deleted;
    if (now.size != stamp.size)
        return DiskChange::Changed;
    if (now.modifiedNs == stamp.modifiedNs)
        return DiskChange::None;
    quint32 fingerprint = 0;
    if (!fingerprintOf(path, fingerprint) || fingerprint != stamp.fingerprint)
        return DiskChange::Changed;
    stamp.modifiedNs = now.modifiedNs;
    return DiskChange::None;
}

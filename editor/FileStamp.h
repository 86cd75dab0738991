#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// What a file held when the editor last read or wrote it, so that a change another program
// makes afterwards can be told from a file that was only touched.
struct FileStamp
{
    bool known = false; // false: no file was read or written, or it could not be looked at
    qint64 size = 0;
    qint64 modifiedNs = 0;   // the file's modification time
    quint32 fingerprint = 0; // CRC-32 of its bytes

    bool sameLook(const FileStamp &other) const
    {
        return size == other.size && modifiedNs == other.modifiedNs;
    }
};

// The CRC-32 of bytes given piece by piece, in order.
class Fingerprint
{
public:
    void add(QByteArrayView bytes);
    quint32 value() const { return m_value; }
    qint64 size() const { return m_size; }

private:
    quint32 m_value = 0;
    qint64 m_size = 0;
};

// Size and modification time of the file at path (known false when it cannot be looked at),
// or of an open file's descriptor. The fingerprint is left for the caller, who has the bytes.
FileStamp lookAt(const QString &path);
FileStamp lookAt(int descriptor);

enum class DiskChange { None, Changed, Deleted };

// Whether the file at path still holds what stamp says. Its bytes are read (in pieces, so a
// file of any size takes little memory) only when its size is the same and its time is not:
// a file another program rewrote with the same bytes is not a change, and stamp then takes
// the new time so the file is not read again. Reading a whole file takes seconds for the
// biggest: goOn is called after each piece with the bytes read so far, and a false answer
// stops the read, leaving stamp as it was and giving no answer.
std::optional<DiskChange> changeSince(const QString &path, FileStamp &stamp,
                                      const std::function<bool(qint64 done)> &goOn);

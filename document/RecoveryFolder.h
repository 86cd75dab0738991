#pragma once

#include "document/RecoveryJournalFormat.h"

#include <QByteArray>
#include <QString>

#include <utility>

// A file descriptor of the program's own, closed when the object goes.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor &&other) noexcept
        : m_descriptor(std::exchange(other.m_descriptor, -1))
    {
    }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_descriptor = std::exchange(other.m_descriptor, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_descriptor; }
    explicit operator bool() const { return m_descriptor >= 0; }
    void reset();

private:
    int m_descriptor = -1;
};

// The folder of the recovery journals: $XDG_STATE_HOME/tivelle/recovery, or
// ~/.local/state/tivelle/recovery when that is unset or no absolute path. Never a shared
// temporary folder, never beside a document: only its user may enter it.
QString recoveryFolderPath();

// This process as a journal records its writer; the boot id tells a process id of an earlier
// boot from a live one.
JournalOwner currentOwner();

// Opens the folder for journals, making it and any missing parent with mode 0700 when create
// is set. A folder that is a symbolic link or another user's is refused; a folder of the user's
// that others may enter is closed to them. On failure the descriptor is empty and reason says
// why.
FileDescriptor openRecoveryFolder(const QString &path, bool create, QString &reason);

// Journal files are named journal-<process id>-<number>.tvj; a compacted journal is written
// under the same name with ".new" after it and then takes the name's place.
bool isJournalName(QByteArrayView name);
bool isUnfinishedJournalName(QByteArrayView name);
QByteArray unfinishedNameOf(QByteArrayView journalName);

// Makes a new journal file in the folder, mode 0600, locked by this process (flock), never
// following a link and never taking a name that exists. name receives its name.
FileDescriptor createJournalFile(int folder, QByteArray &name, QString &reason);
// The same for the compacted copy of the journal name.
FileDescriptor createUnfinishedJournalFile(int folder, QByteArrayView journalName, QString &reason);

// True when fd stands for the file the folder holds under name now: a journal may have been
// replaced by its compacted copy, or removed, since it was opened.
bool isStillNamed(int folder, QByteArrayView name, int fd);

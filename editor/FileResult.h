#pragma once

#include <QString>

// How reading or writing a document file ended: a code callers decide by, and the detail the
// user's message is made from.
enum class FileStatus : quint8 {
    Ok,
    Cancelled, // the user stopped it; nothing to report
    NotFound,
    NoPermission,
    NotAFile, // a device, a pipe or a socket
    TooLarge,
    ReadError,
    CutShort, // another program cut the file short while it was read
    Binary,   // the bytes are not text
    FolderRefusesNewFile,
    NeitherWritable, // neither the file nor its folder may be written
    WriteError,
    OutOfMemory,
    Unexpected,
};

// Which work a result comes from: the same failure reads differently in opening and saving.
enum class FileWork : quint8 { Opening, Saving };

class FileResult
{
public:
    FileResult() = default;
    // detail is the system's (or the decoder's) reason, when there is one.
    explicit FileResult(FileStatus status, QString detail = {})
        : m_status(status), m_detail(std::move(detail))
    {
    }
    static FileResult tooLarge(qint64 size, qint64 limit);
    // A refusal of the folder, with the folder's name and the system's reason.
    static FileResult inFolder(FileStatus status, const QString &folder, QString reason);
    // The same failure of a write that went straight into the file, which may now be cut short.
    FileResult writtenInPlace() const;

    FileStatus status() const { return m_status; }
    bool ok() const { return m_status == FileStatus::Ok; }
    bool cancelled() const { return m_status == FileStatus::Cancelled; }
    // Whether the user is told: neither success nor a cancel is.
    bool failed() const { return !ok() && !cancelled(); }
    const QString &detail() const { return m_detail; }

    // What the user is told; empty when nothing is to be said.
    QString message(FileWork work) const;

private:
    FileStatus m_status = FileStatus::Ok;
    QString m_detail;
    QString m_folder;
    qint64 m_size = 0;
    qint64 m_limit = 0;
    bool m_inPlace = false;
};

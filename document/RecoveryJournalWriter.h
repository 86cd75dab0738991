#pragma once

#include "document/RecoveryFolder.h"
#include "document/RecoveryJournalFormat.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Room for a copy of the editor's text, made by the writer's thread (mapping fresh memory costs
// far more than copying into it) and filled by the window's thread.
using TextRoom = std::shared_ptr<std::vector<char>>;

// The file of one window's recovery journal, written on a thread of its own: the window's
// thread hands it records and copies of the text in order and never waits on the disk. A
// journal begins and is compacted by a snapshot written under a new name, flushed and then
// renamed over the old file, so the file under the journal's name always holds a whole
// journal. After a failure the writer drops records until the next snapshot is on disk.
class RecoveryJournalWriter
{
public:
    // Called on the writer's thread.
    struct Events
    {
        std::function<void(quint64 generation, TextRoom room)> roomReady;
        std::function<void(const QString &reason)> failed;
        std::function<void()> mended; // a snapshot is on disk again after a failure
    };

    RecoveryJournalWriter(QString folderPath, JournalOwner owner, Events events);
    // Does every task handed over, then ends.
    ~RecoveryJournalWriter();
    RecoveryJournalWriter(const RecoveryJournalWriter &) = delete;
    RecoveryJournalWriter &operator=(const RecoveryJournalWriter &) = delete;

    // Makes room for at least size bytes and hands it back through roomReady.
    void makeRoom(quint64 generation, qsizetype size);
    // Writes a journal whose text is the first size bytes of text, in place of the one on disk.
    void writeSnapshot(TextRoom text, qsizetype size, JournalDocument document,
                       quint64 firstSequence);
    // Appends records to the journal on disk; flushed to the disk within a second.
    void append(QByteArray records);
    // Flushes what is written to the disk now.
    void sync();
    // Removes the journal; records and snapshots handed over before are not written.
    void remove();
    // Removes the journal another window left once the next snapshot is on disk: the text it
    // held lives on in this one.
    void replaceLeftJournal(FileDescriptor file, QByteArray name);

    // Waits until every task handed over is done and the file is flushed to the disk.
    void waitUntilDone();
    // The journal's path while a file exists; empty otherwise.
    QString path() const;
    // Bytes written to journal files so far, snapshots included.
    qint64 bytesWritten() const { return m_bytesWritten; }
    // Bytes of records handed over and not yet written.
    qint64 bytesWaiting() const { return m_bytesWaiting; }
    // Snapshots on disk so far: the first text of each journal and each compaction.
    int snapshotsWritten() const { return m_snapshotsWritten; }
    // True while tasks handed over wait or run.
    bool isBusy() const;

private:
    struct Task;
    void run(std::stop_token stop);
    void perform(Task &task);
    void doMakeRoom(quint64 generation, qsizetype size);
    void doSnapshot(Task &task);
    void doAppend(const QByteArray &records);
    void doSync();
    void doRemove();
    bool ensureFolder();
    void fail(const QString &reason);
    bool writeAll(int fd, QByteArrayView bytes, QString &reason);

    QString m_folderPath;
    JournalOwner m_owner;
    Events m_events;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_tasks;
    bool m_busy = false;
    bool m_syncDue = false;
    bool m_stopping = false;
    QByteArray m_name; // the journal's file name while it exists

    // The writer's thread alone uses these.
    FileDescriptor m_folder;
    FileDescriptor m_file;
    FileDescriptor m_leftFile;
    QByteArray m_leftName;
    bool m_broken = false;
    bool m_dirty = false;
    std::chrono::steady_clock::time_point m_lastSync;

    std::atomic<qint64> m_bytesWritten{0};
    std::atomic<qint64> m_bytesWaiting{0};
    std::atomic<int> m_snapshotsWritten{0};
    std::jthread m_thread;
};

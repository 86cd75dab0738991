/*
 * Runs a journal file's disk work on a thread of its own, so the window's thread never waits on
 * the disk. The public methods only queue tasks under m_mutex and wake run(), which takes them in
 * order and performs each with the lock released. A snapshot goes to an unfinished file that is
 * flushed and then renamed over the journal. Appended records are flushed at most a second later
 * by a Sync that run() queues itself. Any failure sets m_broken, and records are then dropped
 * until a snapshot succeeds. A Remove cancels every task queued before it except ReplaceLeft.
 */
#include "document/RecoveryJournalWriter.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <new>
#include <unistd.h>

namespace {
// Written records reach the disk this long after they were written at the latest.
constexpr auto kSyncInterval = std::chrono::seconds(1);
// The reason passed to failed when the room for a text copy cannot be allocated.
constexpr const char *kOutOfMemory = "内存不足";
} // namespace

// One queued request: size is used by MakeRoom and Snapshot, records by Append, and file and name
// by ReplaceLeft.
struct RecoveryJournalWriter::Task
{
    enum class Kind { MakeRoom, Snapshot, Append, Sync, Remove, ReplaceLeft };
    Kind kind;
    quint64 generation = 0;
    qsizetype size = 0;
    TextRoom text;
    JournalDocument document;
    quint64 firstSequence = 0;
    QByteArray records;
    FileDescriptor file;
    QByteArray name;
};

// m_thread is the last member declared, so every other member is initialised before run() starts.
RecoveryJournalWriter::RecoveryJournalWriter(QString folderPath, JournalOwner owner, Events events)
    : m_folderPath(std::move(folderPath)), m_owner(std::move(owner)), m_events(std::move(events)),
      m_thread([this](std::stop_token stop) { run(stop); })
{
}

// run() finishes the queue and any sync still due before it returns, so join waits for all of
// that.
RecoveryJournalWriter::~RecoveryJournalWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RecoveryJournalWriter::makeRoom(quint64 generation, qsizetype size)
{
    Task task{Task::Kind::MakeRoom};
    task.generation = generation;
    task.size = size;
    const std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
    m_changed.notify_all();
}

void RecoveryJournalWriter::writeSnapshot(TextRoom text, qsizetype size, JournalDocument document,
                                          quint64 firstSequence)
{
    Task task{Task::Kind::Snapshot};
    task.text = std::move(text);
    task.size = size;
    task.document = std::move(document);
    task.firstSequence = firstSequence;
    const std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
    m_changed.notify_all();
}

void RecoveryJournalWriter::append(QByteArray records)
{
    // The atomic counter is raised before the task is queued, so a reader never sees the bytes
    // queued but not counted.
    m_bytesWaiting += records.size();
    Task task{Task::Kind::Append};
    task.records = std::move(records);
    const std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
    m_changed.notify_all();
}

void RecoveryJournalWriter::sync()
{
    const std::lock_guard lock(m_mutex);
    m_tasks.push_back(Task{Task::Kind::Sync});
    m_changed.notify_all();
}

void RecoveryJournalWriter::remove()
{
    const std::lock_guard lock(m_mutex);
    m_tasks.push_back(Task{Task::Kind::Remove});
    m_changed.notify_all();
}

void RecoveryJournalWriter::replaceLeftJournal(FileDescriptor file, QByteArray name)
{
    Task task{Task::Kind::ReplaceLeft};
    task.file = std::move(file);
    task.name = std::move(name);
    const std::lock_guard lock(m_mutex);
    m_tasks.push_back(std::move(task));
    m_changed.notify_all();
}

void RecoveryJournalWriter::waitUntilDone()
{
    // The queued Sync makes the wait cover the flush as well as the writes before it.
    sync();
    std::unique_lock lock(m_mutex);
    // run() calls notify_all each time it finds the queue empty and nothing dirty, which ends this
    // wait.
    m_changed.wait(lock, [this] { return m_tasks.empty() && !m_busy; });
}

bool RecoveryJournalWriter::isBusy() const
{
    const std::lock_guard lock(m_mutex);
    return !m_tasks.empty() || m_busy;
}

QString RecoveryJournalWriter::path() const
{
    const std::lock_guard lock(m_mutex);
    // m_name is read under the lock because doSnapshot and doRemove change it on the writer's
    // thread.
    return m_name.isEmpty() ? QString()
                            : m_folderPath + QLatin1Char('/') + QFile::decodeName(m_name);
}

void RecoveryJournalWriter::run(std::stop_token)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_tasks.empty()) {
            // Example: a Sync at time t, then an append at t+0.3 s: the wait lasts until t+1 s and
            // then a Sync is queued. After a long idle spell the deadline has already passed, so
            // the first append is flushed at once.
            if (m_dirty) {
                const auto deadline = m_lastSync + kSyncInterval;
                // While stopping there is no wait: the flush is queued right away, before run()
                // returns.
                if (!m_stopping && std::chrono::steady_clock::now() < deadline) {
                    m_changed.wait_until(lock, deadline,
                                         [this] { return !m_tasks.empty() || m_stopping; });
                    continue;
                }
                m_tasks.push_back(Task{Task::Kind::Sync});
                continue;
            }
            if (m_stopping)
                return;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
            continue;
        }
        // A removal makes what was handed over before it moot: that text is settled.
        const auto removal = std::find_if(m_tasks.rbegin(), m_tasks.rend(), [](const Task &task) {
            return task.kind == Task::Kind::Remove;
        });
        if (removal != m_tasks.rend()) {
            // last is the forward iterator of the latest Remove. Example: [Append a, Snapshot,
            // ReplaceLeft, Append b, Remove, Append c] becomes [ReplaceLeft, Remove, Append c],
            // and bytesWaiting drops by a+b.
            const auto last = removal.base() - 1;
            for (auto it = m_tasks.begin(); it != last; ++it)
                if (it->kind == Task::Kind::Append)
                    m_bytesWaiting -= it->records.size();
            m_tasks.erase(std::remove_if(m_tasks.begin(), last,
                                         [](const Task &task) {
                                             return task.kind != Task::Kind::ReplaceLeft;
                                         }),
                          last);
        }
        Task task = std::move(m_tasks.front());
        m_tasks.pop_front();
        // Records handed over one after another go out in one write.
        while (task.kind == Task::Kind::Append && !m_tasks.empty() &&
               m_tasks.front().kind == Task::Kind::Append) {
            task.records += m_tasks.front().records;
            m_tasks.pop_front();
        }
        // m_busy covers the span when the queue is empty but a task is still running, so isBusy
        // and waitUntilDone do not end early.
        m_busy = true;
        lock.unlock();
        perform(task);
        lock.lock();
        m_busy = false;
    }
}

void RecoveryJournalWriter::perform(Task &task)
{
    switch (task.kind) {
    case Task::Kind::MakeRoom:
        doMakeRoom(task.generation, task.size);
        break;
    case Task::Kind::Snapshot:
        doSnapshot(task);
        break;
    case Task::Kind::Append:
        // This is the size after merging, so it also covers the tasks popped into this one.
        m_bytesWaiting -= task.records.size();
        doAppend(task.records);
        break;
    case Task::Kind::Sync:
        doSync();
        break;
    case Task::Kind::Remove:
        doRemove();
        break;
    case Task::Kind::ReplaceLeft:
        // The left journal is only recorded here; doSnapshot or doRemove unlinks it later.
        m_leftFile = std::move(task.file);
        m_leftName = std::move(task.name);
        break;
    }
}

void RecoveryJournalWriter::doMakeRoom(quint64 generation, qsizetype size)
{
    TextRoom room;
    try {
        // Filling the room maps every page of it here, not on the window's thread.
        room = std::make_shared<std::vector<char>>(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc &) {
        fail(QString::fromUtf8(kOutOfMemory));
        return;
    }
    m_events.roomReady(generation, std::move(room));
}

void RecoveryJournalWriter::doSnapshot(Task &task)
{
    if (!ensureFolder())
        return;
    QString reason;
    // The first snapshot creates the journal's file and name; later ones keep the name and replace
    // the file under it.
    if (!m_file) {
        QByteArray name;
        m_file = createJournalFile(m_folder.get(), name, reason);
        if (!m_file) {
            fail(reason);
            return;
        }
        const std::lock_guard lock(m_mutex);
        m_name = name;
    }
    FileDescriptor next = createUnfinishedJournalFile(m_folder.get(), m_name, reason);
    if (!next) {
        fail(reason);
        return;
    }
    const QByteArray unfinished = unfinishedNameOf(m_name);
    const QByteArrayView text(task.text->data(), task.size);
    const QByteArray header = journalHeader(m_owner, task.document, task.firstSequence, text);
    const bool written = writeAll(next.get(), header, reason) && writeAll(next.get(), text, reason);
    // The data is flushed before the rename, so the name never points at a journal whose bytes
    // might be missing after a crash.
    if (!written || ::fdatasync(next.get()) != 0 ||
        ::renameat(m_folder.get(), unfinished.constData(), m_folder.get(), m_name.constData()) !=
            0) {
        // writeAll has already set a reason; otherwise errno comes from fdatasync or renameat.
        if (reason.isEmpty())
            reason = qt_error_string(errno);
        ::unlinkat(m_folder.get(), unfinished.constData(), 0);
        fail(reason);
        return;
    }
    // The old file, replaced, goes with its descriptor and its lock.
    m_file = std::move(next);
    task.text.reset();
    m_bytesWritten += header.size() + text.size();
    ++m_snapshotsWritten;
    // The folder is flushed so the rename itself survives a crash.
    if (::fsync(m_folder.get()) != 0) {
        fail(qt_error_string(errno));
        return;
    }
    // The new file holds only the flushed snapshot, so no records are waiting to be flushed.
    m_dirty = false;
    m_lastSync = std::chrono::steady_clock::now();
    // The other window's journal is unlinked only now, when its text is on disk in this one.
    // isStillNamed keeps a file that has since taken its name from being unlinked.
    if (m_leftFile) {
        if (isStillNamed(m_folder.get(), m_leftName, m_leftFile.get()))
            ::unlinkat(m_folder.get(), m_leftName.constData(), 0);
        m_leftFile.reset();
    }
    if (std::exchange(m_broken, false))
        m_events.mended();
}

void RecoveryJournalWriter::doAppend(const QByteArray &records)
{
    // After a failure, records are dropped: the journal on disk stays whole up to its last good
    // record until a snapshot rewrites it.
    if (m_broken || !m_file)
        return;
    QString reason;
    if (!writeAll(m_file.get(), records, reason)) {
        fail(reason);
        return;
    }
    m_bytesWritten += records.size();
    m_dirty = true;
}

void RecoveryJournalWriter::doSync()
{
    if (!m_file || !m_dirty)
        return;
    // m_dirty is cleared before the flush, so a failing flush is reported once and not retried
    // every second.
    m_dirty = false;
    m_lastSync = std::chrono::steady_clock::now();
    if (::fdatasync(m_file.get()) != 0)
        fail(qt_error_string(errno));
}

void RecoveryJournalWriter::doRemove()
{
    if (m_file) {
        if (isStillNamed(m_folder.get(), m_name, m_file.get()))
            ::unlinkat(m_folder.get(), m_name.constData(), 0);
        m_file.reset();
        const std::lock_guard lock(m_mutex);
        m_name.clear();
    }
    // The text the left journal held was taken over and is now settled too.
    if (m_leftFile) {
        if (isStillNamed(m_folder.get(), m_leftName, m_leftFile.get()))
            ::unlinkat(m_folder.get(), m_leftName.constData(), 0);
        m_leftFile.reset();
    }
    // With no journal left, a later snapshot starts a fresh one and no failure remains to mend.
    m_broken = false;
    m_dirty = false;
}

bool RecoveryJournalWriter::ensureFolder()
{
    if (m_folder)
        return true;
    QString reason;
    m_folder = openRecoveryFolder(m_folderPath, true, reason);
    if (!m_folder)
        fail(reason);
    return bool(m_folder);
}

void RecoveryJournalWriter::fail(const QString &reason)
{
    // Clearing m_dirty stops run() from queuing flushes of a file that has failed.
    m_broken = true;
    m_dirty = false;
    m_events.failed(reason);
}

bool RecoveryJournalWriter::writeAll(int fd, QByteArrayView bytes, QString &reason)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that returns zero bytes is reported as a full disk, so the loop cannot spin
            // for ever.
            reason = qt_error_string(written < 0 ? errno : ENOSPC);
            return false;
        }
        done += written;
    }
    return true;
}

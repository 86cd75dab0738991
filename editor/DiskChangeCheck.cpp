/*
 * Runs each comparison asked for by start() on its own jthread and brings the outcome back to this
 * object's thread. Each worker gets a rising id, and m_current names the one whose outcome counts,
 * so start() and cancel() drop earlier workers by stopping them and clearing m_current. A worker
 * that is done leaves its id and optional outcome in m_ended under m_endedLock, then posts
 * takeEnded(), which hands each entry to workerEnded(). That erases the worker, joining its
 * thread, and emits finished() only for the current id with an outcome.
 */
#include "editor/DiskChangeCheck.h"

#include "editor/WorkerGate.h"

#include <new>

namespace {

// Gives an outcome marked sameLook without reading the file when its look matches unless;
// otherwise it is empty when changeSince gives nothing, which its callback allows by answering
// false once a stop is requested.
std::optional<DiskChangeCheck::Outcome> compare(const QString &path, const FileStamp &stamp,
                                                const std::optional<FileStamp> &unless,
                                                std::stop_token stop)
{
    DiskChangeCheck::Outcome outcome;
    outcome.stamp = stamp;
    outcome.look = lookAt(path);
    if (unless && outcome.look.known == unless->known && outcome.look.sameLook(*unless)) {
        outcome.sameLook = true;
        return outcome;
    }
    const std::optional<DiskChange> change =
        changeSince(path, outcome.stamp, [&stop](qint64) { return !stop.stop_requested(); });
    if (!change)
        return std::nullopt;
    outcome.change = *change;
    return outcome;
}

} // namespace

DiskChangeCheck::DiskChangeCheck(QObject *parent) : QObject(parent) {}

DiskChangeCheck::~DiskChangeCheck()
{
    // Each worker is told to stop, then waited for; what they post afterwards goes with this
    // object.
    for (Worker &worker : m_workers)
        worker.thread.request_stop();
    // Destroying each jthread joins it.
    m_workers.clear();
}

void DiskChangeCheck::start(const QString &path, const FileStamp &stamp,
                            std::optional<FileStamp> unless)
{
    cancel();
    // Pre-increment keeps every id above 0, the value m_current uses for none.
    const quint64 id = ++m_lastId;
    m_current = id;
    m_workers.push_back(
        {id,
         std::jthread([this, id, path, stamp, unless = std::move(unless)](std::stop_token stop) {
             std::optional<Outcome> outcome;
             if (WorkerGate::pass(stop)) {
                 try {
                     outcome = compare(path, stamp, unless, stop);
                 } catch (const std::bad_alloc &) {
                     // No room for the piece read: nothing is told.
                 }
             }
             {
                 const std::lock_guard lock(m_endedLock);
                 m_ended.push_back({id, std::move(outcome)});
             }
             // Queued, so takeEnded runs on this object's thread, not the worker's.
             QMetaObject::invokeMethod(this, &DiskChangeCheck::takeEnded, Qt::QueuedConnection);
         })});
}

void DiskChangeCheck::cancel()
{
    for (Worker &worker : m_workers)
        if (worker.id == m_current)
            worker.thread.request_stop();
    m_current = 0;
}

void DiskChangeCheck::takeEnded()
{
    std::vector<Ended> ended;
    {
        const std::lock_guard lock(m_endedLock);
        // Swapping holds the lock only briefly, so workers can keep appending while these entries
        // are handled.
        ended.swap(m_ended);
    }
    for (const Ended &one : ended)
        workerEnded(one);
}

void DiskChangeCheck::workerEnded(const Ended &ended)
{
    // The worker posted its call as its last step: joining it waits no longer than its return.
    std::erase_if(m_workers, [&ended](const Worker &worker) { return worker.id == ended.id; });
    // A dropped worker's entry only removes its thread.
    if (ended.id != m_current)
        return;
    m_current = 0;
    if (ended.outcome)
        Q_EMIT finished(*ended.outcome);
}

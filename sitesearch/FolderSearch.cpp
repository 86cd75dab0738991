/*
 * Runs one folder search on a pool of std::jthreads that share a FolderSearchState. The first
 * worker lists the folder and queues each listed file under the mutex, waking one searcher per
 * file; every worker, the lister too once listing ends, pops files and searches them. Results pile
 * up in the shared pending batch, which a QTimer on the owner's thread swaps out every kBatchMs
 * and emits as batchReady. A shared atomic row budget caps the match rows kept over all files
 * while the counts stay exact. The last worker to end queues finish onto the object's thread,
 * while stop ends the search at once and joins the workers.
 */
#include "sitesearch/FolderSearch.h"

#include "editor/WorkerGate.h"
#include "sitesearch/FileText.h"
#include "sitesearch/PatternSpellings.h"
#include "sitesearch/SkipReasons.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

// Held through shared_ptr by FolderSearch and by each worker lambda, so it lives until its last
// worker ends even after start replaces m_state. The fields from mutex down to listed are guarded
// by mutex; rowsLeft and rowsCut are atomics read without it.
struct FolderSearchState
{
    FolderSearchRequest request;
    PatternSpellings spellings;
    QString openName;
    QString openCanonical;
    // One stop_source per search: waiting, reading, decoding and matching all poll tokens taken
    // from it.
    std::stop_source stop;

    std::mutex mutex;
    std::condition_variable_any wake;
    // Files listed but not yet searched; the lister fills it and every worker drains it.
    std::deque<ListedFile> queue;
    bool listingDone = false;
    // Workers still alive; the one that brings it to zero reports the end.
    int running = 0;
    // What handOver swaps out and emits.
    FolderSearchBatch pending;
    QString folderProblem;
    int listed = 0;

    // Rows still allowed over the whole search, starting at rowLimit.
    std::atomic<int> rowsLeft = 0;
    std::atomic<bool> rowsCut = false;
};

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Takes up to wanted rows of what is left for the whole search.
int takeRows(std::atomic<int> &left, int wanted)
{
    // A failed compare_exchange_weak reloads now, so taken is recomputed from the fresh value.
    // Example: 5 left and a file wants 8, so it takes 5 and leaves 0, and every later file takes
    // 0.
    int now = left.load();
    int taken = 0;
    do {
        taken = std::min(now, wanted);
    } while (!left.compare_exchange_weak(now, now - taken));
    return taken;
}

bool isOpenDocument(const FolderSearchState &state, const ListedFile &file)
{
    // Names differ for nearly every file: only a file of the same name is looked at closely.
    if (state.openName.isEmpty() || !file.path.endsWith(state.openName))
        return false;
    // Compared canonically, so the editor's text replaces the disk copy even when the listing
    // spells the path differently.
    return QFileInfo(file.path).canonicalFilePath() == state.openCanonical;
}

// Searches one file; adds it to the batch when it matches or is left out.
void searchFile(FolderSearchState &state, const ListedFile &listed)
{
    const std::stop_token stop = state.stop.get_token();
    // Passed to reading, decoding and matching so each can give up midway.
    const auto stopped = [&stop] { return stop.stop_requested(); };
    FileFound file{listed.path, listed.relative, {}, {}, false, 0, {}};
    FileText read;
    QByteArrayView utf8;
    // The open document is searched in the editor's UTF-8 text, so unsaved edits are searched and
    // the disk copy is not read.
    if (isOpenDocument(state, listed)) {
        file.openDocument = true;
        file.encoding = state.request.openDocument.encoding;
        utf8 = state.request.openDocument.utf8;
    } else {
        read = readFileBytes(listed.path, stopped);
        // A quick reject on the raw bytes before fingerprinting and decoding; such a file still
        // counts as searched.
        if (read.ok() && state.spellings.cannotMatch(read.bytes())) {
            std::lock_guard lock(state.mutex);
            ++state.pending.searched;
            return;
        }
        if (read.ok()) {
            // The stamp taken here is what a later replacement compares the file with.
            fingerprintFile(read);
            decodeFileText(read, stopped);
        }
        // A stopped read adds nothing, not even a left-out entry.
        if (read.stopped)
            return;
        // A failed read leaves the file out with its problem and does not count it as searched.
        if (!read.ok()) {
            std::lock_guard lock(state.mutex);
            state.pending.leftOut.push_back({listed.relative, read.problem});
            return;
        }
        file.encoding = read.encoding;
        file.stamp = read.stamp;
        utf8 = read.utf8;
    }
    MatchQuery query;
    query.options = state.request.options;
    // Only a snapshot: other workers may lower the budget meanwhile, so takeRows below decides the
    // rows kept.
    query.keepAtMost = state.rowsLeft.load();
    query.stopped = stopped;
    const TextMatches found = findMatches(utf8, query);
    if (found.stopped)
        return;
    if (found.problem == SearchEngine::Problem::None && found.count > 0) {
        // Example: 300 matches, 50 kept by keepAtMost, 20 left in the budget: rows is 20, below
        // 300, so rowsCut is set while count stays 300.
        const int rows = takeRows(state.rowsLeft, int(found.matches.size()));
        if (rows < found.count)
            state.rowsCut = true;
        file.count = found.count;
        file.rows.reserve(std::size_t(rows));
        for (int i = 0; i < rows; ++i) {
            const TextMatch &match = found.matches[std::size_t(i)];
            file.rows.push_back(
                {match.range, match.line, match.column, shownLine(utf8, match.range)});
        }
    }
    std::lock_guard lock(state.mutex);
    // A match problem leaves the file out with the too-complex reason instead of counting it.
    if (found.problem != SearchEngine::Problem::None) {
        state.pending.leftOut.push_back({listed.relative, text(SkipReasons::kTooComplex)});
        return;
    }
    ++state.pending.searched;
    // Files without matches only raise searched.
    if (file.count > 0)
        state.pending.files.push_back(std::move(file));
}

void list(FolderSearchState &state)
{
    // Returns the problem with the folder itself; listed files are queued and left-out ones go
    // straight into the pending batch.
    const QString problem = listFolder(
        state.request.listing, state.stop.get_token(),
        [&state](ListedFile file) {
            {
                std::lock_guard lock(state.mutex);
                state.queue.push_back(std::move(file));
                ++state.listed;
            }
            // Notified after the lock is released, so the woken worker does not block on the mutex
            // at once.
            state.wake.notify_one();
        },
        [&state](LeftOutFile file) {
            std::lock_guard lock(state.mutex);
            state.pending.leftOut.push_back(std::move(file));
        });
    {
        std::lock_guard lock(state.mutex);
        // Set under the lock so the waiting predicate sees it; notify_all then wakes every worker
        // so those facing an empty queue can end.
        state.listingDone = true;
        state.folderProblem = problem;
    }
    state.wake.notify_all();
}

void work(FolderSearchState &state, bool lister)
{
    const std::stop_token stop = state.stop.get_token();
    // A worker the gate refuses ends without listing or searching.
    if (!WorkerGate::pass(stop))
        return;
    if (lister)
        list(state);
    for (;;) {
        ListedFile next;
        {
            std::unique_lock lock(state.mutex);
            // The wait also returns on a stop request; a worker ends on stop or when the queue is
            // empty after listing, so the queue is drained before a normal end.
            state.wake.wait(lock, stop,
                            [&state] { return !state.queue.empty() || state.listingDone; });
            if (stop.stop_requested() || state.queue.empty())
                return;
            next = std::move(state.queue.front());
            state.queue.pop_front();
        }
        searchFile(state, next);
    }
}

} // namespace

FolderSearch::FolderSearch(QObject *parent) : QObject(parent)
{
    // While started, the timer hands over a batch every kBatchMs.
    m_timer.setInterval(kBatchMs);
    connect(&m_timer, &QTimer::timeout, this, &FolderSearch::handOver);
}

FolderSearch::~FolderSearch()
{
    // Stop is requested so waits and searches return quickly and the join below ends; unlike stop,
    // no finished is emitted.
    if (m_state)
        m_state->stop.request_stop();
    joinWorkers();
}

void FolderSearch::start(const FolderSearchRequest &request)
{
    // Stopping emits finished, stopped, for the old search before the new one begins.
    if (isRunning())
        stop();
    // The pattern is compiled against empty text only to see whether it is malformed; in either
    // early case finished is emitted before start returns and no worker starts.
    ByteText empty({});
    if (request.options.text.isEmpty() ||
        SearchEngine::Searcher(empty, request.options, SearchEngine::Searcher::Matcher::Own)
            .isBad()) {
        Outcome outcome;
        outcome.badPattern = !request.options.text.isEmpty();
        Q_EMIT finished(outcome);
        return;
    }
    m_state = std::make_shared<FolderSearchState>();
    m_state->request = request;
    m_state->spellings = PatternSpellings(request.options);
    // Without a document path openName stays empty, so isOpenDocument is false for every file.
    if (!request.openDocument.path.isEmpty()) {
        m_state->openName = QFileInfo(request.openDocument.path).fileName();
        m_state->openCanonical = QFileInfo(request.openDocument.path).canonicalFilePath();
    }
    m_state->rowsLeft = request.rowLimit;
    // request.threads when positive, else the machine's ideal count, and never below 1.
    const int threads =
        std::max(1, request.threads > 0 ? request.threads : QThread::idealThreadCount());
    // Set before any thread starts, so a worker that ends at once cannot reach zero early.
    m_state->running = threads;
    for (int i = 0; i < threads; ++i) {
        m_workers.emplace_back([this, state = m_state, lister = i == 0] {
            work(*state, lister);
            std::lock_guard lock(state->mutex);
            // The last worker cannot join itself, so finish is queued onto this object's thread.
            if (--state->running == 0)
                QMetaObject::invokeMethod(
                    this,
                    [this, ended = state.get()] {
                        // A newer search has replaced m_state, or stop already reported this one,
                        // and then nothing more is said.
                        if (m_state.get() == ended)
                            finish(false);
                    },
                    Qt::QueuedConnection);
        });
    }
    m_timer.start();
}

void FolderSearch::stop()
{
    if (!isRunning())
        return;
    m_state->stop.request_stop();
    // Wakes workers waiting on the queue; finish then joins them.
    m_state->wake.notify_all();
    finish(true);
}

void FolderSearch::joinWorkers()
{
    for (std::jthread &worker : m_workers)
        worker.join();
    // Emptying the list is what makes isRunning false.
    m_workers.clear();
}

void FolderSearch::handOver()
{
    if (!m_state)
        return;
    FolderSearchBatch batch;
    {
        std::lock_guard lock(m_state->mutex);
        // Swapped under the lock, so workers go on filling a fresh batch while this one is emitted
        // without it.
        std::swap(batch, m_state->pending);
    }
    if (!batch.files.empty() || !batch.leftOut.empty() || batch.searched > 0)
        Q_EMIT batchReady(batch);
}

void FolderSearch::finish(bool stopped)
{
    // A search stopped meanwhile has told its end already.
    if (!isRunning())
        return;
    // Joined first so no worker adds to pending after the final handOver, which hands the rest
    // over before finished.
    joinWorkers();
    m_timer.stop();
    handOver();
    Outcome outcome;
    {
        std::lock_guard lock(m_state->mutex);
        outcome.folderProblem = m_state->folderProblem;
        outcome.listed = m_state->listed;
    }
    outcome.stopped = stopped;
    outcome.rowsCut = m_state->rowsCut;
    Q_EMIT finished(outcome);
}

#pragma once

#include "editor/FileStamp.h"
#include "search/SearchEngine.h"
#include "sitesearch/FolderListing.h"
#include "sitesearch/TextMatches.h"
#include "text/TextEncoding.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <thread>
#include <vector>

// A match row as the results list shows it.
struct MatchRow
{
    MatchRange range; // in the file's UTF-8 text
    int line = 0;
    qsizetype column = 0;
    ShownLine shown;
};

// A file with matches: what the search saw of it (its stamp is what a replacement compares the
// file with) and its first rows.
struct FileFound
{
    QString path;
    QString relative;
    FileEncoding encoding;
    FileStamp stamp;
    bool openDocument = false; // searched in the editor's text, not on disk
    int count = 0;
    std::vector<MatchRow> rows;
};

// The open document, whose text the search takes from the editor rather than the disk.
struct OpenDocument
{
    QString path;
    QByteArray utf8;
    FileEncoding encoding;
};

struct FolderSearchRequest
{
    ListingRules listing;
    SearchOptions options;
    OpenDocument openDocument;
    // Rows listed at most over the whole search; the counts stay exact.
    int rowLimit = 100000;
    int threads = 0; // 0: as many as the machine has cores
};

// What the search found since the last batch.
struct FolderSearchBatch
{
    std::vector<FileFound> files;
    std::vector<LeftOutFile> leftOut;
    int searched = 0; // files searched since the last batch, matched or not
};

// What the workers of one search share.
struct FolderSearchState;

// Lists the folder and searches its files on worker threads (at most as many as cores; the
// first lists, then searches with the others), handing what it finds to the window's thread
// in batches every few dozen milliseconds while it goes on.
class FolderSearch : public QObject
{
    Q_OBJECT

public:
    // How often batches are handed over.
    static constexpr int kBatchMs = 50;

    explicit FolderSearch(QObject *parent = nullptr);
    ~FolderSearch() override;

    // Starts a search; one under way is stopped first. An empty search text or a malformed
    // pattern starts nothing: finished tells at once.
    void start(const FolderSearchRequest &request);
    // Ends the search at once, keeping what was found; finished tells it.
    void stop();
    bool isRunning() const { return !m_workers.empty(); }

    struct Outcome
    {
        QString folderProblem; // the folder itself could not be listed
        bool badPattern = false;
        bool stopped = false;
        bool rowsCut = false; // more matches than rows listed
        int listed = 0;       // files the filter let through
    };

Q_SIGNALS:
    void batchReady(const FolderSearchBatch &batch);
    void finished(const FolderSearch::Outcome &outcome);

private:
    void handOver();
    void finish(bool stopped);
    void joinWorkers();

    std::shared_ptr<FolderSearchState> m_state;
    std::vector<std::jthread> m_workers;
    QTimer m_timer;
};

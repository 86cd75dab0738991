// 在文件夹中查找/替换 over a generated site, beside ripgrep: a tree of 5,000 pages (about
// 250 MB; GBK with CR LF, every tenth page UTF-8 and every 25th UTF-16LE), searched for a
// Chinese word and a regular expression, warm cache; the time to the first result; replacing
// 10,000 matches in 1,000 pages and taking it back; the memory of 100,000 listed rows.
// Usage: bench_folder_search [FOLDER]  (the tree is made there once, or in a temporary folder)

#include "app/EditorWindow.h"
#include "bench/GeneratedPage.h"
#include "sitesearch/FolderReplace.h"
#include "sitesearch/FolderSearch.h"
#include "sitesearch/FolderSearchWindow.h"
#include "text/DocumentCodec.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// 5,000 pages of 50 KB come to about 250 MB, written 100 to a folder as part0 to part49.
constexpr int kPages = 5000;
constexpr qsizetype kPageBytes = 50 << 10;
// 1,000 pages with 10 matches each give the 10,000 matches the replace figure reports.
constexpr int kReplacePages = 1000;
constexpr int kMatchesPerPage = 10;
const QString kWord = QStringLiteral("联系电话");
const QString kExpression = QStringLiteral("单价：\\d+元");

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Makes the page's folder first, since the partN folders do not exist before their first page.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed open or a short write ends the run, so no timing is taken over a partial tree.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

FileEncoding encodingOf(int page)
{
    // The 25 test comes first, so page 50 is UTF-16LE rather than UTF-8, page 10 is UTF-8 and page
    // 7 is GBK.
    if (page % 25 == 0)
        return {Encoding::Utf16Le, true};
    if (page % 10 == 0)
        return {Encoding::Utf8, false};
    return {Encoding::Gbk, false};
}

// Pages in folders of 100, each with the site's footer holding the word once.
void makeSite(const QString &root)
{
    const QString page = generatedPage(kPageBytes);
    for (int i = 0; i < kPages; ++i) {
        // The footer number is the page index, so every page holds kWord exactly once with a
        // different number after it.
        const QString text = page + QStringLiteral("<p>%1：010-%2</p>\r\n").arg(kWord).arg(i);
        writeFile(QStringLiteral("%1/part%2/page%3.htm").arg(root).arg(i / 100).arg(i),
                  encodeDocument(text, encodingOf(i)));
    }
}

void makeReplaceSite(const QString &root)
{
    QString text;
    for (int m = 0; m < kMatchesPerPage; ++m)
        text += QStringLiteral("<p>%1：010-1234567%2</p>\r\n").arg(kWord).arg(m);
    // Every page gets the same ten lines, encoded by its index as in makeSite.
    for (int i = 0; i < kReplacePages; ++i)
        writeFile(QStringLiteral("%1/page%2.htm").arg(root).arg(i),
                  encodeDocument(text, encodingOf(i)));
}

struct Timed
{
    double ms = 0;
    // Stays -1 when no batch ever carries a file.
    double firstMs = -1;
    qint64 matches = 0;
    int files = 0;
    std::vector<FileFound> found;
};

Timed searchTree(const QString &root, const QString &pattern, bool regular, bool keep = false)
{
    FolderSearch search;
    FolderSearchRequest request;
    request.listing = {root, QStringLiteral("*.htm"), true};
    request.options.text = pattern;
    request.options.regularExpression = regular;
    Timed timed;
    QElapsedTimer clock;
    QEventLoop loop;
    // Totals are summed as batches arrive, and results are held only when keep asks, so a plain
    // search keeps no list.
    QObject::connect(&search, &FolderSearch::batchReady, [&](const FolderSearchBatch &batch) {
        if (timed.firstMs < 0 && !batch.files.empty())
            timed.firstMs = double(clock.nsecsElapsed()) / 1e6;
        for (const FileFound &file : batch.files) {
            timed.matches += file.count;
            ++timed.files;
            if (keep)
                timed.found.push_back(file);
        }
    });
    QObject::connect(&search, &FolderSearch::finished, &loop, &QEventLoop::quit);
    clock.start();
    search.start(request);
    // Blocks in a local event loop until finished, so every batchReady slot has run before ms is
    // read.
    loop.exec();
    timed.ms = double(clock.nsecsElapsed()) / 1e6;
    return timed;
}

struct RgRun
{
    double ms = 0;
    qint64 matches = 0;
    int files = 0;
};

RgRun ripgrep(const QString &root, const QString &pattern)
{
    QProcess rg;
    QElapsedTimer clock;
    clock.start();
    // -c prints one path:count line per file with matches, -j2 limits ripgrep to two threads, and
    // -E gb18030 sets the decoding.
    rg.start(QStringLiteral("rg"),
             {QStringLiteral("-j2"), QStringLiteral("-c"), QStringLiteral("-E"),
              QStringLiteral("gb18030"), pattern, root});
    rg.waitForFinished(-1);
    RgRun run{double(clock.nsecsElapsed()) / 1e6, 0, 0};
    for (const QByteArray &line : rg.readAllStandardOutput().split('\n')) {
        // The last colon is used so a colon inside a path does not split the count; the empty
        // final line has none and is skipped.
        const qsizetype colon = line.lastIndexOf(':');
        if (colon > 0) {
            run.matches += line.mid(colon + 1).toLongLong();
            ++run.files;
        }
    }
    return run;
}

// Returns the field's number as the status file gives it, in kB for the memory fields, or -1 when
// no line starts with the field.
qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    // For three rounds this is index 1, the middle value.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Always offscreen here, replacing any platform already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    // Given a folder, the tree is kept there for later runs; otherwise it goes into a temporary
    // folder that is removed at exit.
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString site = base + QStringLiteral("/site");
    // part49 holds pages 4900 to 4999, the last folder written, so its presence is taken as the
    // whole tree being there.
    if (!QFileInfo::exists(site + QStringLiteral("/part49")))
        makeSite(site);
    const int rounds = 3;

    std::printf("| figure | ours (median of %d) | ripgrep -j2 -E gb18030 | ratio |\n", rounds);
    std::printf("|---|---|---|---|\n");
    for (const bool regular : {false, true}) {
        const QString pattern = regular ? kExpression : kWord;
        searchTree(site, pattern, regular); // warms the cache
        // Its result is discarded, so ripgrep's first run is not timed either.
        ripgrep(site, pattern);
        std::vector<double> ours, theirs, first;
        Timed last;
        RgRun rg;
        // Times are medians over the rounds, while the match and file counts printed come from the
        // last round.
        for (int i = 0; i < rounds; ++i) {
            last = searchTree(site, pattern, regular);
            ours.push_back(last.ms);
            first.push_back(last.firstMs);
            rg = ripgrep(site, pattern);
            theirs.push_back(rg.ms);
        }
        std::printf("| 查找全部 %s | %.0f ms (%lld matches, %d files) | %.0f ms (%lld matches, %d "
                    "files) | %.2f |\n",
                    regular ? "regular expression" : "Chinese word", median(ours),
                    qlonglong(last.matches), last.files, median(theirs), qlonglong(rg.matches),
                    rg.files, median(ours) / median(theirs));
        std::printf("| first result shown, %s | %.1f ms | | |\n",
                    regular ? "regular expression" : "Chinese word", median(first));
    }

    const QString replaceSite = base + QStringLiteral("/replace");
    // Removed and made again on every run, so replacing always starts from unreplaced pages.
    QDir(replaceSite).removeRecursively();
    makeReplaceSite(replaceSite);
    // keep is true so each file's path, relative path and stamp can become a replace target.
    const Timed found = searchTree(replaceSite, kWord, false, true);
    std::vector<ReplaceTarget> targets;
    for (const FileFound &file : found.found)
        targets.push_back({file.path, file.relative, file.stamp});
    SearchOptions options;
    options.text = kWord;
    QElapsedTimer clock;
    clock.start();
    const ReplaceOutcome replaced =
        replaceInFiles(targets, options, QStringLiteral("服务热线"), {});
    const double replaceMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    // Takes the list of replaced files from the outcome; the count printed is the pages it
    // restored.
    const UndoOutcome undone = undoReplacement(replaced.replaced);
    const double undoMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("| 全部替换 of %d matches in %d pages | %.0f ms | | |\n", replaced.matches,
                replaced.files, replaceMs);
    std::printf("| 撤消替换 of it (%d pages restored) | %.0f ms | | |\n", undone.restored, undoMs);

    // 100,000 rows in the window's list: the editor's own memory first.
    EditorWindow window;
    window.show();
    app.processEvents();
    // Resident memory once the window shows but before any rows are listed: the editor's own
    // memory.
    const qint64 before = statusKb("VmRSS:");
    FolderSearchWindow &search = window.folderSearch();
    search.showWindow();
    search.findChild<QLineEdit *>(QStringLiteral("folderPath"))->setText(site);
    search.findChild<QLineEdit *>(QStringLiteral("findText"))->setText(QStringLiteral("单价"));
    search.findChild<QPushButton *>(QStringLiteral("findAll"))->click();
    // The click only starts the search, so events run in slices of up to 50 ms until it ends and
    // its results reach the list.
    while (search.isSearching())
        app.processEvents(QEventLoop::AllEvents, 50);
    // VmHWM is the highest resident size the process has reached, in kB like VmRSS; both are
    // divided by 1024 to print MB.
    const qint64 peak = statusKb("VmHWM:");
    std::printf("| peak memory above the editor's own, 100,000 rows listed | %lld MB (editor %lld "
                "MB) | | |\n",
                qlonglong((peak - before) / 1024), qlonglong(before / 1024));
    std::printf(
        "\n%s\n",
        qPrintable(
            search.findChild<QWidget *>(QStringLiteral("status"))->property("text").toString()));
    return 0;
}

/*
 * Carries out a folder replacement and its undo. replaceInFiles hands each target to replaceIn on
 * a few threads; each result lands in its own slot of a vector indexed like the targets, so the
 * threads share only an atomic counter, and the results are gathered in target order after all of
 * them join. replaceIn reads the file again, refuses it unless its stamp still matches the
 * search's, finds the matches in the fresh text, splices the replacements into the original bytes
 * and writes them, keeping the old bytes and the new stamp. restore puts the old bytes back only
 * while the file still has that new stamp.
 */
#include "sitesearch/FolderReplace.h"

#include "editor/DocumentFile.h"
#include "sitesearch/ByteSplice.h"
#include "sitesearch/FileText.h"
#include "sitesearch/SkipReasons.h"

#include <atomic>
#include <new>
#include <optional>
#include <thread>

namespace {

// Files written at once: each write waits on the disk to flush it, and several waits overlap.
constexpr int kWriters = 8;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Both stamps must be known, so two unread stamps never count as the same file.
bool sameFile(const FileStamp &now, const FileStamp &then)
{
    return now.known && then.known && now.sameLook(then) && now.fingerprint == then.fingerprint;
}

// The stamp of bytes just written to path.
FileStamp stampOfWritten(const QString &path, QByteArrayView bytes)
{
    // The stamp is taken after the write so that it has the written file's time; the CRC is taken
    // from the bytes handed to the write, not from a second read.
    FileStamp stamp = lookAt(path);
    Fingerprint fingerprint;
    fingerprint.add(bytes);
    stamp.fingerprint = fingerprint.value();
    return stamp;
}

// What became of one file.
struct FileOutcome
{
    QString leftOut; // why the file was left as it was, when it should have changed
    std::optional<ReplacedFile> replaced;
    int matches = 0;
};

// Runs work(i) for every i below count on a few threads, in no particular order, until stop.
template <typename Work> void forEachFile(std::size_t count, std::stop_token stop, Work work)
{
    // Each worker claims the next index with an atomic increment until it passes count. With count
    // 3, two threads start and the caller runs the third worker; with count 0, none start and run
    // returns at once.
    std::atomic<std::size_t> next = 0;
    const auto run = [&] {
        for (std::size_t i = next++; i < count && !stop.stop_requested(); i = next++)
            work(i);
    };
    // The jthreads join when writers goes out of scope, so forEachFile returns only after every
    // piece of work has finished.
    std::vector<std::jthread> writers;
    for (int i = 1; i < kWriters && std::size_t(i) < count; ++i)
        writers.emplace_back(run);
    run();
}

FileOutcome replaceIn(const ReplaceTarget &target, const SearchOptions &options,
                      const QString &replacement)
{
    try {
        // The stop callback always answers false: once a file is begun, it is read whole.
        const FileText file = readFileText(target.path, [] { return false; });
        if (!file.ok())
            return {file.problem, {}, 0};
        if (!sameFile(file.stamp, target.stamp))
            return {text(SkipReasons::kChangedSinceSearch), {}, 0};
        MatchQuery query;
        query.options = options;
        query.replacement = replacement;
        // The matches are found again in the text just read, so their offsets fit these bytes.
        const TextMatches found = findMatches(file.utf8, query);
        if (found.problem != SearchEngine::Problem::None)
            return {text(SkipReasons::kTooComplex), {}, 0};
        const QByteArrayView original = file.bytes();
        const std::optional<QByteArray> spliced =
            spliceReplacements(original, file.encoding, file.utf8, found.matches);
        if (!spliced)
            return {text(SkipReasons::kNotByteExact), {}, 0};
        // No match, or each replaced with itself: the file stays as it was, time included.
        if (*spliced == original)
            return {};
        // The old bytes are copied before the write, since the undo writes them back.
        ReplacedFile done{target.path, target.relative, original.toByteArray(), {}};
        const FileResult written = writeDocumentFile(target.path, *spliced);
        if (!written.ok())
            return {text(SkipReasons::kWriteFailed).arg(written.message(FileWork::Saving)), {}, 0};
        done.written = stampOfWritten(target.path, *spliced);
        // Matches are counted only for files that were written.
        return {{}, std::move(done), found.count};
    } catch (const std::bad_alloc &) {
        return {text(SkipReasons::kOutOfMemory), {}, 0};
    }
}

QString restore(const ReplacedFile &file)
{
    try {
        // The undo needs only the bytes and their CRC, not their decoded text.
        FileText now = readFileBytes(file.path, [] { return false; });
        if (!now.ok())
            return now.problem;
        fingerprintFile(now);
        if (!sameFile(now.stamp, file.written))
            return text(SkipReasons::kChangedSinceReplace);
        const FileResult written = writeDocumentFile(file.path, file.original);
        if (!written.ok())
            return text(SkipReasons::kWriteFailed).arg(written.message(FileWork::Saving));
        return {};
    } catch (const std::bad_alloc &) {
        return text(SkipReasons::kOutOfMemory);
    }
}

} // namespace

ReplaceOutcome replaceInFiles(const std::vector<ReplaceTarget> &targets,
                              const SearchOptions &options, const QString &replacement,
                              std::stop_token stop)
{
    std::vector<FileOutcome> outcomes(targets.size());
    // Targets not reached before a stop keep a default outcome with no reason and no replacement,
    // so they are neither counted nor reported.
    forEachFile(targets.size(), stop,
                [&](std::size_t i) { outcomes[i] = replaceIn(targets[i], options, replacement); });
    ReplaceOutcome outcome;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        FileOutcome &file = outcomes[i];
        if (!file.leftOut.isEmpty())
            outcome.leftOut.push_back({targets[i].relative, file.leftOut});
        if (file.replaced) {
            ++outcome.files;
            outcome.matches += file.matches;
            outcome.replaced.push_back(std::move(*file.replaced));
        }
    }
    return outcome;
}

UndoOutcome undoReplacement(const std::vector<ReplacedFile> &replaced)
{
    std::vector<QString> problems(replaced.size());
    // A default stop token never asks to stop, so an undo, once begun, goes through every file.
    forEachFile(replaced.size(), {}, [&](std::size_t i) { problems[i] = restore(replaced[i]); });
    UndoOutcome outcome;
    for (std::size_t i = 0; i < replaced.size(); ++i) {
        // An empty reason means the file was restored.
        if (problems[i].isEmpty())
            ++outcome.restored;
        else
            outcome.leftOut.push_back({replaced[i].relative, problems[i]});
    }
    return outcome;
}

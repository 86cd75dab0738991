#include "sitesearch/FolderReplace.h"

#include "editor/DocumentFile.h"
#include "sitesearch/ByteSplice.h"
#include "sitesearch/FileText.h"
#include "sitesearch/SkipReasons.h"

#include <new>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool sameFile(const FileStamp &now, const FileStamp &then)
{
    return now.known && then.known && now.sameLook(then) && now.fingerprint == then.fingerprint;
}

// The stamp of bytes just written to path.
FileStamp stampOfWritten(const QString &path, QByteArrayView bytes)
{
    FileStamp stamp = lookAt(path);
    Fingerprint fingerprint;
    fingerprint.add(bytes);
    stamp.fingerprint = fingerprint.value();
    return stamp;
}

} // namespace

ReplaceOutcome replaceInFiles(const std::vector<ReplaceTarget> &targets,
                              const SearchOptions &options, const QString &replacement,
                              std::stop_token stop)
{
    ReplaceOutcome outcome;
    for (const ReplaceTarget &target : targets) {
        if (stop.stop_requested())
            break;
        const auto leaveOut = [&](const QString &reason) {
            outcome.leftOut.push_back({target.relative, reason});
        };
        try {
            const FileText file = readFileText(target.path, [] { return false; });
            if (!file.ok()) {
                leaveOut(file.problem);
                continue;
            }
            if (!sameFile(file.stamp, target.stamp)) {
                leaveOut(text(SkipReasons::kChangedSinceSearch));
                continue;
            }
            MatchQuery query;
            query.options = options;
            query.replacement = replacement;
            const TextMatches found = findMatches(file.utf8, query);
            if (found.problem != SearchEngine::Problem::None) {
                leaveOut(text(SkipReasons::kTooComplex));
                continue;
            }
            if (found.count == 0)
                continue;
            const QByteArrayView original = file.bytes();
            const std::optional<QByteArray> spliced =
                spliceReplacements(original, file.encoding, file.utf8, found.matches);
            if (!spliced) {
                leaveOut(text(SkipReasons::kNotByteExact));
                continue;
            }
            // Replacing a match with itself leaves the file as it was: nothing to write.
            if (*spliced == original)
                continue;
            ReplacedFile done{target.path, target.relative, original.toByteArray(), {}};
            const FileResult written = writeDocumentFile(target.path, *spliced);
            if (!written.ok()) {
                leaveOut(text(SkipReasons::kWriteFailed).arg(written.message(FileWork::Saving)));
                continue;
            }
            done.written = stampOfWritten(target.path, *spliced);
            ++outcome.files;
            outcome.matches += found.count;
            outcome.replaced.push_back(std::move(done));
        } catch (const std::bad_alloc &) {
            leaveOut(text(SkipReasons::kOutOfMemory));
        }
    }
    return outcome;
}

UndoOutcome undoReplacement(const std::vector<ReplacedFile> &replaced)
{
    UndoOutcome outcome;
    for (const ReplacedFile &file : replaced) {
        const auto leaveOut = [&](const QString &reason) {
            outcome.leftOut.push_back({file.relative, reason});
        };
        try {
            const FileText now = readFileText(file.path, [] { return false; }, false);
            if (!now.ok()) {
                leaveOut(now.problem);
                continue;
            }
            if (!sameFile(now.stamp, file.written)) {
                leaveOut(text(SkipReasons::kChangedSinceReplace));
                continue;
            }
            const FileResult written = writeDocumentFile(file.path, file.original);
            if (!written.ok()) {
                leaveOut(text(SkipReasons::kWriteFailed).arg(written.message(FileWork::Saving)));
                continue;
            }
            ++outcome.restored;
        } catch (const std::bad_alloc &) {
            leaveOut(text(SkipReasons::kOutOfMemory));
        }
    }
    return outcome;
}

#include "sitesearch/FileText.h"

#include "sitesearch/FolderListing.h"
#include "sitesearch/SkipReasons.h"
#include "text/DocumentCodec.h"

#include <new>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString readProblem(const FileResult &result)
{
    switch (result.status()) {
    case FileStatus::NotAFile:
        return text(SkipReasons::kNotRegular);
    case FileStatus::TooLarge:
        return text(SkipReasons::kTooLarge);
    case FileStatus::NotFound:
        return text(SkipReasons::kGone);
    case FileStatus::OutOfMemory:
        return text(SkipReasons::kOutOfMemory);
    default:
        return text(SkipReasons::kUnreadable).arg(result.message(FileWork::Opening));
    }
}

} // namespace

FileText readFileText(const QString &path, const std::function<bool()> &stopped)
{
    FileText file;
    try {
        file.bytes = readDocumentBytes(path, {kMaxSearchedFileSize, stopped});
        if (!file.bytes.ok()) {
            file.stopped = file.bytes.result().cancelled();
            if (!file.stopped)
                file.problem = readProblem(file.bytes.result());
            return file;
        }
        const QByteArrayView bytes = file.bytes.bytes();
        file.stamp = file.bytes.stamp();
        Fingerprint fingerprint;
        fingerprint.add(bytes);
        file.stamp.fingerprint = fingerprint.value();
        file.stamp.known = true;
        bool cut = false;
        const Utf8Sink sink{[&](QByteArrayView piece) {
                                file.utf8.append(piece);
                                cut = stopped();
                                return !cut;
                            },
                            [&] { file.utf8.clear(); }};
        const DecodeResult decoded = decodeDocument(bytes, sink);
        file.stopped = cut;
        if (!cut && !decoded.ok())
            file.problem = text(SkipReasons::kBinary);
        file.encoding = decoded.encoding;
    } catch (const std::bad_alloc &) {
        file = FileText{};
        file.problem = text(SkipReasons::kOutOfMemory);
    }
    return file;
}

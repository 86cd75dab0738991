#pragma once

#include "editor/FileStamp.h"
#include "search/SearchEngine.h"
#include "sitesearch/FolderListing.h"

#include <QByteArray>
#include <QString>

#include <stop_token>
#include <vector>

// A file to replace in, as the search saw it.
struct ReplaceTarget
{
    QString path;
    QString relative;
    FileStamp stamp;
};

// A file a replacement wrote: its bytes before, and the stamp of what was written, which the
// file must still have for the undo to put those bytes back.
struct ReplacedFile
{
    QString path;
    QString relative;
    QByteArray original;
    FileStamp written;
};

struct ReplaceOutcome
{
    int files = 0;
    int matches = 0;
    std::vector<LeftOutFile> leftOut;
    std::vector<ReplacedFile> replaced; // what an undo needs
};

// Replaces every match in each target, on the calling thread. A file is read again and
// written only when it still is what the search saw (size, time and CRC-32); its new bytes are
// its old ones with the matches' bytes alone exchanged, written as Save writes (temporary file,
// flush, rename; in place where the folder refuses a temporary file). A file without a match
// is not written. A failure leaves that file out with its reason and the others go on; stop
// ends the work between files. Several files are written at once, on threads of its own.
ReplaceOutcome replaceInFiles(const std::vector<ReplaceTarget> &targets,
                              const SearchOptions &options, const QString &replacement,
                              std::stop_token stop);

struct UndoOutcome
{
    int restored = 0;
    std::vector<LeftOutFile> leftOut;
};

// Puts back each file's bytes from before the replacement when the file is still exactly what
// the replacement wrote; several at once, as the replacement writes them.
UndoOutcome undoReplacement(const std::vector<ReplacedFile> &replaced);

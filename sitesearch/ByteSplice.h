#pragma once

#include "sitesearch/TextMatches.h"
#include "text/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

// A file's new bytes after a replacement: its original bytes with each match's bytes, and
// those alone, exchanged for the replacement encoded in the file's encoding. The byte-order
// mark, every line break, stray bytes and the end of the file are copied, never re-encoded.
// utf8 is the file's decoded text and the matches are in it, front to back. Empty when a
// match's bytes cannot be found where its text says (the bytes are then left alone).
std::optional<QByteArray> spliceReplacements(QByteArrayView original, FileEncoding encoding,
                                             QByteArrayView utf8,
                                             const std::vector<TextMatch> &matches);

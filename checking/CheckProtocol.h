#pragma once

#include "checking/PageCheck.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// What the page check's helper program (tivelle-check) reads and writes. Its standard input is
// a header giving the page's length in bytes, then the page's UTF-8 text; its standard output
// is the whole result, written once the check is done. Its exit status says how it ended.
namespace CheckProtocol {

inline constexpr qsizetype kHeaderSize = 8;
// A page beyond this is no input of ours.
inline constexpr qint64 kLongestPage = qint64(1) << 40;

inline constexpr int kCheckedExit = 0;
// The page or the answer was cut short: the editor went away, or closed the pipe.
inline constexpr int kCutShortExit = 2;
inline constexpr int kOutOfMemoryExit = 3;

// The header before a page of this many bytes.
QByteArray header(qint64 pageLength);
// The page's length from its header; -1 when the bytes are no header of ours.
qint64 pageLength(QByteArrayView header);

QByteArray encodeResult(const PageCheckResult &result);
// The result from the helper's whole output; none when the output is cut short or damaged.
std::optional<PageCheckResult> decodeResult(const QByteArray &output);

} // namespace CheckProtocol

/*
 * Turns a page-check result into one byte stream framed by a start word and an end word, and reads
 * it back; it also builds and reads the fixed 8-byte little-endian header that gives the page's
 * length. The decoder returns none on a bad stream, a wrong start or end word, an impossible count
 * or trailing bytes, so output cut short is never taken as a result. The encoder and decoder must
 * write and read the same fields in the same order, widths and stream version.
 */
#include "checking/CheckProtocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace {

// The first and last words of a result: output cut short lacks the last.
constexpr quint32 kResultStart = 0x54564B31; // "TVK1"
constexpr quint32 kResultEnd = 0x454E4431;   // "END1"
// Both sides set this version, so strings and string lists are laid out alike in the editor and
// the helper.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;

} // namespace

QByteArray CheckProtocol::header(qint64 pageLength)
{
    QByteArray bytes(kHeaderSize, Qt::Uninitialized);
    qToLittleEndian<qint64>(pageLength, bytes.data());
    return bytes;
}

qint64 CheckProtocol::pageLength(QByteArrayView header)
{
    if (header.size() != kHeaderSize)
        return -1;
    const auto length = qFromLittleEndian<qint64>(header.data());
    // A negative length, or one above 2^40 bytes, comes back as -1 like a header of the wrong
    // size.
    return length >= 0 && length <= kLongestPage ? length : -1;
}

QByteArray CheckProtocol::encodeResult(const PageCheckResult &result)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kResultStart << result.complete << quint64(result.problems.size());
    for (const PageProblem &problem : result.problems) {
        // Each field has a fixed width, and the level is one byte, 1 for Error; decodeResult reads
        // them in this order.
        out << qint32(problem.line) << qint32(problem.column) << qint64(problem.position)
            << quint8(problem.level == ProblemLevel::Error) << problem.key << problem.arguments
            << problem.message;
    }
    out << kResultEnd;
    return bytes;
}

std::optional<PageCheckResult> CheckProtocol::decodeResult(const QByteArray &output)
{
    QDataStream in(output);
    in.setVersion(kStreamVersion);
    quint32 start = 0;
    PageCheckResult result;
    quint64 count = 0;
    in >> start >> result.complete >> count;
    // Each problem takes more than a byte, so a count beyond the output's size is damage.
    if (in.status() != QDataStream::Ok || start != kResultStart || count > quint64(output.size()))
        return std::nullopt;
    // The count was checked against the output's size above, so this reserve is bounded by the
    // output itself.
    result.problems.reserve(count);
    for (quint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        PageProblem problem;
        qint32 line = 0;
        qint32 column = 0;
        qint64 position = 0;
        quint8 error = 0;
        in >> line >> column >> position >> error >> problem.key >> problem.arguments >>
            problem.message;
        problem.line = line;
        problem.column = column;
        problem.position = position;
        problem.level = error ? ProblemLevel::Error : ProblemLevel::Warning;
        result.problems.push_back(std::move(problem));
    }
    quint32 end = 0;
    in >> end;
    // Bytes left after the end word also make the output damaged.
    if (in.status() != QDataStream::Ok || end != kResultEnd || !in.atEnd())
        return std::nullopt;
    return result;
}

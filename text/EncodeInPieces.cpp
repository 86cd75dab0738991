#include "text/EncodeInPieces.h"

#include "text/DocumentCodec.h"

#include <algorithm>

namespace {

// Where the piece starting at from ends: just after an ASCII byte at or past from + pieceSize.
// An ASCII byte is a character of its own, never part of a longer one or of a stray-byte mark,
// and the encoders treat every character alike wherever it stands, so the pieces' bytes put
// together are the whole text's.
qsizetype pieceEnd(QByteArrayView utf8, qsizetype from, qsizetype pieceSize)
{
    if (utf8.size() - from <= pieceSize)
        return utf8.size();
    const auto *ascii = std::find_if(utf8.begin() + from + pieceSize - 1, utf8.end(),
                                     [](char c) { return static_cast<uchar>(c) < 0x80; });
    return ascii == utf8.end() ? utf8.size() : ascii - utf8.begin() + 1;
}

} // namespace

bool encodeInPieces(QByteArrayView utf8, FileEncoding encoding, const EncodedPieceSink &sink,
                    qsizetype pieceSize)
{
    // The first piece carries the byte-order mark, even for an empty text.
    FileEncoding pieceEncoding = encoding;
    qsizetype from = 0;
    do {
        const qsizetype end = pieceEnd(utf8, from, pieceSize);
        if (!sink(encodeDocument(utf8.sliced(from, end - from), pieceEncoding), end))
            return false;
        pieceEncoding.byteOrderMark = false;
        from = end;
    } while (from < utf8.size());
    return true;
}

/*
 * Rebuilds a file's bytes by walking the matches front to back: measureText turns each stretch of
 * text into a byte count, so byteAt follows where each match lies in the original bytes. The bytes
 * between matches are copied as they are, and only each match's span is exchanged for the encoded
 * replacement. A span that runs past the end, or whose bytes differ from its text re-encoded, ends
 * the whole splice with no result.
 */
#include "sitesearch/ByteSplice.h"

#include "text/DocumentCodec.h"
#include "text/EncodedSize.h"

std::optional<QByteArray> spliceReplacements(QByteArrayView original, FileEncoding encoding,
                                             QByteArrayView utf8,
                                             const std::vector<TextMatch> &matches)
{
    // A copy of the encoding with its flag set false, used for every piece encoded here; the
    // mark's bytes are counted into byteAt up front instead and go out with the first copied gap.
    const FileEncoding bare{encoding.encoding, false};
    QByteArray spliced;
    spliced.reserve(original.size());
    qsizetype copiedTo = 0;
    // Where the text's position textAt stands in the file's bytes.
    qsizetype textAt = 0;
    // utf8 holds no mark, so byte positions start past it: with a 3-byte mark, text position 0 is
    // byte 3.
    qsizetype byteAt = byteOrderMarkSize(encoding);
    for (const TextMatch &match : matches) {
        byteAt += measureText(encoding.encoding, utf8, textAt, match.range.start).bytes;
        const qsizetype matchBytes =
            measureText(encoding.encoding, utf8, match.range.start, match.range.end).bytes;
        if (byteAt + matchBytes > original.size())
            return std::nullopt;
        // The match's own bytes must be what its text encodes to: the offsets are right.
        const QByteArrayView matchText =
            utf8.sliced(match.range.start, match.range.end - match.range.start);
        if (encodeDocument(matchText, bare) != original.sliced(byteAt, matchBytes))
            return std::nullopt;
        spliced.append(original.sliced(copiedTo, byteAt - copiedTo));
        spliced.append(encodeDocument(QByteArrayView(match.replacement), bare));
        copiedTo = byteAt + matchBytes;
        byteAt = copiedTo;
        textAt = match.range.end;
    }
    spliced.append(original.sliced(copiedTo));
    return spliced;
}

// Arbitrary bytes through the document decoder: it never crashes, and it either refuses the
// bytes with a reason or gives a text that saves back to exactly the same bytes. Decoding in
// small pieces, as Open does with big files, must agree with decoding the whole.
#include "editor/DocumentFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "decoder fault: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the piece size, so piece ends fall everywhere.
    const qsizetype pieceSize = data[0] % 64 + 1;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 1,
                               static_cast<qsizetype>(size - 1));

    const DocumentText whole = decodeDocument(bytes);
    check(whole.ok() || whole.text.isEmpty(), "a refusal that still gives text");
    if (whole.ok())
        check(encodeDocument(whole.text) == bytes, "a document that saves as other bytes");

    QByteArray utf8;
    const QString error = decodeDocument(
        bytes,
        [&utf8](QByteArrayView piece) {
            utf8 += piece;
            return true;
        },
        pieceSize);
    check(error.isEmpty() == whole.ok(), "pieces and the whole disagree on refusing");
    if (whole.ok())
        check(QString::fromUtf8(utf8) == whole.text, "pieces and the whole give other texts");
    return 0;
}

// Arbitrary bytes through the document codec: it never crashes, and it either refuses the bytes
// as binary or gives a text that saves back to exactly the same bytes. Decoding in small
// pieces, as Open does with big files, must agree with decoding the whole. Needs no editor:
// fuzz/editor takes the opened text through the editor.
#include "text/DocumentCodec.h"

#include <fuzzer/FuzzedDataProvider.h>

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
    FuzzedDataProvider input(data, size);
    // Piece ends fall everywhere.
    const auto pieceSize = input.ConsumeIntegralInRange<qsizetype>(1, 64);
    const std::string file = input.ConsumeRemainingBytesAsString();
    const QByteArrayView bytes(file.data(), static_cast<qsizetype>(file.size()));

    const DocumentText whole = decodeDocument(bytes);
    check(whole.result.ok() || whole.utf8.isEmpty(), "a refusal that still gives text");
    if (!whole.result.ok())
        return 0;
    check(encodeDocument(QByteArrayView(whole.utf8), whole.result.encoding) == bytes,
          "a document that saves as other bytes");

    const DocumentText pieces = decodeDocument(bytes, pieceSize);
    const DecodeResult &result = pieces.result;
    check(result.ok(), "pieces and the whole disagree on refusing");
    check(pieces.utf8 == whole.utf8, "pieces and the whole give other texts");
    check(result.encoding == whole.result.encoding && result.strayBytes == whole.result.strayBytes,
          "pieces and the whole find other encodings");
    return 0;
}

// Differential fuzzer of the size pane's table count: over any UTF-16 text, the count and the
// encoder of Save must agree. Needs no editor: fuzz/editor drives the running count.
#include "text/DocumentCodec.h"
#include "text/GbkByteCount.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Lone surrogates have no GB18030 form; the reference is the text as it arrives in the
    // editor, each replaced by a character.
    const std::string raw = input.ConsumeRemainingBytesAsString();
    const QString text(reinterpret_cast<const QChar *>(raw.data()),
                       static_cast<qsizetype>(raw.size() / 2));
    const qsizetype expected = encodeDocument(QByteArrayView(text.toUtf8()), {}).size();
    const qsizetype got = gbkByteCount(text);
    if (got != expected) {
        std::fprintf(stderr, "table count: %lld, expected %lld\n", static_cast<long long>(got),
                     static_cast<long long>(expected));
        std::abort();
    }
    return 0;
}

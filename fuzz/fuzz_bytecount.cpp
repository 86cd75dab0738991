// Differential fuzzer of the size pane's byte count: arbitrary edits drive the editor, and the
// running count, the full count and the encoder of Save must agree after every one.
#include "tests/RandomEdit.h"

#include "editor/DocumentCodec.h"
#include "editor/GbkByteCount.h"
#include "editor/SourceEditor.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using RandomEdit::savedSize;

namespace {

// Both live until the process ends: libFuzzer exits from within its own driver, after
// Qt's own globals may already be gone.
SourceEditor *editor = nullptr;

void check(const char *what, qsizetype got, qsizetype expected)
{
    if (got == expected)
        return;
    std::fprintf(stderr, "%s: %lld, expected %lld\n", what, static_cast<long long>(got),
                 static_cast<long long>(expected));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    editor = new SourceEditor;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);

    // The table count on its own, over any UTF-16 text. Lone surrogates have no GB18030 form;
    // the reference is the text as it arrives in the editor, each replaced by a character.
    const std::string raw = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 64) * 2);
    const QString text(reinterpret_cast<const QChar *>(raw.data()),
                       static_cast<qsizetype>(raw.size() / 2));
    const qsizetype expected = encodeDocument(QByteArrayView(text.toUtf8()), {}).size();
    check("table count", gbkByteCount(text), expected);

    // Each input starts afresh: no undo history from the inputs before.
    editor->SendScintilla(SourceEditor::SCI_SETUNDOCOLLECTION, 1UL);
    editor->setText(text);
    editor->SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
    const RandomEdit::Next next = [&input] { return input.ConsumeIntegral<quint32>(); };
    while (input.remaining_bytes() > 0) {
        RandomEdit::apply(*editor, next);
        check("running count", editor->encodedSize(), editor->countEncodedSize());
    }
    check("count against encoder", editor->encodedSize(), savedSize(*editor));
    return 0;
}

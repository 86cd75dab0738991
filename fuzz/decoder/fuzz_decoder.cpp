// Arbitrary bytes through the document codec: it never crashes, and it either refuses the bytes
// as binary or gives a text that saves back to exactly the same bytes, also after passing
// through the editor. Decoding in small pieces, as Open does with big files, must agree with
// decoding the whole. Random edits of the opened text keep the running size equal to a full
// measure and to what Save writes.
#include "tests/RandomEdit.h"

#include "editor/DocumentCodec.h"
#include "editor/SourceEditor.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Lives until the process ends: libFuzzer exits from within its own driver, after Qt's own
// globals may already be gone.
SourceEditor *editor = nullptr;

void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "decoder fault: %s\n", what);
        std::abort();
    }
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
    // Piece ends fall everywhere; the bytes after the file drive the edits.
    const auto pieceSize = input.ConsumeIntegralInRange<qsizetype>(1, 64);
    const std::string file =
        input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, size));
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

    // Each input starts afresh: no undo history from the inputs before.
    editor->SendScintilla(SourceEditor::SCI_SETUNDOCOLLECTION, 1UL);
    editor->SendScintilla(SourceEditor::SCI_CLEARALL);
    editor->SendScintilla(SourceEditor::SCI_ADDTEXT, static_cast<unsigned long>(whole.utf8.size()),
                          whole.utf8.constData());
    editor->SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
    editor->setFileEncoding(whole.result.encoding);
    check(encodeDocument(editor->utf8Text(), editor->fileEncoding()) == bytes,
          "the editor's text saves as other bytes");
    check(editor->strayByteCount() == whole.result.strayBytes, "the editor counts other strays");
    check(editor->encodedSize() == bytes.size(), "the size pane is not the file's size");

    const RandomEdit::Next next = [&input] { return input.ConsumeIntegral<quint32>(); };
    while (input.remaining_bytes() > 0) {
        RandomEdit::apply(*editor, next);
        check(editor->encodedSize() == editor->countEncodedSize(), "running size");
    }
    check(editor->encodedSize() ==
              encodeDocument(editor->utf8Text(), editor->fileEncoding()).size(),
          "size against the encoder");
    return 0;
}

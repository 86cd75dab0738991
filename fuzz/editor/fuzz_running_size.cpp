// The size pane's running count through the editor: arbitrary bytes are opened as a document
// (or, refused as binary, taken as UTF-16 text with lone surrogates and all), and arbitrary
// edits follow; after every one the running count, a full measure and the encoder of Save must
// agree, and an opened text saves back to its own bytes.
#include "tests/RandomEdit.h"

#include "editor/SourceEditor.h"
#include "text/DocumentCodec.h"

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

void check(const char *what, qsizetype got, qsizetype expected)
{
    if (got == expected)
        return;
    std::fprintf(stderr, "%s: %lld, expected %lld\n", what, static_cast<long long>(got),
                 static_cast<long long>(expected));
    std::abort();
}

// Puts the opened document into the editor as Open does, with no undo history.
void open(const DocumentText &document)
{
    editor->SendScintilla(SourceEditor::SCI_SETUNDOCOLLECTION, 1UL);
    editor->SendScintilla(SourceEditor::SCI_CLEARALL);
    editor->SendScintilla(SourceEditor::SCI_ADDTEXT,
                          static_cast<unsigned long>(document.utf8.size()),
                          document.utf8.constData());
    editor->SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
    editor->setFileEncoding(document.result.encoding);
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
    const std::string file =
        input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, size));
    const QByteArrayView bytes(file.data(), static_cast<qsizetype>(file.size()));

    const DocumentText document = decodeDocument(bytes);
    if (document.result.ok()) {
        open(document);
        if (encodeDocument(editor->utf8Text(), editor->fileEncoding()) != bytes) {
            std::fprintf(stderr, "the editor's text saves as other bytes\n");
            std::abort();
        }
        check("strays", editor->strayByteCount(), document.result.strayBytes);
        check("opened size", editor->encodedSize(), bytes.size());
    } else {
        editor->SendScintilla(SourceEditor::SCI_SETUNDOCOLLECTION, 1UL);
        editor->setFileEncoding({});
        editor->setText(QString(reinterpret_cast<const QChar *>(file.data()),
                                static_cast<qsizetype>(file.size() / 2)));
        editor->SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
    }

    const RandomEdit::Next next = [&input] { return input.ConsumeIntegral<quint32>(); };
    while (input.remaining_bytes() > 0) {
        RandomEdit::apply(*editor, next);
        check("running count", editor->encodedSize(), editor->countEncodedSize());
    }
    check("count against encoder", editor->encodedSize(), RandomEdit::savedSize(*editor));
    return 0;
}

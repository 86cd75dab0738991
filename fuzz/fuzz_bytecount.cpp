// Differential fuzzer of the size pane's byte count: arbitrary edits drive the editor, and the
// running count, the full count and the GB18030 encoder must agree after every one.
#include "tests/RandomEdit.h"

#include "app/GbkByteCount.h"
#include "app/SourceEditor.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QStringEncoder>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QApplication> application;
std::unique_ptr<SourceEditor> editor;

qsizetype encodedSize(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return QByteArray(encoder.encode(text)).size();
}

void check(bool agree, const char *what, qsizetype got, qsizetype expected)
{
    if (agree)
        return;
    std::fprintf(stderr, "%s: %lld, expected %lld\n", what, static_cast<long long>(got),
                 static_cast<long long>(expected));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QApplication>(*argc, *argv);
    editor = std::make_unique<SourceEditor>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);

    // The table count on its own, over any UTF-16 text, lone surrogates included.
    const std::string raw = input.ConsumeBytesAsString(input.ConsumeIntegralInRange(0, 64) * 2);
    const QString text(reinterpret_cast<const QChar *>(raw.data()),
                       static_cast<qsizetype>(raw.size() / 2));
    check(gbkByteCount(text) == encodedSize(text), "table count", gbkByteCount(text),
          encodedSize(text));

    editor->SendScintilla(SourceEditor::SCI_SETUNDOCOLLECTION, 1UL);
    editor->setText(text);
    const RandomEdit::Next next = [&input] { return input.ConsumeIntegral<quint32>(); };
    while (input.remaining_bytes() > 0) {
        RandomEdit::apply(*editor, next);
        check(editor->gbkSize() == editor->countGbkSize(), "running count", editor->gbkSize(),
              editor->countGbkSize());
    }
    check(editor->gbkSize() == encodedSize(editor->text()), "count against encoder",
          editor->gbkSize(), encodedSize(editor->text()));
    return 0;
}

// 展开缩写 in an editor holding a page: the first expansion, which makes the script engine and
// loads Emmet into it, and the later ones, each replacing the abbreviation and placing the
// caret as the menu item does. The text goes back by undo outside the timing.
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "assist/Abbreviation.h"
#include "assist/AbbreviationEngine.h"
#include "editor/SourceEditor.h"

#include <memory>
#include <optional>

namespace {

constexpr const char *kPage = "<html>\r\n<body>\r\n\t<div>\r\n\t\t";
constexpr const char *kTail = "\r\n\t</div>\r\n</body>\r\n</html>\r\n";

std::unique_ptr<SourceEditor> editorWith(const char *abbreviation,
                                         const QString &page = QString::fromUtf8(kPage))
{
    auto editor = std::make_unique<SourceEditor>();
    const QByteArray before = page.toUtf8() + abbreviation;
    editor->setText(QString::fromUtf8(before + kTail));
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                          static_cast<unsigned long>(before.size()));
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    return editor;
}

bool expand(SourceEditor &editor, AbbreviationEngine &engine)
{
    return expandAbbreviation(editor, engine, false) == AbbreviationResult::Status::Expanded;
}

// Undoes the expansion and puts the caret back after the abbreviation.
void restore(SourceEditor &editor)
{
    editor.undo();
    editor.SendScintilla(
        QsciScintillaBase::SCI_GOTOPOS,
        static_cast<unsigned long>(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)));
}

// A new engine each time: what the user waits for on the first 展开缩写 of a session.
void firstExpansion(benchmark::State &state)
{
    auto editor = editorWith("ul>li.item$*3");
    std::optional<AbbreviationEngine> engine;
    for (auto _ : state) {
        if (!expand(*editor, engine.emplace()))
            state.SkipWithError("not expanded");
        state.PauseTiming();
        restore(*editor);
        engine.reset();
        state.ResumeTiming();
    }
}

// Later expansions with the engine loaded.
void measureLater(benchmark::State &state, SourceEditor &editor)
{
    AbbreviationEngine engine;
    expand(editor, engine);
    restore(editor);
    for (auto _ : state) {
        if (!expand(editor, engine))
            state.SkipWithError("not expanded");
        state.PauseTiming();
        restore(editor);
        state.ResumeTiming();
    }
}

void laterExpansion(benchmark::State &state, const char *abbreviation)
{
    measureLater(state, *editorWith(abbreviation));
}

// The abbreviation at the end of a page minified onto one line of 5 MB: the look back along
// the line and for a <style> block stays bounded.
void longLine(benchmark::State &state)
{
    measureLater(state,
                 *editorWith("ul>li*3", generatedOneLinePage(5 << 20) + QStringLiteral(" ")));
}

} // namespace

BENCHMARK(firstExpansion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(laterExpansion, list, "ul>li.item$*3")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(laterExpansion, table, "table>tr*2>td*2")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(laterExpansion, page, "!")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(laterExpansion, big_table, "table>tr*100>td*10")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(longLine)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv);
}

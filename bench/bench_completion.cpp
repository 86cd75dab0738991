// 完成标记 on a 50 MB page with the caret in the middle, and on a 5 MB page minified onto one
// line: the list opened through the menu item's own command, its events run, then closed
// again. The end-tag list reads the most (it walks the open elements back over the window
// before the caret).
#include "bench/EditorBench.h"
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"

#include <QApplication>

#include <memory>
#include <string>

namespace {

constexpr qsizetype kPageBytes = qsizetype(50) << 20;
constexpr qsizetype kOneLineBytes = qsizetype(5) << 20;

enum class Page { Lines, OneLine };

using Sci = QsciScintillaBase;

std::unique_ptr<EditorWindow> window;
Page shownPage = Page::Lines;

// The window holding the page with the typed text at its middle and the caret after it.
SourceEditor &editorWith(Page page, const std::string &typed)
{
    if (!window || page != shownPage) {
        window = std::make_unique<EditorWindow>();
        window->show();
        shownPage = page;
        window->editor()->setText(page == Page::Lines ? generatedPage(kPageBytes)
                                                      : generatedOneLinePage(kOneLineBytes));
        window->editor()->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
        QApplication::processEvents();
    }
    SourceEditor &editor = *window->editor();
    // Takes away what the previous benchmark typed.
    editor.SendScintilla(Sci::SCI_UNDO);
    editor.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    editor.SendScintilla(Sci::SCI_GOTOPOS, caretPosition(editor, Where::Middle));
    editor.SendScintilla(Sci::SCI_ADDTEXT, typed.size(), typed.c_str());
    // The caret's place on screen, as the user sees it before asking for the list.
    editor.viewport()->repaint();
    QApplication::processEvents();
    return editor;
}

// Thousands of distinct elements left open, then as many end tags that close none of them:
// the most work the end-tag list can be made to do.
std::string manyOpenElements()
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "<e" + std::to_string(i) + ">";
    for (int i = 0; i < 2000; ++i)
        text += "</f>";
    return text + "</";
}

void openList(benchmark::State &state, Page page, const std::string &typed)
{
    SourceEditor &editor = editorWith(page, typed);
    for (auto _ : state) {
        window->run(Command::CompleteTag);
        QApplication::processEvents();
        state.PauseTiming();
        const bool open = editor.SendScintilla(Sci::SCI_AUTOCACTIVE);
        editor.SendScintilla(Sci::SCI_AUTOCCANCEL);
        state.ResumeTiming();
        if (!open) {
            state.SkipWithError("no list opened");
            break;
        }
    }
    state.counters["pageMB"] = double(editor.SendScintilla(Sci::SCI_GETLENGTH)) / (1 << 20);
}

} // namespace

BENCHMARK_CAPTURE(openList, endTag, Page::Lines, "</")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openList, element, Page::Lines, "<")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openList, attribute, Page::Lines, "<td ")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openList, manyOpenElements, Page::Lines, manyOpenElements())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openList, oneLineEndTag, Page::OneLine, "</")->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv, [] { window.reset(); });
}

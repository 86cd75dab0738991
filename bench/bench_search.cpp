// Find and replace in a 50 MB page: find-next from the start to a word near the end, and
// replace-all of a word that occurs about 100,000 times, inside the real window. Besides the
// time, the longest stretch without a progress report, which is how long the window would
// stand still.
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "editing/TextSearch.h"
#include "editor/SourceEditor.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

constexpr qsizetype kPageBytes = qsizetype(50) << 20;
constexpr const char16_t *kCommonWord = u"库存充足";
constexpr const char16_t *kRareWord = u"库存紧张";
constexpr const char16_t *kLastWord = u"页尾标记";
// One row in this many speaks of the rare word: about 100,000 rows in 50 MB.
constexpr int kRareEvery = 4;

std::unique_ptr<EditorWindow> window;

// The generated page with every kRareEvery-th row's word changed and a word near the end.
QString searchPage()
{
    QString page = generatedPage(kPageBytes);
    const QString common = QString::fromUtf16(kCommonWord);
    const QString rare = QString::fromUtf16(kRareWord);
    qsizetype at = 0;
    for (int row = 0; (at = page.indexOf(common, at)) >= 0; ++row, at += common.size())
        if (row % kRareEvery == 0)
            page.replace(at, common.size(), rare);
    page.insert(page.lastIndexOf(QStringLiteral("</table>")),
                QStringLiteral("<!-- %1 -->\r\n").arg(QString::fromUtf16(kLastWord)));
    return page;
}

SourceEditor &editor()
{
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->editor()->setText(searchPage());
        window->show();
        QApplication::processEvents();
    }
    return *window->editor();
}

void findNextToTheEnd(benchmark::State &state)
{
    SourceEditor &page = editor();
    SearchOptions options;
    options.text = QString::fromUtf16(kLastWord);
    options.matchCase = state.range(0) != 0;
    for (auto _ : state) {
        page.SendScintilla(SourceEditor::SCI_GOTOPOS, 0UL);
        if (TextSearch::findNext(page, options) != TextSearch::Outcome::Found)
            state.SkipWithError("the word near the end was not found");
    }
}

void replaceAll(benchmark::State &state)
{
    SourceEditor &page = editor();
    SearchOptions options;
    options.text = QString::fromUtf16(kRareWord);
    options.matchCase = true;
    int replaced = 0;
    qint64 longestStallMs = 0;
    for (auto _ : state) {
        QElapsedTimer stall;
        stall.start();
        replaced = TextSearch::replaceAll(page, options, QStringLiteral("售罄"), [&](double) {
            longestStallMs = std::max(longestStallMs, stall.restart());
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
        longestStallMs = std::max(longestStallMs, stall.elapsed());
        state.PauseTiming();
        page.undo();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.counters["longestStallMs"] = double(longestStallMs);
}

} // namespace

BENCHMARK(findNextToTheEnd)
    ->ArgName("matchCase")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(replaceAll)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv, [] { window.reset(); });
}

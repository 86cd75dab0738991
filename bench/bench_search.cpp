// Find and replace inside the real window: in a 50 MB page, find-next from the start to a word
// near the end and replace-all of a word that occurs about 100,000 times; regular expressions
// over a 5 MB page minified onto one line; and patterns that backtrack without end, which must
// stop within a second. Besides the time, the longest stretch the window's events wait, which
// is how long the window would stand still.
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "editor/SourceEditor.h"
#include "search/FindJob.h"
#include "search/ReplaceAllJob.h"
#include "search/TextSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <array>
#include <memory>

namespace {

constexpr qsizetype kPageBytes = qsizetype(50) << 20;
constexpr qsizetype kOneLineBytes = qsizetype(5) << 20;
constexpr const char16_t *kCommonWord = u"库存充足";
constexpr const char16_t *kRareWord = u"库存紧张";
constexpr const char16_t *kLastWord = u"页尾标记";
// One row in this many speaks of the rare word: about 100,000 rows in 50 MB.
constexpr int kRareEvery = 4;

std::unique_ptr<EditorWindow> window;
QString shownPage; // which page the window holds: "50MB", "oneLine" or a pathological text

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

// The minified page, with a letter z at its very end so that patterns ending in z match
// across the whole line.
QString oneLinePage()
{
    return generatedOneLinePage(kOneLineBytes) + QStringLiteral("z");
}

SourceEditor &editorHolding(const QString &name, const std::function<QString()> &make)
{
    if (!window) {
        window = std::make_unique<EditorWindow>();
        window->show();
    }
    if (shownPage != name) {
        window->editor()->setText(make());
        window->editor()->SendScintilla(SourceEditor::SCI_EMPTYUNDOBUFFER);
        shownPage = name;
        QApplication::processEvents();
    }
    return *window->editor();
}

SourceEditor &bigPage()
{
    return editorHolding(QStringLiteral("50MB"), searchPage);
}

// The longest wait of a 1 ms timer while work runs: the window stands still that long.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_since.start();
        m_timer.start();
    }
    qint64 longestMs()
    {
        tick();
        return m_longestMs;
    }

private:
    void tick() { m_longestMs = std::max(m_longestMs, m_since.restart()); }

    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestMs = 0;
};

void expectFound(benchmark::State &state, TextSearch::Outcome outcome)
{
    if (outcome == TextSearch::Outcome::TooComplex)
        state.SkipWithError("the search gave up");
    else if (outcome != TextSearch::Outcome::Found)
        state.SkipWithError("no match");
}

void findNextToTheEnd(benchmark::State &state)
{
    SourceEditor &page = bigPage();
    SearchOptions options;
    options.text = QString::fromUtf16(kLastWord);
    options.matchCase = state.range(0) != 0;
    options.regularExpression = state.range(1) != 0;
    if (options.regularExpression)
        options.text = QStringLiteral("<!-- 页尾\\S+ -->");
    for (auto _ : state) {
        page.SendScintilla(SourceEditor::SCI_GOTOPOS, 0UL);
        expectFound(state, TextSearch::findNext(page, options));
    }
}

void replaceAll(benchmark::State &state)
{
    SourceEditor &page = bigPage();
    SearchOptions options;
    options.text = QString::fromUtf16(kRareWord);
    options.matchCase = true;
    options.regularExpression = state.range(0) != 0;
    const QString replacement =
        options.regularExpression ? QStringLiteral("售罄(\\0)") : QStringLiteral("售罄");
    int replaced = 0;
    qint64 longestStallMs = 0;
    ReplaceAllJob job(page);
    for (auto _ : state) {
        // The job runs its steps from the window's events, as the find window starts it.
        QEventLoop loop;
        QElapsedTimer stall;
        stall.start();
        const QMetaObject::Connection stepped =
            QObject::connect(&job, &ReplaceAllJob::progressed, [&](double) {
                longestStallMs = std::max(longestStallMs, stall.restart());
            });
        const QMetaObject::Connection ended = QObject::connect(
            &job, &ReplaceAllJob::finished, [&](const TextSearch::ReplacedAll &result) {
                replaced = result.count;
                loop.quit();
            });
        job.start(options, replacement);
        if (job.isRunning())
            loop.exec();
        longestStallMs = std::max(longestStallMs, stall.elapsed());
        QObject::disconnect(stepped);
        QObject::disconnect(ended);
        state.PauseTiming();
        page.undo();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.counters["longestStallMs"] = double(longestStallMs);
}

// Regular expressions over one 5 MB line, found from its start.
constexpr std::array kOneLinePatterns{u"a.*z", u"=\"[^\"]*\"", u"<td>.*?z"};

void regexOverOneLine(benchmark::State &state)
{
    SourceEditor &page = editorHolding(QStringLiteral("oneLine"), oneLinePage);
    SearchOptions options;
    options.text = QString::fromUtf16(kOneLinePatterns.at(state.range(0)));
    options.regularExpression = true;
    options.matchCase = true;
    long length = 0;
    for (auto _ : state) {
        page.SendScintilla(SourceEditor::SCI_GOTOPOS, 0UL);
        expectFound(state, TextSearch::findNext(page, options));
        length = page.SendScintilla(SourceEditor::SCI_GETSELECTIONEND) -
                 page.SendScintilla(SourceEditor::SCI_GETSELECTIONSTART);
    }
    state.SetLabel(options.text.toStdString());
    state.counters["matchBytes"] = double(length);
}

// Find Next as the find window runs it: a job whose slices run from the window's events.
TextSearch::Outcome findAsTheWindowDoes(SourceEditor &page, const SearchOptions &options)
{
    FindJob job(page);
    QEventLoop loop;
    TextSearch::Outcome outcome = TextSearch::Outcome::NotFound;
    QObject::connect(&job, &FindJob::finished, [&](TextSearch::Outcome found) {
        outcome = found;
        loop.quit();
    });
    job.start(options);
    if (job.isRunning())
        loop.exec();
    return outcome;
}

// Patterns that backtrack without end over 20,000 characters: the find gives up, and the
// window's events wait no longer than a slice meanwhile.
struct Pathological
{
    const char16_t *pattern;
    const char16_t *unit; // repeated into the text
    const char16_t *tail; // ends it, so that the pattern's last letter is there but no match is
};
constexpr std::array kPathological{
    Pathological{u"(a*)*b", u"a", u"xb"},
    Pathological{u"(x+x+)+y", u"x", u"zy"},
    Pathological{u"(.*a){20}", u"ab", u"\u4e2d"},
    Pathological{u"(\\w+\\s?)+$", u"word ", u"!"},
};
constexpr qsizetype kPathologicalCharacters = 20000;

void pathologicalFind(benchmark::State &state)
{
    const Pathological &entry = kPathological.at(state.range(0));
    const QString unit = QString::fromUtf16(entry.unit);
    SourceEditor &page = editorHolding(QString::fromUtf16(entry.unit), [&] {
        return unit.repeated(kPathologicalCharacters / unit.size()) +
               QString::fromUtf16(entry.tail);
    });
    SearchOptions options;
    options.text = QString::fromUtf16(entry.pattern);
    options.regularExpression = true;
    TextSearch::Outcome outcome = TextSearch::Outcome::Found;
    qint64 longestStallMs = 0;
    qint64 longestCountSliceMs = 0;
    for (auto _ : state) {
        page.SendScintilla(SourceEditor::SCI_GOTOPOS, 0UL);
        StallMeter stalls;
        outcome = findAsTheWindowDoes(page, options);
        longestStallMs = std::max(longestStallMs, stalls.longestMs());
        // Live counting runs in slices of 20 ms between keystrokes: the longest one.
        TextSearch::MatchCount count;
        while (!count.done) {
            QElapsedTimer slice;
            slice.start();
            TextSearch::countMatches(page, options, count, 20);
            longestCountSliceMs = std::max(longestCountSliceMs, slice.elapsed());
        }
    }
    state.SetLabel(options.text.toStdString() +
                   (outcome == TextSearch::Outcome::TooComplex ? " gave up" : " ended"));
    state.counters["longestStallMs"] = double(longestStallMs);
    state.counters["longestCountSliceMs"] = double(longestCountSliceMs);
}

} // namespace

BENCHMARK(findNextToTheEnd)
    ->ArgNames({"matchCase", "regex"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(replaceAll)
    ->ArgName("regex")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(regexOverOneLine)
    ->DenseRange(0, int(kOneLinePatterns.size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(pathologicalFind)
    ->DenseRange(0, int(kPathological.size()) - 1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv, [] { window.reset(); });
}

// The page check over pages of 5 MB in the real window: the whole check, the number of
// problems it lists, and the longest stretch the window's events wait meanwhile (a 1 ms
// timer's longest gap), which the worker thread is there to keep short.
#include "EditorBench.h"
#include "GeneratedPage.h"
#include "QtBenchmarkMain.h"

#include "checking/PageCheckRunner.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

constexpr qsizetype kPageBytes = 5 * 1024 * 1024;

// The generated page with a fault in every fiftieth line: an <img> without alt.
QString faultyPage(qsizetype bytes)
{
    QStringList lines = generatedPage(bytes).split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); i += 50)
        lines[i] += QStringLiteral("<img src=\"图.png\">");
    return lines.join(QStringLiteral("\r\n"));
}

void measureCheck(benchmark::State &state, const QString &page)
{
    EditorWindow window;
    window.show();
    window.editor()->setText(page);
    QApplication::processEvents();
    qint64 longestStallMs = 0;
    qsizetype problems = 0;
    for (auto _ : state) {
        QTimer ticks;
        QElapsedTimer since;
        ticks.setInterval(1);
        QObject::connect(&ticks, &QTimer::timeout,
                         [&] { longestStallMs = std::max(longestStallMs, since.restart()); });
        since.start();
        ticks.start();
        const auto found = window.pageCheck().check();
        longestStallMs = std::max(longestStallMs, since.elapsed());
        problems = found ? qsizetype(found->problems.size()) : -1;
    }
    state.counters["problems"] = double(problems);
    state.counters["longestStallMs"] = double(longestStallMs);
    state.SetBytesProcessed(state.iterations() * window.editor()->length());
}

void checkGeneratedPage(benchmark::State &state)
{
    measureCheck(state, generatedPage(kPageBytes));
}
BENCHMARK(checkGeneratedPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void checkFaultyPage(benchmark::State &state)
{
    measureCheck(state, faultyPage(kPageBytes));
}
BENCHMARK(checkFaultyPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void checkOneLinePage(benchmark::State &state)
{
    measureCheck(state, generatedOneLinePage(kPageBytes));
}
BENCHMARK(checkOneLinePage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv);
}

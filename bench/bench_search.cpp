// Find and replace inside the real window: in a 50 MB page, find-next from the start to a word
// near the end and replace-all of a word that occurs about 100,000 times; replace-all of a
// million single characters in a 10 MB page, its undo and redo, and the peak memory of
// replace-all over 40 MB; regular expressions over a 5 MB page minified onto one line; and
// patterns that backtrack without end, which must stop within a second. Besides the time, the
// longest stretch the window's events wait, which is how long the window would stand still.
#include "bench/GeneratedPage.h"
#include "bench/QtBenchmarkMain.h"

#include "app/EditorWindow.h"
#include "checking/PageCheck.h"
#include "checking/PageCheckWindow.h"
#include "editor/ScintillaDocument.h"
#include "editor/SourceEditor.h"
#include "search/FindJob.h"
#include "search/ReplaceAllJob.h"
#include "search/TextSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <array>
#include <ctime>
#include <malloc.h>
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

// The longest wait of a 1 ms timer while work runs: the window stands still that long. Beside
// it, the most processor time the window's thread spent between two ticks: what the wait would
// be on a machine with a core to spare, whatever the load.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_since.start();
        m_cpuSince = threadCpuMs();
        m_timer.start();
    }
    qint64 longestMs()
    {
        tick();
        return m_longestMs;
    }
    double longestCpuMs()
    {
        tick();
        return m_longestCpuMs;
    }

private:
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    void tick()
    {
        m_longestMs = std::max(m_longestMs, m_since.restart());
        const double cpu = threadCpuMs();
        m_longestCpuMs = std::max(m_longestCpuMs, cpu - m_cpuSince);
        m_cpuSince = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestMs = 0;
    double m_cpuSince = 0;
    double m_longestCpuMs = 0;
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

// The pages of the rows below, shown as Open shows files of their size: highlighted up to
// 20 MB, without highlighting beyond.
constexpr qsizetype kManyMatchesBytes = qsizetype(10) << 20;
constexpr qsizetype kMemoryPageBytes = qsizetype(40) << 20;
constexpr qsizetype kHighlightedUpTo = qsizetype(20) << 20;
// In the generated 10 MB page about a million letters are d or i.
constexpr const char16_t *kManyMatchesPattern = u"[di]";
// Problems in the check list left open beside the editor: about one per 500 bytes.
constexpr int kCheckListRows = 20000;
constexpr int kKilobyte = 1024;

SourceEditor &editorShowing(qsizetype pageBytes)
{
    const QString name = QStringLiteral("opened %1").arg(pageBytes);
    SourceEditor &editor = editorHolding(name, [] { return QString(); });
    if (editor.length() == 0) {
        const QByteArray utf8 = generatedPage(pageBytes).toUtf8();
        QsciScintillaBase factory;
        const bool highlighted = utf8.size() <= kHighlightedUpTo;
        ScintillaDocument document = ScintillaDocument::create(factory, utf8.size(), highlighted);
        document.append(utf8);
        editor.adoptDocument(std::move(document), highlighted);
        QApplication::processEvents();
    }
    return editor;
}

// A field of /proc/self/status in bytes.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong() * kKilobyte;
    return -1;
}

// The memory the process holds now, with the peak (VmHWM) brought down to it.
qint64 memoryNow()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusBytes("VmRSS");
}

double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct JobRun
{
    TextSearch::ReplacedAll result;
    double wallMs = 0;
    double cpuMs = 0;
    qint64 longestStallMs = 0;
    double longestStallCpuMs = 0;
    double cancelMs = 0;
};

// One replace-all as the find window starts it, its steps run from the window's events;
// cancelled once its progress reaches cancelAt (never when 0).
JobRun runJob(SourceEditor &page, const SearchOptions &options, const QString &replacement,
              double cancelAt = 0)
{
    ReplaceAllJob job(page);
    JobRun run;
    QEventLoop loop;
    QElapsedTimer cancelClock;
    QObject::connect(&job, &ReplaceAllJob::progressed, [&](double done) {
        if (cancelAt > 0 && done >= cancelAt && !cancelClock.isValid()) {
            cancelClock.start();
            job.cancel();
        }
    });
    QObject::connect(&job, &ReplaceAllJob::finished, [&](const TextSearch::ReplacedAll &result) {
        run.result = result;
        if (cancelClock.isValid())
            run.cancelMs = double(cancelClock.nsecsElapsed()) / 1e6;
        loop.quit();
    });
    StallMeter stalls;
    QElapsedTimer wall;
    wall.start();
    const double cpu = processCpuMs();
    job.start(options, replacement);
    if (job.isRunning())
        loop.exec();
    run.wallMs = double(wall.nsecsElapsed()) / 1e6;
    run.cpuMs = processCpuMs() - cpu;
    run.longestStallMs = stalls.longestMs();
    run.longestStallCpuMs = stalls.longestCpuMs();
    return run;
}

double timedMs(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

// A million single-character replacements in a 10 MB page, then its undo and redo, with the
// page check's problem list open beside the editor or not.
void replaceAllManyMatches(benchmark::State &state)
{
    SourceEditor &page = editorShowing(kManyMatchesBytes);
    std::unique_ptr<PageCheckWindow> checkList;
    if (state.range(0) != 0) {
        PageCheckResult problems;
        const qsizetype step = page.length() / kCheckListRows;
        for (int row = 0; row < kCheckListRows; ++row)
            problems.problems.push_back(
                {1, 1, row * step, ProblemLevel::Warning, {}, {}, QStringLiteral("x")});
        checkList = std::make_unique<PageCheckWindow>(page, window.get());
        checkList->showProblems(problems);
    }
    SearchOptions options;
    options.text = QString::fromUtf16(kManyMatchesPattern);
    options.regularExpression = true;
    options.matchCase = true;
    JobRun run;
    double undoMs = 0;
    double redoMs = 0;
    for (auto _ : state) {
        run = runJob(page, options, QStringLiteral("x"));
        state.SetIterationTime(run.wallMs / 1e3);
        undoMs = timedMs([&] { page.undo(); });
        redoMs = timedMs([&] { page.redo(); });
        page.undo();
    }
    state.counters["replaced"] = run.result.count;
    state.counters["cpuMs"] = run.cpuMs;
    state.counters["longestStallMs"] = double(run.longestStallMs);
    state.counters["longestStallCpuMs"] = run.longestStallCpuMs;
    state.counters["undoMs"] = undoMs;
    state.counters["redoMs"] = redoMs;
}

// Peak memory of a replace-all above what the process held before it, against the page's text
// (UTF-8, as the editor holds it): [a-z] by x over 40 MB, and each line four times over 10 MB,
// which makes the text four times as long.
void replaceAllPeakMemory(benchmark::State &state)
{
    const bool growing = state.range(0) != 0;
    SourceEditor &page = editorShowing(growing ? kManyMatchesBytes : kMemoryPageBytes);
    SearchOptions options;
    options.regularExpression = true;
    options.matchCase = true;
    options.text = growing ? QStringLiteral(".+") : QStringLiteral("[a-z]");
    const QString replacement = growing ? QStringLiteral("\\0\\0\\0\\0") : QStringLiteral("x");
    const double textBytes = double(page.length());
    JobRun run;
    double peakRatio = 0;
    double keptRatio = 0;
    double newTextRatio = 0;
    double undoMs = 0;
    double redoMs = 0;
    for (auto _ : state) {
        const qint64 before = memoryNow();
        run = runJob(page, options, replacement);
        state.SetIterationTime(run.wallMs / 1e3);
        peakRatio = double(statusBytes("VmHWM") - before) / textBytes;
        keptRatio = double(memoryNow() - before) / textBytes;
        newTextRatio = double(page.length()) / textBytes;
        undoMs = timedMs([&] { page.undo(); });
        redoMs = timedMs([&] { page.redo(); });
        page.undo();
    }
    state.counters["replaced"] = run.result.count;
    state.counters["textMB"] = textBytes / double(1 << 20);
    state.counters["newTextRatio"] = newTextRatio;
    state.counters["peakAboveRatio"] = peakRatio;
    state.counters["keptAboveRatio"] = keptRatio;
    state.counters["cpuMs"] = run.cpuMs;
    state.counters["longestStallMs"] = double(run.longestStallMs);
    state.counters["longestStallCpuMs"] = run.longestStallCpuMs;
    state.counters["undoMs"] = undoMs;
    state.counters["redoMs"] = redoMs;
}

// 取消 once the progress bar reaches the given percentage of [a-z] by x over 40 MB: how long
// until the text is as it was, which the row checks.
void replaceAllCancelled(benchmark::State &state)
{
    SourceEditor &page = editorShowing(kMemoryPageBytes);
    const QByteArray original = page.utf8Text().toByteArray();
    SearchOptions options;
    options.regularExpression = true;
    options.matchCase = true;
    options.text = QStringLiteral("[a-z]");
    JobRun run;
    for (auto _ : state) {
        run = runJob(page, options, QStringLiteral("x"), double(state.range(0)) / 100);
        state.SetIterationTime(run.wallMs / 1e3);
        if (!run.result.cancelled || page.utf8Text() != original)
            state.SkipWithError("the text changed");
    }
    state.counters["cancelMs"] = run.cancelMs;
    state.counters["longestStallMs"] = double(run.longestStallMs);
    state.counters["longestStallCpuMs"] = run.longestStallCpuMs;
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
BENCHMARK(replaceAllManyMatches)
    ->ArgName("checkListOpen")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(replaceAllPeakMemory)
    ->ArgName("growing")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(replaceAllCancelled)
    ->ArgName("cancelAtPercent")
    ->Arg(30)
    ->Arg(85)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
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

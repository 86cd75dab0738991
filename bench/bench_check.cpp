// The page check over pages of 5 MB in the real window: the whole check, the number of
// problems it lists, and the longest stretch the window's events wait meanwhile (a 1 ms
// timer's longest gap), which running the check outside the window's thread keeps short.
// Then what checks of a 50 MB page cancelled at once leave behind: memory, threads, processes
// and processor time.
#include "EditorBench.h"
#include "GeneratedPage.h"
#include "QtBenchmarkMain.h"

#include "checking/PageCheckRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <sys/resource.h>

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

// Resident memory of a process in bytes, from its status file; 0 once it has gone.
qint64 residentBytes(const QString &pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The processes this one has started that are there now.
QStringList childProcesses()
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    QStringList children;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2).split(' ').value(1) == self)
            children << pid;
    }
    return children;
}

qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

double processorSeconds()
{
    double seconds = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        seconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return seconds;
}

// F7 and 取消 eight times on a 50 MB page, each 取消 as soon as the progress window shows. The
// memory of the editor's process and of the processes it started is sampled every 10 ms
// through the rounds and afterwards, until nothing of the checks is left (at most two minutes);
// what is left right after the rounds is counted too.
void cancelledChecks(benchmark::State &state)
{
    constexpr int kRounds = 8;
    constexpr qint64 kLongestWaitMs = 120'000;
    EditorWindow window;
    window.show();
    window.editor()->setText(generatedPage(50 << 20));
    QApplication::processEvents();
    window.pageCheck().setProgressDelay(0);
    const qsizetype threadsBefore = threadCount();
    qint64 peakBytes = 0;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] {
        qint64 bytes = residentBytes(QStringLiteral("self"));
        for (const QString &child : childProcesses())
            bytes += residentBytes(child);
        peakBytes = std::max(peakBytes, bytes);
    });
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget()))
            progress->cancel();
    });
    double threadsLeft = 0;
    double processesLeft = 0;
    double lingeredMs = 0;
    double processorAfter = 0;
    for (auto _ : state) {
        const qint64 bytesBefore = residentBytes(QStringLiteral("self"));
        peakBytes = bytesBefore;
        sample.start(10);
        cancel.start(1);
        for (int round = 0; round < kRounds; ++round)
            window.pageCheck().check();
        cancel.stop();
        threadsLeft = double(threadCount() - threadsBefore);
        processesLeft = double(childProcesses().size());
        const double processorAtEnd = processorSeconds();
        QElapsedTimer since;
        since.start();
        while ((threadCount() > threadsBefore || !childProcesses().isEmpty()) &&
               since.elapsed() < kLongestWaitMs)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
        lingeredMs = double(since.elapsed());
        processorAfter = processorSeconds() - processorAtEnd;
        sample.stop();
        peakBytes -= bytesBefore;
    }
    state.counters["peakMB"] = double(peakBytes) / (1 << 20);
    state.counters["threadsLeft"] = threadsLeft;
    state.counters["processesLeft"] = processesLeft;
    state.counters["lingeredMs"] = lingeredMs;
    state.counters["cpuAfterS"] = processorAfter;
}
BENCHMARK(cancelledChecks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv);
}

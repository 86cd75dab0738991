#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

// Runs the registered benchmarks inside a QApplication, offscreen unless a platform is set;
// beforeExit releases what the benchmarks kept while the application still exists.
inline int runQtBenchmarks(int argc, char *argv[], const std::function<void()> &beforeExit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

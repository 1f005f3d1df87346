#pragma once
// The shared entry of the benchmark programs: a headless GUI application
// around Google Benchmark. atExit runs before the application object goes,
// so documents made during the run are freed while Qt still stands.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

// The object a benchmark program works on, made on first use (once the
// application object stands); the program's atExit frees it.
template <class T> T& MadeOnce(std::unique_ptr<T>& slot)
{
    if (!slot)
        slot = std::make_unique<T>();
    return *slot;
}

// TApplication is QApplication for programs that make widgets.
template <class TApplication = QGuiApplication>
int RunBenchmarks(int argc, char** argv, const std::function<void()>& atExit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atExit)
        atExit();
    return 0;
}

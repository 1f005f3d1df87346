// Start-up to first paint: the benchmark starts this program again as a
// child that runs Pictova's start-up on an empty settings folder and ends at
// the main window's first paint; each iteration is one child, from spawn to
// its exit after that paint. Reported as the median of the repetitions.
#include "BenchMain.h"

#include "app/Pictova.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

namespace {

const char* const kChildFlag = "--startup-child";

void BM_StartupToFirstPaint(benchmark::State& state)
{
    const QString self = QCoreApplication::applicationFilePath();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        state.ResumeTiming();
        child.start(self, {QString::fromLatin1(kChildFlag)});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the start-up child failed");
            break;
        }
    }
}
BENCHMARK(BM_StartupToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        TStartOptions options;
        options.quitAtFirstPaint = true;
        return RunPictova(app, options);
    }
    return RunBenchmarks(argc, argv);
}

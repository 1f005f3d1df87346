// Start-up to first paint: the benchmark starts this program again as a
// child that runs Pictova's start-up on an empty settings folder and ends at
// the main window's first paint; each iteration is one child, from spawn to
// its exit after that paint. With a screenshot on the child's command line
// the child ends at the first paint of that document's view instead.
// Reported as the median of the repetitions.
#include "BenchMain.h"

#include "app/Pictova.h"

#include "editing/View.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

namespace {

const char* const kChildFlag = "--startup-child";

// Ends the event loop at the first paint of a view's area.
class TQuitAtPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};

// One child per iteration; Arguments follow the child flag.
void RunChildren(benchmark::State& state, const QStringList& arguments)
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
        child.start(self, QStringList{QString::fromLatin1(kChildFlag)} + arguments);
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the start-up child failed");
            break;
        }
    }
}

void BM_StartupToFirstPaint(benchmark::State& state) { RunChildren(state, {}); }
BENCHMARK(BM_StartupToFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// A 1920 x 1080 screenshot of a program window.
void BM_StartupWithScreenshotToFirstPaint(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString shot = dir.filePath(QStringLiteral("screenshot.png"));
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 1920, 60), QColor(0x2B, 0x57, 0x9A));
    p.fillRect(QRect(0, 60, 300, 1020), QColor(0xE1, 0xE5, 0xEB));
    for (int i = 0; i < 30; ++i)
        p.fillRect(QRect(360, 100 + i * 30, 500 + (i * 137) % 900, 12), QColor(0x60, 0x66, 0x70));
    p.end();
    image.save(shot);
    RunChildren(state, {shot});
}
BENCHMARK(BM_StartupWithScreenshotToFirstPaint)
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
        if (argc < 3) {
            options.quitAtFirstPaint = true;
            return RunPictova(app, options);
        }
        // The program's own command line: the document after the program.
        options.arguments = {QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(argv[2])};
        TPictova pictova(app, options);
        TQuitAtPaint quit;
        if (TfrmMAIN* window = pictova.Window())
            QObject::connect(window, &TfrmMAIN::viewCreated, &quit,
                             [&quit](TfrmVIEW* view) { view->ViewArea()->installEventFilter(&quit); });
        return pictova.Exec();
    }
    return RunBenchmarks(argc, argv);
}

// Drawing and document speed on the peer slide (bench/PeerSlide.h): 500
// mixed objects on a 1920 x 1080 slide, the same content as the SVG the peers
// draw. Figures are medians of the repetitions; peak memory is reported as a
// counter (megabytes, the whole process so far).
//
//   BM_FullRender/1, /2      the canvas's uncached render of the slide into a
//                            picture (RenderFrameBitmap: the path of exports,
//                            previews and shared pictures) at device pixel
//                            ratio 1 and 2; the view's cached repaint is
//                            bench_view's BM_PeerWarmRepaint
//   BM_ColdOpenRenderPng     a new process opens the saved .pictx, renders the
//                            slide and writes the PNG (time and CPU of the
//                            child, and its phases: launch up to main, Qt's
//                            application object, open, render, PNG encode,
//                            exit); headless Chromium and Inkscape (when
//                            installed) draw the SVG to a PNG once per
//                            repetition, printed beside it with their CPU and
//                            the ratios of their times to the child's
//   BM_HitTest/1000, /10000  the object under a point, slides of 1000 and
//                            10,000 objects
//   BM_SaveDocument, BM_OpenDocument
//                            a document of 1000 such objects and 20 full-HD
//                            pictures saved to and opened from memory
//
// By hand: `bench_speed --write-peer-document peer.pictx` saves the peer
// slide, `bench_speed --cold-render peer.pictx out.png` is the cold child
// (for perf, for instance).
#include "BenchMain.h"
#include "PeerSlide.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVImage.h"
#include "model/PictureHelpers.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>

namespace {

std::map<int, std::unique_ptr<PeerSlide::TDocument>> gSlides;

PeerSlide::TDocument& Slide(int objects)
{
    auto& slot = gSlides[objects];
    if (!slot)
        slot = std::make_unique<PeerSlide::TDocument>(objects);
    return *slot;
}

void BM_FullRender(benchmark::State& state)
{
    PeerSlide::TDocument& doc = Slide(500);
    if (!doc.ok) {
        state.SkipWithError("the peer slide could not be made (python3?)");
        return;
    }
    const int ratio = int(state.range(0));
    (void)doc.canvas.RenderFrameBitmap(0, 1920 * ratio, 1080 * ratio);
    for (auto _ : state) {
        TBitmap picture = doc.canvas.RenderFrameBitmap(0, 1920 * ratio, 1080 * ratio);
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
    state.counters["peak_MB"] = PeerSlide::PeakMemoryMB();
}

// --- cold: a whole process ---------------------------------------------------

// CLOCK_MONOTONIC in milliseconds: one clock for the parent and the child.
double MonotonicMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The phases of the child, printed as one line of numbers in this order.
constexpr const char* ColdPhases[] = {"launch_ms", "qt_ms", "open_ms", "render_ms", "encode_ms"};
constexpr int ColdPhaseCount = int(std::size(ColdPhases));

// The child's work: open, render the first slide at its size, write the PNG,
// as TKRVCanvas::FetchPreviewImage does (the render and the encoding timed
// apart). `started` is when the parent started the process (PICTOVA_COLD_T0),
// `entered` when main began, `appReady` when Qt's application object stood.
int ColdRender(const QString& document, const QString& png, double started, double entered, double appReady)
{
    TKRVCanvas canvas;
    TKRVReader reader(&canvas);
    QFile in(document);
    if (!in.open(QIODevice::ReadOnly) || !reader.LoadFromStream(in))
        return 2;
    const double opened = MonotonicMs();
    if (canvas.Frames().empty())
        return 3;
    const TKRVObject* slide = canvas.Frames().front();
    const TBitmap picture =
        canvas.RenderFrameBitmap(0, RoundEven(slide->Width()), RoundEven(slide->Height()), QStringLiteral("slide.png"));
    const double rendered = MonotonicMs();
    QFile out(png);
    if (!out.open(QIODevice::WriteOnly))
        return 4;
    try {
        SaveRenderToStream(picture, out, QStringLiteral("slide.png"));
    } catch (const std::exception&) {
        return 4;
    }
    out.close();
    const double encoded = MonotonicMs();
    std::printf("%.1f %.2f %.2f %.2f %.2f %.2f\n", PeerSlide::PeakMemoryMB(), started > 0 ? entered - started : 0,
                appReady - entered, opened - appReady, rendered - opened, encoded - rendered);
    std::fflush(stdout);
    return 0;
}

struct TColdFiles {
    QTemporaryDir dir;
    QString document, svg;
    TColdFiles()
    {
        PeerSlide::TDocument& doc = Slide(500);
        document = dir.filePath(QStringLiteral("peer-500.pictx"));
        TKRVWriter writer(&doc.canvas);
        if (!doc.ok || !writer.SaveToFile(document))
            document.clear();
        svg = PeerSlide::WriteSvg(500, dir.path());
        // Every process is started by forking this one: a smaller parent
        // starts children sooner (the other benchmarks make the slide again).
        gSlides.clear();
    }
};
std::unique_ptr<TColdFiles> gCold;

// CPU time (user and system) of the waited-for children so far, in ms.
double ChildrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct TRun {
    bool ok = false;
    double started = 0; // CLOCK_MONOTONIC ms
    double ms = 0;      // wall time
    double cpuMs = 0;   // CPU of the process (and its waited-for children)
    QByteArray output;
};

// Runs a program to its end (at most five minutes); the child learns when it
// was started through PICTOVA_COLD_T0.
TRun TimedRun(const QString& program, const QStringList& arguments)
{
    TRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const double cpu = ChildrenCpuMs();
    run.started = MonotonicMs();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PICTOVA_COLD_T0"), QString::number(run.started, 'f', 3));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(300000);
    run.ms = MonotonicMs() - run.started;
    if (!finished) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.cpuMs = ChildrenCpuMs() - cpu;
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    run.output = process.readAllStandardOutput();
    return run;
}

struct TPeer {
    const char* name;
    QString program;
    std::function<QStringList(const QString& svg, const QString& png)> arguments;
};

std::vector<TPeer> InstalledPeers()
{
    std::vector<TPeer> peers;
    for (const char* name : {"chromium", "chromium-browser"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) {
            peers.push_back({"chromium", path, [](const QString& svg, const QString& png) {
                                 return QStringList{QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                                    QStringLiteral("--disable-gpu"),
                                                    QStringLiteral("--hide-scrollbars"),
                                                    QStringLiteral("--window-size=1920,1080"),
                                                    QStringLiteral("--screenshot=") + png,
                                                    QStringLiteral("file://") + svg};
                             }});
            break;
        }
    }
    const QString inkscape = QStandardPaths::findExecutable(QStringLiteral("inkscape"));
    if (!inkscape.isEmpty())
        peers.push_back({"inkscape", inkscape, [](const QString& svg, const QString& png) {
                             return QStringList{QStringLiteral("--export-type=png"),
                                                QStringLiteral("--export-filename=") + png, svg};
                         }});
    return peers;
}

void BM_ColdOpenRenderPng(benchmark::State& state)
{
    if (!gCold)
        gCold = std::make_unique<TColdFiles>();
    if (gCold->document.isEmpty()) {
        state.SkipWithError("the peer document could not be saved");
        return;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString png = gCold->dir.filePath(QStringLiteral("pictova.png"));
    const std::vector<TPeer> peers = gCold->svg.isEmpty() ? std::vector<TPeer>() : InstalledPeers();
    struct TPeerSums {
        double ms = 0, cpuMs = 0;
        int runs = 0, failed = 0;
    };
    std::map<std::string, TPeerSums> peerSums;
    double total = 0, cpu = 0, peak = 0, phases[ColdPhaseCount + 1] = {};
    bool peersRun = false;
    for (auto _ : state) {
        const TRun run = TimedRun(self, {QStringLiteral("--cold-render"), gCold->document, png});
        const QList<QByteArray> numbers = run.output.simplified().split(' ');
        if (!run.ok || numbers.size() != ColdPhaseCount + 1) {
            state.SkipWithError("the cold process failed");
            return;
        }
        state.SetIterationTime(run.ms / 1000);
        total += run.ms;
        cpu += run.cpuMs;
        peak = std::max(peak, numbers[0].toDouble());
        double inChild = 0;
        for (int i = 0; i < ColdPhaseCount; ++i) {
            phases[i] += numbers[i + 1].toDouble();
            inChild += numbers[i + 1].toDouble();
        }
        phases[ColdPhaseCount] += run.ms - inChild; // exit: freeing, unloading, reaping
        // The peers take seconds (Inkscape with its filters much longer):
        // once per repetition, after the child.
        if (peersRun)
            continue;
        peersRun = true;
        for (const TPeer& peer : peers) {
            const QString out = gCold->dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(peer.name)));
            const TRun p = TimedRun(peer.program, peer.arguments(gCold->svg, out));
            TPeerSums& sums = peerSums[peer.name];
            if (!p.ok) {
                ++sums.failed;
                continue;
            }
            sums.ms += p.ms;
            sums.cpuMs += p.cpuMs;
            ++sums.runs;
        }
    }
    const double n = double(state.iterations());
    state.counters["peak_MB"] = peak;
    state.counters["cpu_ms"] = cpu / n;
    for (int i = 0; i < ColdPhaseCount; ++i)
        state.counters[ColdPhases[i]] = phases[i] / n;
    state.counters["exit_ms"] = phases[ColdPhaseCount] / n;
    QStringList failures;
    for (const auto& [name, sums] : peerSums) {
        if (sums.failed)
            failures << QStringLiteral("%1 failed").arg(QLatin1String(name.c_str()));
        if (!sums.runs)
            continue;
        const double ms = sums.ms / sums.runs;
        state.counters[name + "_ms"] = ms;
        state.counters[name + "_cpu_ms"] = sums.cpuMs / sums.runs;
        state.counters[name + "_ratio"] = total > 0 ? ms / (total / n) : 0;
    }
    if (peers.empty())
        state.SetLabel("no peer installed (chromium, inkscape)");
    else if (!failures.isEmpty())
        state.SetLabel(failures.join(QStringLiteral(", ")).toStdString());
}

// --- hit tests ---------------------------------------------------------------

void BM_HitTest(benchmark::State& state)
{
    PeerSlide::TDocument& doc = Slide(int(state.range(0)));
    if (!doc.ok) {
        state.SkipWithError("the peer slide could not be made (python3?)");
        return;
    }
    uint32_t seed = 99;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    int hits = 0;
    for (auto _ : state) {
        const QPointF point(double(next() % 1920), double(next() % 1080));
        hits += doc.canvas.ObjectAtPoint(point) != nullptr;
    }
    benchmark::DoNotOptimize(hits);
}

// --- the large document ------------------------------------------------------

// 1000 objects of the peer slide and 20 full-HD pictures.
struct TLargeDocument {
    PeerSlide::TDocument doc{1000};
    QByteArray saved;
    TLargeDocument()
    {
        for (int i = 0; i < 20; ++i) {
            QImage shot(1920, 1080, QImage::Format_RGB32);
            shot.fill(0xFFF3F3F3);
            QPainter p(&shot);
            for (int k = 0; k < 40; ++k)
                p.fillRect(QRect((k * 97 + i * 31) % 1800, (k * 53 + i * 17) % 1000, 40 + k * 7, 20 + k * 3),
                           QColor::fromRgb(0xFF000000u | (uint32_t(k * 2654435761u + i) & 0xFFFFFF)));
            for (int k = 0; k < 200; ++k)
                p.drawText(QPointF((k * 131 + i) % 1900, (k * 71 + i * 5) % 1080), QStringLiteral("Menu item %1").arg(k + i));
            p.end();
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            BitmapCodec::Encode(shot, png, QStringLiteral("png"));
            auto* image = new TKRVImage(&doc.canvas);
            image->LoadFromData(png.data(), QStringLiteral("shot%1.png").arg(i));
            image->SetParent(doc.slide);
            image->SetBounds(float(i * 40), float(i * 20), 480, 270);
        }
        TKRVWriter writer(&doc.canvas);
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        writer.SaveToStream(buffer);
    }
};
std::unique_ptr<TLargeDocument> gLarge;

void BM_SaveDocument(benchmark::State& state)
{
    TLargeDocument& large = MadeOnce(gLarge);
    for (auto _ : state) {
        TKRVWriter writer(&large.doc.canvas);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(writer.SaveToStream(buffer));
    }
    state.counters["peak_MB"] = PeerSlide::PeakMemoryMB();
    state.counters["bytes"] = double(large.saved.size());
}

void BM_OpenDocument(benchmark::State& state)
{
    TLargeDocument& large = MadeOnce(gLarge);
    for (auto _ : state) {
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        QBuffer buffer(&large.saved);
        buffer.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(reader.LoadFromStream(buffer));
    }
    state.counters["peak_MB"] = PeerSlide::PeakMemoryMB();
}

} // namespace

BENCHMARK(BM_FullRender)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_ColdOpenRenderPng)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime();
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv)
{
    const double entered = MonotonicMs();
    const bool cold = argc == 4 && QByteArray(argv[1]) == "--cold-render";
    const bool write = argc == 3 && QByteArray(argv[1]) == "--write-peer-document";
    if (cold || write) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        if (write) {
            PeerSlide::TDocument doc(500);
            TKRVWriter writer(&doc.canvas);
            return doc.ok && writer.SaveToFile(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
        }
        const double started = qEnvironmentVariable("PICTOVA_COLD_T0").toDouble();
        return ColdRender(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), started, entered,
                          MonotonicMs());
    }
    return RunBenchmarks(argc, argv, [] {
        gSlides.clear();
        gCold.reset();
        gLarge.reset();
    });
}

// Drawing and document speed on the peer slide (bench/PeerSlide.h): 500
// mixed objects on a 1920 x 1080 slide, the same content as the SVG the peers
// draw. Figures are medians of five repetitions; peak memory is reported as
// a counter (megabytes, the whole process so far).
//
//   BM_WarmRepaint/1, /2     the slide rendered again with every cache filled,
//                            at device pixel ratio 1 and 2
//   BM_ColdOpenRenderPng     a new process opens the saved .pictx, renders the
//                            slide and writes the PNG; with headless Chromium
//                            and Inkscape (when installed) drawing the SVG to a
//                            PNG in the same iteration, and the ratios
//   BM_HitTest/1000, /10000  the object under a point, slides of 1000 and
//                            10,000 objects
//   BM_SaveDocument, BM_OpenDocument
//                            a document of 1000 such objects and 20 full-HD
//                            pictures saved to and opened from memory
#include "BenchMain.h"
#include "PeerSlide.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "model/KRVImage.h"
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

void BM_WarmRepaint(benchmark::State& state)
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

// The child's work: open, render the first slide at its size, write the PNG.
int ColdRender(const QString& document, const QString& png)
{
    TKRVCanvas canvas;
    TKRVReader reader(&canvas);
    QFile in(document);
    if (!in.open(QIODevice::ReadOnly) || !reader.LoadFromStream(in))
        return 2;
    QFile out(png);
    if (!out.open(QIODevice::WriteOnly) || !canvas.FetchPreviewImage(0, out, QStringLiteral("slide.png")))
        return 3;
    std::printf("%.1f\n", PeerSlide::PeakMemoryMB());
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
    }
};
std::unique_ptr<TColdFiles> gCold;

// Runs a program to its end; its wall time in milliseconds, -1 when it failed.
double TimedRun(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (output)
        *output = process.readAllStandardOutput();
    return ms;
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
    std::map<std::string, double> peerTotals;
    double total = 0, peak = 0;
    for (auto _ : state) {
        QByteArray output;
        const double ms = TimedRun(self, {QStringLiteral("--cold-render"), gCold->document, png}, &output);
        if (ms < 0) {
            state.SkipWithError("the cold process failed");
            return;
        }
        state.SetIterationTime(ms / 1000);
        total += ms;
        peak = std::max(peak, output.trimmed().toDouble());
        for (const TPeer& peer : peers) {
            const QString out = gCold->dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(peer.name)));
            peerTotals[peer.name] += TimedRun(peer.program, peer.arguments(gCold->svg, out));
        }
    }
    const double n = double(state.iterations());
    state.counters["peak_MB"] = peak;
    for (const auto& [name, sum] : peerTotals) {
        state.counters[name + "_ms"] = sum / n;
        state.counters[name + "_ratio"] = sum > 0 && total > 0 ? sum / total : 0;
    }
    if (peers.empty())
        state.SetLabel("no peer installed (chromium, inkscape)");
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

BENCHMARK(BM_WarmRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_ColdOpenRenderPng)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->UseManualTime();
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--cold-render") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return ColdRender(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    return RunBenchmarks(argc, argv, [] {
        gSlides.clear();
        gCold.reset();
        gLarge.reset();
    });
}

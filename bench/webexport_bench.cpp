// The web player export on large documents (goal: the strip of 200 slides
// under about 2 s; pictures dominated by encoding, not by comparing).
//
//   BM_ThumbnailStrip200   the 50-pixel strip of a 200-slide document
//   BM_FolderExport200     the folder layout of the same document
//   BM_FolderExportPictures100  the folder layout of 100 distinct pictures of
//                          about 2 MP, each registered from its bitmap, so
//                          that names collide and data is compared
#include "BenchMain.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"
#include "webexport/KRVWebExporter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A resource folder with empty player scripts, the program's skin and icons.
struct TBenchResources {
    TBenchResources()
    {
        const QString repo = QStringLiteral(PICTOVA_BENCH_DIR "/..");
        for (const char* sub : {"Scripts", "Skins", "Icons"})
            QDir().mkpath(dir.filePath(QLatin1String(sub)));
        for (const char* script : {"zentro.js", "ztooader.js", "zentroAni.js", "zentroCss.js", "zentroEase.js",
                                   "zentroTime.js", "zentroSvg.js", "zentroType.js"}) {
            QFile f(dir.filePath(QStringLiteral("Scripts/") + QLatin1String(script)));
            f.open(QIODevice::WriteOnly);
            f.write("function initZentro() { return {}; }\n");
        }
        QFile::copy(repo + QStringLiteral("/resources/player/Skins/default.xml"), dir.filePath(QStringLiteral("Skins/default.xml")));
        QFile::copy(repo + QStringLiteral("/resources/player/Icons/favicon.png"), dir.filePath(QStringLiteral("Icons/favicon.png")));
    }
    QTemporaryDir dir;
};

std::unique_ptr<TKRVCanvas> Slides(int count)
{
    auto canvas = std::make_unique<TKRVCanvas>();
    canvas->SetSize(1280, 720);
    for (int i = 0; i < count; ++i) {
        auto* slide = new TKRVFrame(canvas.get());
        slide->SetParent(canvas.get());
        slide->SetName(QStringLiteral("Slide%1").arg(i + 1));
        slide->SetBoundsRect(QRectF(i * 1280, 0, 1280, 720));
        slide->SetIsFrame(true);
        canvas->AddFrame(slide);
        for (int k = 0; k < 5; ++k) {
            auto* shape = new TKRVShape(canvas.get());
            shape->SetParent(slide);
            shape->SetName(QStringLiteral("S%1_%2").arg(i).arg(k));
            shape->SetBoundsRect(QRectF(100 + k * 150, 100 + k * 80, 200, 120));
            shape->SetShape(new TRectangle(shape));
            shape->SetFillType(TFillType::Color);
            shape->SetFillColor(0xFF000000u | uint32_t(i * 997 + k * 131));
        }
    }
    return canvas;
}

void BM_ThumbnailStrip200(benchmark::State& state)
{
    auto canvas = Slides(200);
    TKRVWebExporter exporter(canvas.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(exporter.ThumbnailStrip());
}
BENCHMARK(BM_ThumbnailStrip200)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FolderExport200(benchmark::State& state)
{
    TBenchResources res;
    QTemporaryDir out;
    auto canvas = Slides(200);
    TKRVWebExporter exporter(canvas.get());
    exporter.SetResourceFolder(res.dir.path());
    for (auto _ : state)
        if (!exporter.SaveToFile(out.filePath(QStringLiteral("show.html"))))
            state.SkipWithError("export failed");
}
BENCHMARK(BM_FolderExport200)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FolderExportPictures100(benchmark::State& state)
{
    TBenchResources res;
    QTemporaryDir out;
    auto canvas = Slides(1);
    for (int i = 0; i < 100; ++i) {
        QImage image(1600, 1200, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
        auto* picture = new TKRVImage(canvas.get());
        picture->SetParent(canvas->Frames()[0]);
        picture->SetName(QStringLiteral("P%1").arg(i));
        picture->Bitmap().Assign(image); // no file name: every name is "picture.png"
        picture->SetBoundsRect(QRectF(0, 0, 160, 120));
    }
    TKRVWebExporter exporter(canvas.get());
    exporter.SetResourceFolder(res.dir.path());
    for (auto _ : state)
        if (!exporter.SaveToFile(out.filePath(QStringLiteral("show.html"))))
            state.SkipWithError("export failed");
}
BENCHMARK(BM_FolderExportPictures100)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

// Saving and opening a document: 20 full-HD slides holding 1000 objects
// (groups with members, link areas, lines and container frames, a shadow on
// every fourth) and 20 full-HD pictures of 20 different screenshots stored
// under one requested name.
//
// The pictures are registered with the writer directly, as a picture object
// registers its data, and the open figure extracts their entries as picture
// objects do: this measures the container, not decoding the pictures, which
// is the picture objects' own cost (bench_picture; every kind of object in a
// document: bench_snapshot).
//
//   BM_SaveDocument       the whole container: XML, 20 PNG previews, pictures
//   BM_SaveWithoutPreview the same objects as an object list (no previews)
//   BM_OpenDocument       reading the container into a new canvas
#include "BenchMain.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ZipReader.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVLine.h"
#include "model/KRVLink.h"
#include "model/KRVShadowEffect.h"
#include "platform/BitmapCodec.h"

#include <QBuffer>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Slides = 20;
constexpr int SlideWidth = 1920;
constexpr int SlideHeight = 1080;

struct TLcg {
    uint32_t state = 4242;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() >> 8) / double(1u << 24); }
};

// A screenshot-like full-HD PNG: flat panels, bars and some noise.
QByteArray Screenshot(TLcg& rng)
{
    QImage image(SlideWidth, SlideHeight, QImage::Format_ARGB32);
    image.fill(0xFFF3F3F3);
    QPainter p(&image);
    for (int i = 0; i < 60; ++i) {
        const QColor c = QColor::fromRgb(rng.Next() | 0xFF000000);
        p.fillRect(QRectF(rng.Uniform(0, SlideWidth), rng.Uniform(0, SlideHeight), rng.Uniform(40, 600),
                          rng.Uniform(10, 300)),
                   c);
    }
    for (int i = 0; i < 400; ++i)
        p.drawText(QPointF(rng.Uniform(0, SlideWidth), rng.Uniform(0, SlideHeight)),
                   QStringLiteral("Menu item %1").arg(rng.Next() % 1000));
    p.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BitmapCodec::Encode(image, buffer, QStringLiteral("png"));
    return buffer.data();
}

struct TBenchDocument {
    TKRVCanvas canvas;
    std::vector<QByteArray> pictures;
    std::vector<TKRVObject*> slides;
    QByteArray saved;
    int objects = 0;
    TLcg rng;

    void Place(TKRVObject* o, TFmxObject* parent, double w, double h)
    {
        o->SetParent(parent);
        o->SetBounds(float(rng.Uniform(0, SlideWidth - w)), float(rng.Uniform(0, SlideHeight - h)), float(w),
                     float(h));
        o->Stroke().SetKind(TBrushKind::Solid);
        o->Stroke().SetColor(0xFF000000 | (rng.Next() & 0xFFFFFF));
        o->Stroke().SetThickness(float(rng.Uniform(1, 4)));
        o->DataAttributes() << QStringLiteral("step=%1").arg(objects);
        if (objects++ % 4 == 0) {
            o->SetShadow(true);
            o->ShadowEffect()->SetDistance(4);
            o->ShadowEffect()->SetSoftness(0.3f);
        }
    }

    TBenchDocument()
    {
        canvas.SetSize(SlideWidth * 5, SlideHeight * 4);
        for (int s = 0; s < Slides; ++s) {
            auto* slide = new TKRVFrame(&canvas);
            slide->SetBounds(float(s % 5 * SlideWidth), float(s / 5 * SlideHeight), SlideWidth, SlideHeight);
            slide->SetIsFrame(true);
            slides.push_back(slide);
            // 50 objects a slide: 8 groups of two links (24), 12 lines, 10
            // links, 2 container frames with one link each (4).
            for (int i = 0; i < 8; ++i) {
                auto* g = new TKRVGroup(&canvas);
                Place(g, slide, 300, 200);
                Place(new TKRVLink(&canvas), g, 100, 80);
                Place(new TKRVLink(&canvas), g, 100, 80);
            }
            for (int i = 0; i < 12; ++i)
                Place(new TKRVLine(&canvas), slide, rng.Uniform(50, 500), rng.Uniform(50, 300));
            for (int i = 0; i < 10; ++i)
                Place(new TKRVLink(&canvas), slide, 120, 60);
            for (int i = 0; i < 2; ++i) {
                auto* f = new TKRVFrame(&canvas);
                Place(f, slide, 400, 300);
                Place(new TKRVLink(&canvas), f, 100, 80);
            }
        }
        for (int i = 0; i < Slides; ++i)
            pictures.push_back(Screenshot(rng));
        saved = Save(nullptr);
    }

    QByteArray Save(const std::vector<TKRVObject*>* list)
    {
        TKRVWriter writer(&canvas);
        for (const QByteArray& picture : pictures)
            writer.AddImageEntry(QStringLiteral("shot.png"), picture);
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        if (!writer.SaveToStream(stream, list))
            qFatal("save failed: %s", qPrintable(writer.ErrorString()));
        return stream.data();
    }
};

std::unique_ptr<TBenchDocument> gDocument;

void BM_SaveDocument(benchmark::State& state)
{
    TBenchDocument& doc = MadeOnce(gDocument);
    for (auto _ : state) {
        const QByteArray bytes = doc.Save(nullptr);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["objects"] = doc.objects;
    state.counters["MB"] = double(doc.saved.size()) / (1 << 20);
}

void BM_SaveWithoutPreview(benchmark::State& state)
{
    TBenchDocument& doc = MadeOnce(gDocument);
    for (auto _ : state) {
        const QByteArray bytes = doc.Save(&doc.slides);
        benchmark::DoNotOptimize(bytes.constData());
    }
}

void BM_OpenDocument(benchmark::State& state)
{
    TBenchDocument& doc = MadeOnce(gDocument);
    for (auto _ : state) {
        state.PauseTiming();
        auto canvas = std::make_unique<TKRVCanvas>();
        state.ResumeTiming();
        TKRVReader reader(canvas.get());
        QBuffer stream(&doc.saved);
        stream.open(QIODevice::ReadOnly);
        if (!reader.LoadFromStream(stream))
            state.SkipWithError("load failed");
        TZipReader archive;
        archive.Open(&stream);
        for (int i = 0; i < Slides; ++i) {
            const TZipExtract x
                = archive.ExtractImage(i == 0 ? QStringLiteral("shot.png") : QStringLiteral("shot%1.png").arg(i + 1));
            benchmark::DoNotOptimize(x.Data.constData());
        }
        state.PauseTiming(); // freeing the document is not part of opening it
        canvas.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = doc.objects;
}

} // namespace

BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_SaveWithoutPreview)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { gDocument.reset(); });
}

// The repaint figure: one 1920 x 1080 slide with 500 mixed objects (shapes,
// groups, container frames and link areas; a shadow on every second object)
// rendered into a picture by the canvas.
//
//   BM_RenderSlide             repaint with the shadow pictures cached
//   BM_RenderSlideFreshShadows every shadow rendered anew (after an edit)
//   BM_FetchPreviewImageBmp    the whole preview path with a raw encoder
#include "BenchMain.h"
#include "SlideRender.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVGroup.h"
#include "model/KRVLink.h"
#include "model/KRVObject.h"
#include "model/KRVShadowEffect.h"
#include "platform/Canvas.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// No shape kind exists in the model yet: a filled and outlined rectangle or
// ellipse stands in for one.
class TBenchShape : public TKRVGraphicObject {
public:
    explicit TBenchShape(TComponent* owner) : TKRVGraphicObject(owner, QStringLiteral("TKRVShape")) {}
    QString ClassName() const override { return QStringLiteral("TKRVShape"); }

    bool ellipse = false;
    TBrush fill{TBrushKind::Solid, 0xFF3080C0};

    void DrawObject(TCanvas& canvas) override
    {
        TCanvasSaveState state(canvas);
        if (ellipse) {
            canvas.Fill().Assign(fill);
            canvas.FillEllipse(LocalRect(), AbsoluteOpacity());
            canvas.Stroke().Assign(Stroke());
            canvas.DrawEllipse(InflateRect(LocalRect(), -Stroke().Thickness() / 2, -Stroke().Thickness() / 2),
                                AbsoluteOpacity());
        } else {
            DrawFillRect(canvas, &fill, LocalRect());
            DrawStrokeRect(canvas, &Stroke(), InflateRect(LocalRect(), -Stroke().Thickness() / 2,
                                                           -Stroke().Thickness() / 2));
        }
    }
};

// Deterministic pseudo-random numbers, so every run draws the same slide.
struct TLcg {
    uint32_t state = 12345;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() >> 8) / double(1u << 24); }
};

struct TBenchDocument {
    TKRVCanvas canvas;
    TKRVFrame* slide = nullptr;
    int objects = 0;
    TLcg rng;

    void Shadow(TKRVObject* o)
    {
        if (objects++ % 2 == 0) {
            o->SetShadow(true);
            o->ShadowEffect()->SetDistance(4);
            o->ShadowEffect()->SetSoftness(0.3f);
        }
    }
    TBenchShape* AddShape(TFmxObject* parent, double w, double h)
    {
        auto* s = new TBenchShape(&canvas);
        s->SetParent(parent);
        s->SetBounds(float(rng.Uniform(0, 1920 - w)), float(rng.Uniform(0, 1080 - h)), float(w), float(h));
        s->ellipse = rng.Next() % 2 == 0;
        s->fill.SetColor(0xFF000000 | (rng.Next() & 0xFFFFFF));
        s->Stroke().SetKind(TBrushKind::Solid);
        s->Stroke().SetColor(0xFF202020);
        s->Stroke().SetThickness(float(rng.Uniform(1, 4)));
        if (rng.Next() % 4 == 0)
            s->SetRotationAngle(float(rng.Uniform(-30, 30)));
        if (rng.Next() % 5 == 0)
            s->SetOpacity(0.7f);
        Shadow(s);
        return s;
    }

    TBenchDocument()
    {
        canvas.SetSize(1920, 1080);
        slide = new TKRVFrame(&canvas);
        slide->SetBounds(0, 0, 1920, 1080);
        slide->SetIsFrame(true);
        // 320 shapes on the slide.
        for (int i = 0; i < 320; ++i)
            AddShape(slide, rng.Uniform(20, 160), rng.Uniform(20, 120));
        // 40 groups of two shapes (120 objects).
        for (int i = 0; i < 40; ++i) {
            auto* g = new TKRVGroup(&canvas);
            g->SetParent(slide);
            TBenchShape* a = AddShape(g, 80, 60);
            TBenchShape* b = AddShape(g, 60, 40);
            b->SetPosition(a->Position() + QPointF(40, 30));
            g->UpdateSize();
            Shadow(g);
        }
        // 20 container frames (not slides) holding one shape each (40 objects).
        for (int i = 0; i < 20; ++i) {
            auto* f = new TKRVFrame(&canvas);
            f->SetParent(slide);
            f->SetBounds(float(rng.Uniform(0, 1700)), float(rng.Uniform(0, 900)), 200, 150);
            TBenchShape* s = AddShape(f, 100, 80);
            s->SetPosition(QPointF(50, 35));
            Shadow(f);
        }
        // 20 link areas: they draw nothing in renders.
        for (int i = 0; i < 20; ++i) {
            auto* l = new TKRVLink(&canvas);
            l->SetParent(slide);
            l->SetBounds(float(rng.Uniform(0, 1800)), float(rng.Uniform(0, 1000)), 100, 60);
            Shadow(l);
        }
    }
};

// Made once the application object exists and freed before it goes.
std::unique_ptr<TBenchDocument> gDocument;

void BM_RenderSlide(benchmark::State& state)
{
    TBenchDocument& doc = MadeOnce(gDocument);
    RenderFullHdSlide(state, doc.canvas);
    state.counters["objects"] = doc.objects;
}

void BM_RenderSlideFreshShadows(benchmark::State& state)
{
    TBenchDocument& doc = MadeOnce(gDocument);
    for (auto _ : state) {
        state.PauseTiming();
        doc.canvas.UpdateEffects();
        state.ResumeTiming();
        TBitmap picture = doc.canvas.RenderFrameBitmap(0, 1920, 1080, QStringLiteral("slide.png"));
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
}

void BM_FetchPreviewImageBmp(benchmark::State& state)
{
    TBenchDocument& doc = MadeOnce(gDocument);
    (void)doc.canvas.RenderFrameBitmap(0, 1920, 1080);
    for (auto _ : state) {
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        doc.canvas.FetchPreviewImage(0, stream, QStringLiteral("preview.bmp"));
        benchmark::DoNotOptimize(stream.data().constData());
    }
}

} // namespace

BENCHMARK(BM_RenderSlide)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_RenderSlideFreshShadows)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_FetchPreviewImageBmp)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { gDocument.reset(); });
}

// Repaint of a full-HD slide of shapes and lines with gradient fills and
// shadows, and the inner text rectangle of a shape with a complex outline.
#include "BenchMain.h"
#include "SlideRender.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

struct TShapesDocument {
    TKRVCanvas canvas;
    TKRVFrame* slide = nullptr;

    TShapesDocument()
    {
        canvas.SetSize(1920, 1080);
        slide = new TKRVFrame(&canvas);
        slide->SetSize(1920, 1080);
        slide->SetIsFrame(true);
        // The fixed seed gives one build the same slide on every run, so its timings can be
        // compared with each other.
        QRandomGenerator rng(7);
        for (int i = 0; i < 500; ++i) {
            TKRVObject* o;
            // Every third object is a line: i = 2, 5, ... 497 makes 166 lines, which leaves 334
            // shapes.
            if (i % 3 == 2) {
                auto* line = new TKRVLine(&canvas);
                // Successive lines have i % 5 = 2, 0, 3, 1, 4, so all five values from 0 to 4
                // occur equally often, give or take one.
                line->SetLineStyle(TKRVLine::TLineStyle(i % 5));
                line->SetMiddleOffset(float(rng.bounded(60)) - 30);
                line->SetEndCap(TKRVLine::TLineCap::lcArrow);
                line->Stroke().SetKind(TBrushKind::Solid);
                line->Stroke().SetThickness(3);
                o = line;
            } else {
                auto* shape = new TKRVShape(&canvas);
                shape->SetFillType(i % 2 ? TFillType::GradientLinear : TFillType::GradientRadial);
                shape->SetFillColor(0xFF1E83FF);
                shape->SetFillColor2(0xFFF7960E);
                // The product is taken before the remainder: i = 13 gives 481 % 360 = 121 degrees.
                shape->SetFillGradientDirection(i * 37 % 360);
                o = shape;
            }
            o->SetParent(slide);
            // Left plus width can reach 1799 + 179 = 1978 and top plus height 999 + 109 = 1108, so
            // some objects may overhang the slide.
            o->SetBounds(float(rng.bounded(1800)), float(rng.bounded(1000)), 60 + float(rng.bounded(120)),
                         30 + float(rng.bounded(80)));
            o->SetRotationAngle(float(rng.bounded(360)));
            // The same parity picks the fill, so every radial shape has a shadow and no linear one
            // does.
            if (i % 2 == 0)
                o->SetShadow(true);
        }
    }
};

std::unique_ptr<TShapesDocument> gDocument;

void BM_RepaintShapesAndLines(benchmark::State& state)
{
    TShapesDocument& doc = MadeOnce(gDocument);
    RenderFullHdSlide(state, doc.canvas);
}

void BM_InnerTextRectOfAComplexPath(benchmark::State& state)
{
    TKRVCanvas canvas;
    auto* shape = new TKRVShape(&canvas);
    TPathData star;
    const int points = 48;
    for (int k = 0; k < points; ++k) {
        // The radius alternates between 100 and 40 in steps of 7.5 degrees, which makes 24 spikes:
        // k = 0 lands on (200, 100), k = 1 near (139.7, 105.2).
        const double a = 2 * M_PI * k / points, r = k % 2 ? 40 : 100;
        const QPointF p(100 + r * std::cos(a), 100 + r * std::sin(a));
        if (k == 0)
            star.MoveTo(p);
        else
            star.LineTo(p);
    }
    star.ClosePath();
    auto* path = new TPath;
    path->Data().Assign(star);
    shape->SetShape(path);
    shape->SetSize(400, 300);
    // Starts at the height set above, so the first iteration already switches to 301 and changes
    // the size.
    float side = 300;
    for (auto _ : state) {
        // Alternate sizes so every call measures a fresh computation and the
        // one after it the cached answer.
        side = side == 300 ? 301 : 300;
        shape->SetSize(400, side);
        benchmark::DoNotOptimize(shape->InnerTextRect());
        benchmark::DoNotOptimize(shape->InnerTextRect());
    }
}

} // namespace

BENCHMARK(BM_RepaintShapesAndLines)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_InnerTextRectOfAComplexPath)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    // The document is a global, so the callback is what frees it before static destruction.
    return RunBenchmarks(argc, argv, [] { gDocument.reset(); });
}

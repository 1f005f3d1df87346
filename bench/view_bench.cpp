// The document view: the hover hit test over many objects, frames of an
// animated pan and zoom over a full-HD slide at pixel ratios 1 and 2, and
// one snapped move step against many helper points.
#include "BenchMain.h"
#include "editing/Snapping.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "platform/Canvas.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

class TBox : public TKRVGraphicObject {
public:
    explicit TBox(TComponent* owner) : TKRVGraphicObject(owner, QStringLiteral("TKRVShape")) {}
    void DrawObject(TCanvas& c) override
    {
        c.Fill().SetKind(TBrushKind::Solid);
        c.Fill().SetColor(0xFF3366CC);
        c.FillRect(LocalRect(), 0, 0, 0, AbsoluteOpacity());
    }
};

// A view of one 1920 x 1080 slide in slide mode.
std::unique_ptr<TfrmVIEW> MakeView()
{
    auto view = std::make_unique<TfrmVIEW>(1920, 1080, 96);
    view->SetSlippyCanvas(true);
    view->resize(1920, 1080);
    auto* slide = new TKRVFrame(view->CNV());
    slide->SetIsFrame(true);
    slide->SetBounds(0, 0, 1920, 1080);
    view->SetFrameIndex(0);
    view->SetCanvas(1, 0, QPointF(960, 540), 0);
    return view;
}

void BM_HoverHitTest(benchmark::State& state)
{
    auto view = MakeView();
    TKRVObject* slide = view->CNV()->Frames().front();
    const int n = int(state.range(0));
    const int columns = int(std::ceil(std::sqrt(n * 16.0 / 9)));
    for (int i = 0; i < n; ++i) {
        auto* b = new TBox(view->CNV());
        b->SetParent(slide);
        b->SetBounds(float(i % columns) * 1900 / columns, float(i / columns) * 1060 / (n / columns + 1), 12, 12);
        b->SetRotationAngle(float(i % 7) * 10);
    }
    QRandomGenerator rng(3);
    std::vector<QPointF> points;
    for (int i = 0; i < 256; ++i)
        points.emplace_back(rng.bounded(1920), rng.bounded(1080));
    size_t k = 0;
    for (auto _ : state) {
        view->Router().Move(points[k++ % points.size()], Qt::NoButton, Qt::NoModifier);
        benchmark::DoNotOptimize(view->CurrentCursor());
    }
}
BENCHMARK(BM_HoverHitTest)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

QByteArray PictureData()
{
    QImage img(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x, y, (x * y) & 255));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return data;
}

void BM_PanZoomFrame(benchmark::State& state)
{
    auto view = MakeView();
    TKRVObject* slide = view->CNV()->Frames().front();
    QRandomGenerator rng(11);
    const QByteArray picture = PictureData();
    for (int i = 0; i < 300; ++i) {
        TKRVObject* o;
        switch (i % 3) {
        case 0: {
            auto* shape = new TKRVShape(view->CNV());
            shape->SetFillType(TFillType::GradientLinear);
            shape->SetShadow(i % 6 == 0);
            o = shape;
            break;
        }
        case 1: {
            auto* line = new TKRVLine(view->CNV());
            line->Stroke().SetKind(TBrushKind::Solid);
            line->Stroke().SetThickness(3);
            line->SetEndCap(TKRVLine::TLineCap::lcArrow);
            o = line;
            break;
        }
        default: {
            auto* image = new TKRVImage(view->CNV());
            image->LoadFromData(picture, QStringLiteral("p.png"));
            o = image;
            break;
        }
        }
        o->SetParent(slide);
        o->SetBounds(float(rng.bounded(1800)), float(rng.bounded(1000)), 40 + float(rng.bounded(160)),
                     30 + float(rng.bounded(100)));
        o->SetRotationAngle(float(rng.bounded(40)) - 20);
    }
    const double ratio = double(state.range(0));
    QImage frame(int(1920 * ratio), int(1080 * ratio), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // One frame of a 0.3 s move: zoom and centre between two views.
        const double t = (step++ % 18) / 17.0;
        view->SetCanvas(float(1 + 0.5 * t), 0, QPointF(960 - 200 * t, 540 - 100 * t), 0);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        view->RenderView(p);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PanZoomFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SnappedMoveStep(benchmark::State& state)
{
    QRandomGenerator rng(5);
    std::vector<QPointF> helpers;
    for (int i = 0; i < 2000; ++i)
        helpers.emplace_back(rng.bounded(1920), rng.bounded(1080));
    TMoveSnapInput in;
    in.MovePosStart = QPointF(500, 500);
    in.Frame = QRectF(480, 470, 120, 80);
    in.Angle = 12;
    in.Zoom = 1;
    in.Options = 7;
    in.GridSize = 20;
    in.HelperPoints = &helpers;
    in.OnSlide = true;
    in.SlideRect = QRectF(0, 0, 1920, 1080);
    int k = 0;
    for (auto _ : state) {
        in.Point = QPointF(500 + (k % 40), 500 + (k % 30));
        ++k;
        benchmark::DoNotOptimize(SnapMovingSelection(in));
    }
}
BENCHMARK(BM_SnappedMoveStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}

// The document view: the hover hit test over many objects, frames of an
// animated pan and zoom over a full-HD slide at pixel ratios 1 and 2, warm
// repaints and pans of the 500-object peer slide (from the view's pictures
// and drawn directly, with the pictures' peak memory), and one snapped move
// step against many helper points.
#include "BenchMain.h"
#include "PeerSlide.h"
#include "editing/Snapping.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "platform/Canvas.h"
#include "platform/PictureCache.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QResizeEvent>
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
    // A hidden widget gets its resize event only when shown: lay the view
    // out now, so its area and control tree are 1920 x 1080 from the start.
    QResizeEvent resized(view->size(), QSize());
    QApplication::sendEvent(view.get(), &resized);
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
        // Made on the slide, not the document: the document would give each
        // a unique name, which takes minutes for 10,000 objects.
        auto* b = new TBox(slide);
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
BENCHMARK(BM_HoverHitTest)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
    {
        // The view as it was shown before the zoom began: every picture made.
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        view->RenderView(p);
    }
    int step = 0;
    quint64 made = 0;
    for (auto _ : state) {
        // One frame of a 0.3 s move: zoom and centre between two views.
        const double t = (step++ % 18) / 17.0;
        view->SetCanvas(float(1 + 0.5 * t), 0, QPointF(960 - 200 * t, 540 - 100 * t), 0);
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(ratio, ratio);
        const quint64 before = view->PictureCache().PicturesMade();
        view->RenderView(p);
        made += view->PictureCache().PicturesMade() - before;
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Pictures made per frame: the moving zoom draws the kept ones scaled.
    state.counters["made_per_frame"] = double(made) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PanZoomFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// --- the peer slide in a view: warm repaints and pans ---------------------------

// The 500-object peer slide (PeerSlide.h) in a full-HD view at zoom 1.
struct TPeerView {
    std::unique_ptr<TfrmVIEW> view = MakeView();
    bool ok = false;
    TPeerView()
    {
        auto* slide = dynamic_cast<TKRVFrame*>(view->CNV()->Frames().front());
        const QString svg = PeerSlide::WriteSvg(500, QDir::tempPath());
        ok = slide && !svg.isEmpty() && PeerSlide::Build(*view->CNV(), slide, svg);
        view->PictureCache().SetInterim(false);
    }
};
std::unique_ptr<TPeerView> gPeer;

// One paint of the view's area as its paint event does it: from the view's
// pictures (cached) or with the control tree drawn directly.
void PaintArea(TfrmVIEW& view, QImage& frame, double ratio, bool cached)
{
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(ratio, ratio);
    if (cached) {
        view.RenderView(p);
    } else {
        p.fillRect(QRectF(0, 0, 1920, 1080), QColor(0xF3, 0xF3, 0xF3));
        TCanvas canvas(&p);
        view.View()->PaintTree(canvas);
    }
}

// The peer view at zoom 1 with its pictures settled and one frame painted;
// args: pixel ratio, cached (1) or drawn directly (0). Null when the slide
// could not be made.
TPeerView* StartPeerFrames(benchmark::State& state, QImage& frame)
{
    TPeerView& peer = MadeOnce(gPeer);
    if (!peer.ok) {
        state.SkipWithError("the peer slide could not be made (python3?)");
        return nullptr;
    }
    const double ratio = double(state.range(0));
    peer.view->SetCanvas(1, 0, QPointF(960, 540), 0);
    peer.view->PictureCache().SetInterim(false);
    frame = QImage(int(1920 * ratio), int(1080 * ratio), QImage::Format_ARGB32_Premultiplied);
    PaintArea(*peer.view, frame, ratio, state.range(1) != 0);
    return &peer;
}

// The peer benchmarks' cases: device pixel ratio 1 and 2, drawn directly and
// through the view's kept pictures; medians of five repetitions.
void PeerFrameArgs(benchmark::internal::Benchmark* b)
{
    b->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

void BM_PeerWarmRepaint(benchmark::State& state)
{
    QImage frame;
    TPeerView* peer = StartPeerFrames(state, frame);
    if (!peer)
        return;
    const double ratio = double(state.range(0));
    const bool cached = state.range(1) != 0;
    PaintArea(*peer->view, frame, ratio, cached);
    for (auto _ : state)
        PaintArea(*peer->view, frame, ratio, cached);
    state.counters["cache_MB"] = double(peer->view->PictureCache().PeakBytes()) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = PeerSlide::PeakMemoryMB();
}
BENCHMARK(BM_PeerWarmRepaint)->Apply(PeerFrameArgs);

// A pan by three pixels per frame, back and forth, then the paint of the
// whole area (what a paint event costs without the view's scrolling).
void BM_PeerPan(benchmark::State& state)
{
    QImage frame;
    TPeerView* peer = StartPeerFrames(state, frame);
    if (!peer)
        return;
    const double ratio = double(state.range(0));
    const bool cached = state.range(1) != 0;
    int step = 0;
    for (auto _ : state) {
        const double dx = (step++ / 20) % 2 ? -3 : 3;
        peer->view->SetCenter(peer->view->GetCenter() + QPointF(dx, 0), 0);
        PaintArea(*peer->view, frame, ratio, cached);
    }
    state.counters["cache_MB"] = double(peer->view->PictureCache().PeakBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PeerPan)->Apply(PeerFrameArgs);

// The same pan on the shown view, through its paint events: the area
// scrolls what it shows and paints only the new strip (the screen's ratio).
void BM_PeerPanScrolled(benchmark::State& state)
{
    TPeerView& peer = MadeOnce(gPeer);
    if (!peer.ok) {
        state.SkipWithError("the peer slide could not be made (python3?)");
        return;
    }
    peer.view->SetCanvas(1, 0, QPointF(960, 540), 0);
    peer.view->PictureCache().SetInterim(false);
    peer.view->show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const double dx = (step++ / 20) % 2 ? -3 : 3;
        peer.view->SetCenter(peer.view->GetCenter() + QPointF(dx, 0), 0);
        QApplication::processEvents();
    }
    peer.view->hide();
}
BENCHMARK(BM_PeerPanScrolled)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
    return RunBenchmarks<QApplication>(argc, argv, [] { gPeer.reset(); });
}

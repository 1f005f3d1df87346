// The quick formats of the object format panel: loading the panel for a
// shape of a 200-point outline and painting every tile at a 300-pixel wide
// gallery (goal: under 16 ms, one frame), and rebuilding the theme list
// and the gallery with 20 custom themes, shadow previews included. Run with
// --benchmark_repetitions and read the medians.
#include "BenchMain.h"
#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVShape.h"
#include "model/ShapeControls.h"
#include "panels/objectformat/ObjectFormatPanel.h"
#include "panels/themes/QuickFormats.h"
#include "platform/PathData.h"
#include "shell/Userdata.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

// A view with one selected shape and a laid-out format panel, built anew for each benchmark call.
// The panel gets the address of settings, so settings must outlive it.
struct TBenchQuickFormats {
    TBenchQuickFormats()
    {
        view = std::make_unique<TfrmVIEW>(1920, 1080, 96);
        view->resize(1280, 720);
        auto* slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1920, 1080);
        // A star-like outline of 200 points.
        auto* path = new TPath();
        TPathData data;
        // Even points lie at radius 100 and odd ones at 50 around (100, 100): point 0 is (200,
        // 100), point 1 about (150, 101.6), point 100 (0, 100). The outline spans 0 to 200 both
        // ways, matching the 200 x 200 bounds set below.
        for (int i = 0; i < 200; ++i) {
            const double a = i * 2 * M_PI / 200, r = i % 2 ? 50 : 100;
            const QPointF p(100 + r * std::cos(a), 100 + r * std::sin(a));
            if (i == 0)
                data.MoveTo(p);
            else
                data.LineTo(p);
        }
        data.ClosePath();
        path->Data().Assign(data);
        shape = new TKRVShape(view->CNV());
        shape->AddShape(path);
        shape->SetParent(slide);
        shape->SetBounds(100, 100, 200, 200);
        // Each entry is five signed 32-bit numbers and differs from the others: i = 0 gives
        // "-1,0,0,0,-16777216", i = 1 gives "-2,-1000,-70000,-3000000,-16777215". They are added
        // before the panel is constructed, so it finds them whenever it reads the settings.
        for (int i = 0; i < 20; ++i)
            settings.CLR() << QStringLiteral("%1,%2,%3,%4,%5").arg(-1 - i).arg(-1000 * i).arg(-70000 * i).arg(-3000000 * i).arg(-16777216 + i);
        TPanelContext context;
        context.settings = &settings;
        panel = std::make_unique<TfrmFormatObject>(context);
        panel->Widget()->resize(300, 900);
        panel->Widget()->show();
        panel->QuickFormats()->Gallery()->resize(300, 400);
        // Lays the gallery out at its new width at once, because the tile benchmark reads
        // ItemWidth without running the event loop first.
        panel->QuickFormats()->RelayoutNow();
        auto* sel = static_cast<TKRVSelection*>(view->Selector());
        // Clearing first makes the star the only selected object when Init later receives the
        // view.
        sel->ClearSelection(true);
        sel->AddOrRemoveObject(shape, false);
    }
    // The panel goes before the view it was initialised with, and FreeReleased runs last, when
    // both have been torn down.
    ~TBenchQuickFormats()
    {
        panel.reset();
        view.reset();
        TFmxObject::FreeReleased();
    }
    TUserdata settings;
    std::unique_ptr<TfrmVIEW> view;
    TKRVShape* shape = nullptr;
    std::unique_ptr<TfrmFormatObject> panel;
};

void BM_InitAndPaintTiles(benchmark::State& state)
{
    TBenchQuickFormats b;
    TQuickFormats* q = b.panel->QuickFormats();
    const int side = q->Gallery()->ItemWidth();
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        b.panel->Init(b.view.get());
        QPainter painter(&canvas);
        // One iteration is a full Init plus every tile. All tiles are painted over each other on a
        // canvas of a single tile's size, so no gallery scrolling or clipping enters the figure.
        for (int k = 0; k < q->TileCount(); ++k)
            QuickformatItemPaint(painter, *q->Tile(k), QRect(0, 0, side, side), q->TileShape());
    }
    state.counters["tiles"] = double(q->TileCount());
}
BENCHMARK(BM_InitAndPaintTiles)->Unit(benchmark::kMillisecond);


void BM_BuildPaletteList(benchmark::State& state)
{
    TBenchQuickFormats b;
    TQuickFormats* q = b.panel->QuickFormats();
    for (auto _ : state)
        q->BuildPaletteList();
    // Read after many rebuilds, the count also shows whether each rebuild replaced the rows: if
    // they were appended, it would grow with the number of iterations.
    state.counters["themes"] = double(q->ThemeList()->count());
}
BENCHMARK(BM_BuildPaletteList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Both benchmarks keep their setup in a local variable, so its widgets are destroyed before
    // the application without a cleanup callback.
    return RunBenchmarks<QApplication>(argc, argv);
}

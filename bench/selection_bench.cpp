// The selection layer: selecting all of 2,000 objects in one update bracket
// (one sort, one display), displaying a selection of 1,000 objects, and one
// resize step of 500 selected objects. Run with --benchmark_repetitions and
// read the medians.
#include "BenchMain.h"
#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "platform/Canvas.h"

#include <QApplication>
#include <benchmark/benchmark.h>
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

// A view with the full selection layer over one slide holding n boxes.
struct TBenchView {
    explicit TBenchView(int n)
    {
        auto saved = TfrmVIEW::SelectionFactory();
        TfrmVIEW::SelectionFactory() = [](TKRVCanvas* c) -> TViewSelection* { return new TKRVSelection(c); };
        view = std::make_unique<TfrmVIEW>(1920, 1080, 96);
        TfrmVIEW::SelectionFactory() = saved;
        view->resize(1280, 720);
        auto* slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1920, 1080);
        for (int i = 0; i < n; ++i) {
            auto* b = new TBox(view->CNV());
            b->SetParent(slide);
            b->SetBounds(float(i % 50) * 38, float(i / 50) * 20, 30, 15);
            b->SetRotationAngle(float(i % 5) * 10);
            boxes.push_back(b);
        }
        sel = static_cast<TKRVSelection*>(view->Selector());
    }
    void SelectAll()
    {
        sel->BeginUpdate();
        sel->ClearSelection(true);
        // In reverse: the sort has work to do.
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
            sel->AddOrRemoveObject(*it, false);
        sel->EndUpdate();
    }
    std::unique_ptr<TfrmVIEW> view;
    std::vector<TKRVObject*> boxes;
    TKRVSelection* sel = nullptr;
};

void BM_SelectAll(benchmark::State& state)
{
    TBenchView v(int(state.range(0)));
    for (auto _ : state)
        v.SelectAll();
    state.counters["objects"] = double(v.sel->ObjectCount());
}
BENCHMARK(BM_SelectAll)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DisplaySelection(benchmark::State& state)
{
    TBenchView v(int(state.range(0)));
    v.SelectAll();
    for (auto _ : state)
        v.sel->DisplaySelection(TKRVSelectionChangedScope::selMoved, true);
}
BENCHMARK(BM_DisplaySelection)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ResizeStep(benchmark::State& state)
{
    TBenchView v(int(state.range(0)));
    v.SelectAll();
    const QRectF frame = v.sel->BoundsRect();
    bool grow = true;
    for (auto _ : state) {
        // Alternating steps keep the sizes from running away.
        const QRectF r = v.sel->BoundsRect();
        const double k = grow ? 1.01 : 1 / 1.01;
        benchmark::DoNotOptimize(
            v.sel->ResizeSelection(QRectF(r.topLeft(), QSizeF(r.width() * k, r.height() * k)), hpBottomRight));
        grow = !grow;
    }
    state.counters["frame width"] = frame.width();
}
BENCHMARK(BM_ResizeStep)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}

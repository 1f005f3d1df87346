// The animation panel: rebuilding the list (collect, sort, one model reset)
// for 1,000 objects carrying 500 mouse-over and click items, showing 200
// selected rows in the settings area, and adding two kinds to 50 elements.
// Run with --benchmark_repetitions and read the medians.
#include "BenchMain.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVShape.h"
#include "panels/animation/AnimationCommands.h"
#include "panels/animation/AnimationPanel.h"
#include "platform/FmxObject.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Shared by the three benchmarks, so what one of them changes is there for the next. The pointers
// in shapes refer to objects made on the view's canvas and are of use only while the view lives.
struct TBenchDocument {
    std::unique_ptr<TfrmVIEW> view = std::make_unique<TfrmVIEW>(1920, 1080, 96);
    std::unique_ptr<TfrmFormatAni> panel = std::make_unique<TfrmFormatAni>();
    std::vector<TKRVShape*> shapes;
    TBenchDocument()
    {
        auto* slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1920, 1080);
        for (int i = 0; i < 1000; ++i) {
            auto* s = new TKRVShape(view->CNV());
            s->SetParent(slide);
            // A grid of 50 columns and 20 rows without overlaps; shape 999 lies at (1862, 380),
            // still on the slide.
            s->SetBounds(float(i % 50) * 38, float(i / 50) * 20, 30, 15);
            shapes.push_back(s);
        }
        const TAnimationKind kinds[] = {TAnimationKind::MoveBy, TAnimationKind::Opacity, TAnimationKind::FillColor,
                                        TAnimationKind::ScaleBy, TAnimationKind::Show};
        // The remainders by 3, 4, 5 and 7 mix scope, trigger, kind and delay. Item 6 is a click
        // item of kind Opacity, triggered by shape 6, with a delay of 0.6, and sits on shape 12.
        // Only shapes with an even index get an item, one each.
        for (int i = 0; i < 500; ++i) {
            auto* item = new TKRVAnimationItem;
            item->Scope = i % 3 == 0 ? TAnimationScope::Click : TAnimationScope::Hover;
            item->Kind = kinds[i % 5];
            item->Trigger = i % 4 == 0 ? QStringLiteral("*") : (i % 4 == 1 ? QString() : shapes[size_t(i % 37)]->Name());
            item->Delay = float(i % 7) * 0.1f;
            item->Duration = 0.3f;
            shapes[size_t(i * 2)]->AddAnimationItem(item);
        }
        panel->resize(320, 900);
    }
    // Members would be destroyed only after this body, too late for FreeReleased to follow them,
    // so both are reset by hand. The panel goes first because Init gave it the view.
    ~TBenchDocument()
    {
        panel.reset();
        view.reset();
        TFmxObject::FreeReleased();
    }
};
std::unique_ptr<TBenchDocument> gDocument;

void BM_AnimationPanelInit(benchmark::State& state)
{
    TBenchDocument& d = MadeOnce(gDocument);
    for (auto _ : state)
        d.panel->Init(d.view.get(), false);
}
BENCHMARK(BM_AnimationPanelInit)->Unit(benchmark::kMillisecond);

void BM_DisplaySelectedAnimations200(benchmark::State& state)
{
    TBenchDocument& d = MadeOnce(gDocument);
    // Fills the list here as well, since this benchmark may be run alone through a filter.
    d.panel->Init(d.view.get(), false);
    std::vector<int> rows;
    // Collects up to 200 rows that hold an item; header rows are passed over.
    for (int i = 0; i < d.panel->Model()->rowCount() && rows.size() < 200; ++i)
        if (!d.panel->Model()->Row(i)->header)
            rows.push_back(i);
    d.panel->SelectRows(rows);
    for (auto _ : state)
        d.panel->DisplaySelectedAnimations(false);
}
BENCHMARK(BM_DisplaySelectedAnimations200)->Unit(benchmark::kMillisecond);

void BM_AddTwoKindsTo50Elements(benchmark::State& state)
{
    TBenchDocument& d = MadeOnce(gDocument);
    // Shapes 1 to 50; the end of the range is exclusive.
    std::vector<TKRVObject*> elements(d.shapes.begin() + 1, d.shapes.begin() + 51);
    for (auto _ : state) {
        AddAnimations(*d.view, {elements, {apRotation, apText}, TAnimationScope::Click, QStringLiteral("*")});
        // Clearing is not timed. It keeps the stacks from growing with each pass, which would make
        // later passes work on more items than earlier ones.
        state.PauseTiming();
        for (TKRVObject* e : elements)
            e->ClearAnimationStack(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddTwoKindsTo50Elements)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] { gDocument.reset(); });
}

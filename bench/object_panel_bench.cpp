// The object format panel: loading it for 1,000 selected objects of mixed
// kinds and for one of them, loading its text section over 1,000 selected
// texts (goal: under 16 ms, one frame), and one opacity step over 200
// selected shapes (before-record, change, after-record, redisplay). Run with
// --benchmark_repetitions and read the medians.
#include "BenchMain.h"
#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVLine.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "model/ShapeControls.h"
#include "panels/objectformat/ObjectFormatPanel.h"
#include "panels/objectformat/TextFormatControls.h"

#include <QApplication>
#include <QSlider>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A view with the full selection layer and undo log over one slide; kind 0
// mixes shapes, lines and texts, 1 holds texts, 2 shapes.
struct TBenchPanel {
    TBenchPanel(int n, int kind)
    {
        view = std::make_unique<TfrmVIEW>(1920, 1080, 96);
        view->resize(1280, 720);
        auto* slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1920, 1080);
        for (int i = 0; i < n; ++i) {
            const int k = kind == 0 ? i % 3 : kind == 1 ? 2 : 0;
            TKRVObject* o = nullptr;
            if (k == 0) {
                auto* s = new TKRVShape(view->CNV());
                s->AddShape(new TRectangle());
                o = s;
            } else if (k == 1) {
                o = new TKRVLine(view->CNV());
            } else {
                auto* t = new TKRVText(view->CNV());
                t->SetIsHTML(true);
                t->SetHTML(QStringLiteral("<body><p style=\"font-size:%1px\">text %2</p></body>").arg(12 + i % 3).arg(i));
                o = t;
            }
            o->SetParent(slide);
            o->SetBounds(float(i % 50) * 38, float(i / 50) * 20, 30, 15);
            objects.push_back(o);
        }
        sel = static_cast<TKRVSelection*>(view->Selector());
        panel = std::make_unique<TfrmFormatObject>(TPanelContext());
        panel->Widget()->resize(260, 900);
    }
    void Select(size_t count)
    {
        sel->BeginUpdate();
        sel->ClearSelection(true);
        for (size_t i = 0; i < count && i < objects.size(); ++i)
            sel->AddOrRemoveObject(objects[i], false);
        sel->EndUpdate();
    }
    ~TBenchPanel()
    {
        panel.reset();
        view.reset();
        TFmxObject::FreeReleased();
    }
    std::unique_ptr<TfrmVIEW> view;
    std::vector<TKRVObject*> objects;
    TKRVSelection* sel = nullptr;
    std::unique_ptr<TfrmFormatObject> panel;
};

void BM_InitMixed(benchmark::State& state)
{
    TBenchPanel b(1000, 0);
    b.Select(size_t(state.range(0)));
    for (auto _ : state)
        b.panel->Init(b.view.get());
    state.counters["selected"] = double(b.sel->ObjectCount());
}
BENCHMARK(BM_InitMixed)->Arg(1000)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InitText(benchmark::State& state)
{
    TBenchPanel b(1000, 1);
    b.Select(1000);
    b.panel->Init(b.view.get());
    for (auto _ : state)
        b.panel->Text()->InitText();
}
BENCHMARK(BM_InitText)->Unit(benchmark::kMillisecond);

void BM_OpacityTick(benchmark::State& state)
{
    TBenchPanel b(200, 2);
    b.Select(200);
    b.panel->Init(b.view.get());
    int value = 50;
    for (auto _ : state) {
        // One control: the ticks merge into one step, as in a drag.
        value = value == 50 ? 51 : 50;
        b.panel->tbOpacity->setValue(value);
    }
}
BENCHMARK(BM_OpacityTick)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv);
}

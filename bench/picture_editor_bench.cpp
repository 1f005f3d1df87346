// One step of the picture editor on a 3000 x 2000 picture with three
// effects (a blur, a pixelation and a magnifier), the picture decoded once
// for the edit: a selected region moves by a pixel and the effects are
// rendered again; the second figure also paints the view.
//
//   BM_MoveRegion           move and render (goal below 100 ms)
//   BM_MoveRegionAndPaint   the same and one paint of the view
#include "editing/KRVImageEditor.h"
#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"

#include "BenchMain.h"
#include "BenchPictures.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <memory>

namespace {

struct TEditorBench {
    std::unique_ptr<TfrmVIEW> view;
    TKRVImageEditor* editor = nullptr;

    TEditorBench()
    {
        auto saved = TfrmVIEW::SelectionFactory();
        TfrmVIEW::SelectionFactory() = [](TKRVCanvas* c) -> TViewSelection* { return new TKRVSelection(c); };
        view = std::make_unique<TfrmVIEW>(1920, 1080, 96);
        TfrmVIEW::SelectionFactory() = saved;
        view->resize(1280, 800);
        auto* slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1920, 1080);
        auto* image = new TKRVImage(view->CNV());
        image->SetParent(slide);
        if (!image->LoadFromData(StripedPicturePng(3000, 2000), QStringLiteral("screenshot.png")))
            throw std::runtime_error("picture not loaded");
        image->SetBounds(100, 100, 1500, 1000);
        using Kind = TKRVImageEffect::TEffectKind;
        image->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(Kind::Blur, RectLTRB(200, 200, 1000, 700), 30));
        image->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(Kind::Pixelate, RectLTRB(1400, 300, 2200, 900), 12));
        image->ImageEffects().push_back(std::make_unique<TKRVImageEffect>(Kind::Magnify, RectLTRB(600, 1000, 1400, 1600), 10));
        image->RebuildBitmap();
        view->show();
        view->SetCanvas(0.5f, 0, QPointF(960, 540), 0);
        view->SetFrameIndex(0);
        auto* sel = static_cast<TKRVSelection*>(view->Selector());
        sel->AddOrRemoveObject(image, false);
        sel->StartEdit(0, 0);
        editor = dynamic_cast<TKRVImageEditor*>(sel->Editor());
        if (!editor)
            throw std::runtime_error("no picture editor");
        editor->SetImageEditMode(TImageEditMode::Effect);
        editor->SelectEffectAtPos(QPointF(300, 300));
    }
};

std::unique_ptr<TEditorBench> gBench;

void BM_MoveRegion(benchmark::State& state)
{
    TKRVImageEditor& editor = *MadeOnce(gBench).editor;
    int step = 1;
    for (auto _ : state) {
        editor.MoveSelection(step, 0);
        step = -step;
        benchmark::DoNotOptimize(editor.EditBitmap().Image().constBits());
    }
}

void BM_MoveRegionAndPaint(benchmark::State& state)
{
    TEditorBench& bench = MadeOnce(gBench);
    QImage target(bench.view->ViewArea()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 1;
    for (auto _ : state) {
        bench.editor->MoveSelection(step, 0);
        step = -step;
        QPainter painter(&target);
        bench.view->RenderView(painter);
    }
}

} // namespace

BENCHMARK(BM_MoveRegion)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_MoveRegionAndPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] { gBench.reset(); });
}

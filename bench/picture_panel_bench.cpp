// The picture panel's effect controls on a 4000 x 3000 picture (12
// megapixels) with a blur and two other effects, edited in place:
//
//   BM_IntensityTick     one intensity tick up to the repainted editor
//                        (goal below 100 ms)
//   BM_TwentyTicks       twenty ticks in one turn of the event loop: the
//                        values are stored twenty times, the picture is
//                        rendered once
//   BM_InitEffects50     the effect list loaded from 50 effects
#include "editing/KRVImageEditor.h"
#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "panels/picture/PictureFormatPanel.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "BenchMain.h"
#include "BenchPictures.h"

#include <QApplication>
#include <QBuffer>
#include <QListWidget>
#include <QSlider>
#include <QToolButton>
#include <memory>
#include <stdexcept>

namespace {
using Kind = TKRVImageEffect::TEffectKind;

// Holds one complete setup: a view with a picture under edit and the format panel attached to it.
// The panel is given the addresses of settings, services and host, so these are declared before it
// and outlive it.
struct TPanelBench {
    TUserdata settings;
    TShellServices services;
    QWidget host;
    std::unique_ptr<TfrmVIEW> view;
    std::unique_ptr<TFrmFormatImage> panel;
    TKRVImage* image = nullptr;
    TKRVImageEditor* editor = nullptr;

    // The effect count picks the scene: up to 3 builds the large picture with three fixed effects,
    // whatever the exact number, and more than 3 builds a small picture with that many generated
    // ones.
    explicit TPanelBench(int effects)
    {
        view = std::make_unique<TfrmVIEW>(1920, 1080, 96);
        view->resize(1280, 800);
        auto* slide = new TKRVFrame(view->CNV());
        slide->SetIsFrame(true);
        slide->SetBounds(0, 0, 1920, 1080);
        image = new TKRVImage(view->CNV());
        image->SetParent(slide);
        const QSize size = effects > 3 ? QSize(800, 600) : QSize(4000, 3000);
        if (!image->LoadFromData(StripedPicturePng(size.width(), size.height()), QStringLiteral("screenshot.png")))
            throw std::runtime_error("picture not loaded");
        // Evaluated left to right in integers, both sizes give a height of 1200: 1200 * 3000 /
        // 4000 = 900, * 4 / 3 = 1200, and likewise for 800 x 600. The 4:3 picture is therefore not
        // distorted.
        image->SetBounds(100, 100, 1600, 1200 * size.height() / size.width() * 4 / 3);
        auto& list = image->ImageEffects();
        if (effects <= 3) {
            // These rectangles reach x 2800 and y 2600, beyond the 1600 x 1200 bounds on the slide
            // but inside the 4000 x 3000 picture, so they must be changed along with the picture
            // size.
            list.push_back(std::make_unique<TKRVImageEffect>(Kind::Blur, RectLTRB(200, 200, 1400, 1000), 20));
            list.push_back(std::make_unique<TKRVImageEffect>(Kind::Pixelate, RectLTRB(1800, 300, 2800, 1100), 12));
            list.push_back(std::make_unique<TKRVImageEffect>(Kind::Sepia, RectLTRB(600, 1500, 2200, 2600), 50));
        } else {
            // Kinds cycle through the values 2 to 12: i = 0 gives 2, i = 10 gives 12, i = 11 gives
            // 2 again. For 50 effects the last rectangle ends at (530, 275), still inside 800 x
            // 600.
            for (int i = 0; i < effects; ++i)
                list.push_back(std::make_unique<TKRVImageEffect>(Kind(2 + i % 11), RectLTRB(i * 10, i * 5, i * 10 + 40, i * 5 + 30), 10));
        }
        // The effects were pushed straight into the list, so the bitmap is rebuilt explicitly
        // afterwards.
        image->RebuildBitmap();
        view->show();
        view->SetCanvas(0.5f, 0, QPointF(960, 540), 0);
        view->SetFrameIndex(0);
        TPanelContext context;
        context.settings = &settings;
        context.services = &services;
        panel = std::make_unique<TFrmFormatImage>(context, &host);
        auto* sel = static_cast<TKRVSelection*>(view->Selector());
        sel->AddOrRemoveObject(image, false);
        // The image has to be in the selection before editing starts, and the picture editor
        // exists only from here on; the cast below stops the setup if another editor came up.
        sel->StartEdit(0, 0);
        editor = dynamic_cast<TKRVImageEditor*>(sel->Editor());
        if (!editor)
            throw std::runtime_error("no picture editor");
        panel->Init(view.get());
        panel->ModeButton(TFrmFormatImage::PageEffect)->click();
        panel->EffectList()->item(0)->setSelected(true);
    }
    ~TPanelBench()
    {
        panel.reset();
        view.reset();
    }
};

// Widgets need a living QApplication, so these stay empty until a benchmark asks for them and are
// emptied by the callback in main. Left to static destruction, they would go only after main has
// returned.
std::unique_ptr<TPanelBench> gThree;
std::unique_ptr<TPanelBench> gFifty;

// Both tick benchmarks and all their repetitions share this setup, so the slider value left by one
// run is the starting point of the next.
TPanelBench& Three()
{
    if (!gThree)
        gThree = std::make_unique<TPanelBench>(3);
    return *gThree;
}

void BM_IntensityTick(benchmark::State& state)
{
    TPanelBench& b = Three();
    QSlider* bar = b.panel->IntensityBar();
    int v = 10;
    for (auto _ : state) {
        // QSlider signals only real changes, so the value must differ on every pass. It goes 11,
        // 10, 11 and so on; ten iterations end on 10, which makes the first 11 of the next
        // repetition a change too.
        v = v == 10 ? 11 : 10;
        bar->setValue(v);
        QApplication::processEvents();
        b.view->repaint();
    }
}
BENCHMARK(BM_IntensityTick)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly();

void BM_TwentyTicks(benchmark::State& state)
{
    TPanelBench& b = Three();
    QSlider* bar = b.panel->IntensityBar();
    for (auto _ : state) {
        // Sends 11 to 30 without returning to the event loop, so work queued by the ticks waits
        // for processEvents. The next iteration drops from 30 to 11, again a change.
        for (int i = 1; i <= 20; ++i)
            bar->setValue(10 + i);
        QApplication::processEvents();
        b.view->repaint();
    }
}
BENCHMARK(BM_TwentyTicks)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly();

void BM_InitEffects50(benchmark::State& state)
{
    if (!gFifty)
        gFifty = std::make_unique<TPanelBench>(50);
    TPanelBench& b = *gFifty;
    // No events are processed here, so the time covers only what Refresh does before it returns.
    for (auto _ : state)
        b.panel->Refresh();
}
BENCHMARK(BM_InitEffects50)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] {
        gThree.reset();
        gFifty.reset();
    });
}

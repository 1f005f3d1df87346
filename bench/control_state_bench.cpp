// The main window's refresh: UpdateControls with scope 0 (what every move
// step and drawing change runs) on a document of 1,000 shapes with one
// selected. Run with --benchmark_repetitions and read the median.
#include "BenchMain.h"

#include "shell/ControlState.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The window is declared after the folder, settings and services, so it is destroyed before them.
// The view pointer is only borrowed from the window.
struct TBenchWindow {
    QTemporaryDir dir;
    TUserdata settings;
    TShellServices services;
    std::unique_ptr<TfrmMAIN> window;
    TfrmVIEW* view = nullptr;

    TBenchWindow()
    {
        // Must come before the window is built, so that the run works with a file in the temporary
        // folder and not with the user's own.
        settings.SetConfigFile(dir.filePath(QStringLiteral("Pictova.ini")));
        window = std::make_unique<TfrmMAIN>(settings, services, QStringList());
        window->resize(1280, 800);
        window->show();
        window->Actions()["actNew"]->trigger();
        view = window->CurrentView();
        // Relies on actNew having made a document with at least one slide; front() on an empty
        // list is undefined.
        TKRVObject* slide = view->CNV()->Frames().front();
        TKRVObject* first = nullptr;
        for (int i = 0; i < 1000; ++i) {
            auto* shape = new TKRVShape(view->CNV());
            shape->SetParent(slide);
            // Forty columns and 25 rows at a pitch of 20 with shapes of 16, so neighbours stay 4
            // apart; shape 999 lies at (780, 480).
            shape->SetBounds(float(i % 40) * 20, float(i / 40) * 20, 16, 16);
            if (!first)
                first = shape;
        }
        // Only the first shape is selected. The change flag is reset last, after the steps that
        // build the document.
        view->Selector()->AddOrRemoveObject(first, false);
        view->Selector()->DisplaySelection(TKRVSelectionChangedScope::selChanged, true);
        view->SetAnyChanges(false);
    }
};

std::unique_ptr<TBenchWindow> bench;

void BM_UpdateControlsScope0(benchmark::State& state)
{
    TBenchWindow& b = MadeOnce(bench);
    for (auto _ : state)
        b.window->UpdateControls(0);
    // Read from the slide itself after the timed loop, so the report shows how many objects it
    // really held.
    state.counters["objects"] = double(b.view->CNV()->Frames().front()->Controls().size());
}
BENCHMARK(BM_UpdateControlsScope0)->Unit(benchmark::kMicrosecond);

void BM_UpdateControlsScope1(benchmark::State& state)
{
    // The same window and selection as for scope 0, so the two figures differ only by the scope
    // passed.
    TBenchWindow& b = MadeOnce(bench);
    for (auto _ : state)
        b.window->UpdateControls(1);
}
BENCHMARK(BM_UpdateControlsScope1)->Unit(benchmark::kMicrosecond);

} // namespace

// If an argument is not recognized, RunBenchmarks returns before this function is called; no
// window has been made by then.
int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv, [] { bench.reset(); }); }

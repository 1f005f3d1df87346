// The find window on 1,000 elements: Init (rows for every element, the
// selected ones marked) and the rebuild the main window runs after a move
// notification, with the visible rows painted; the position dialog's Init
// over 1,000 selected elements. Run with --benchmark_repetitions and read
// the median.
#include "BenchMain.h"

#include "panels/find/FindWindow.h"
#include "panels/find/PositionDialog.h"

#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/UserPrompts.h"
#include "shell/Userdata.h"

#include "editing/View.h"
#include "editing/ViewSelection.h"
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Message boxes would wait for a click and stall the run, so these overrides return at once and
// every question is answered with no.
class TSilentPrompts : public UserPrompts {
public:
    void Inform(QWidget*, const QString&) override {}
    void Error(QWidget*, const QString&) override {}
    bool Confirm(QWidget*, const QString&) override { return false; }
};

// Members are destroyed in reverse order: the window goes before the settings, services and
// prompts it was set up with, and the temporary directory goes last.
struct TBenchWindow {
    QTemporaryDir dir;
    TUserdata settings;
    TShellServices services;
    TSilentPrompts prompts;
    std::unique_ptr<TfrmMAIN> window;
    TfrmVIEW* view = nullptr;
    std::vector<TKRVObject*> shapes;
    TFrmFind* find = nullptr;

    TBenchWindow()
    {
        settings.SetConfigFile(dir.filePath(QStringLiteral("Pictova.ini")));
        window = std::make_unique<TfrmMAIN>(settings, services, QStringList());
        window->resize(1280, 800);
        window->show();
        // Creates the document that CurrentView() returns next; without an open view and a first
        // frame the lines below have nothing to work on.
        window->Actions()["actNew"]->trigger();
        view = window->CurrentView();
        TKRVObject* slide = view->CNV()->Frames().front();
        for (int i = 0; i < 1000; ++i) {
            auto* shape = new TKRVShape(view->CNV());
            shape->SetName(QStringLiteral("Shape%1").arg(i + 1));
            shape->SetParent(slide);
            // Lays the shapes out in 40 columns and 25 rows without overlap: i = 999 gives column
            // 39, row 24, so position (780, 480).
            shape->SetBounds(float(i % 40) * 20, float(i / 40) * 20, 16, 16);
            shapes.push_back(shape);
        }
        // Marks ten shapes, those at 0, 100, up to 900, so that Init meets both selected and
        // unselected elements.
        for (int i = 0; i < 1000; i += 100)
            view->Selector()->AddOrRemoveObject(shapes[size_t(i)], false);
        view->SetAnyChanges(false);
        find = new TFrmFind(window.get(), settings, prompts);
        find->show();
    }
};

// A pointer, because widgets can't be constructed before main has an application object.
std::unique_ptr<TBenchWindow> bench;

void BM_FindInit(benchmark::State& state)
{
    TBenchWindow& b = MadeOnce(bench);
    for (auto _ : state)
        b.find->Init(b.view);
    state.counters["rows"] = double(b.find->List()->count());
}
BENCHMARK(BM_FindInit)->Unit(benchmark::kMillisecond);

void BM_FindRebuildAfterMove(benchmark::State& state)
{
    TBenchWindow& b = MadeOnce(bench);
    // Fills the list before timing starts, so that the first pass is already a rebuild.
    b.find->Init(b.view);
    int step = 0;
    for (auto _ : state) {
        // Steps through the shapes and wraps, so pass 1000 moves the first one again; the moves
        // stay in the shared window.
        TKRVObject* shape = b.shapes[size_t(step++ % 1000)];
        shape->SetPosition(shape->Position() + QPointF(1, 0));
        b.find->Init(b.view);
        // repaint() paints at once, inside the timed pass, where update() would only queue the
        // painting.
        b.find->List()->viewport()->repaint();
    }
}
BENCHMARK(BM_FindRebuildAfterMove)->Unit(benchmark::kMillisecond);

void BM_PositionInitThousandSelected(benchmark::State& state)
{
    TBenchWindow& b = MadeOnce(bench);
    TViewSelection* selection = b.view->Selector();
    selection->BeginUpdate();
    // Drops the fixture's ten selected shapes first. The full selection made here stays in the
    // shared window after this benchmark.
    selection->ClearSelection(true);
    for (TKRVObject* shape : b.shapes)
        selection->AddOrRemoveObject(shape, false);
    selection->EndUpdate();
    TFrmPosition dialog;
    for (auto _ : state)
        dialog.Init(b.view, false);
    state.counters["selected"] = double(selection->ObjectCount());
}
BENCHMARK(BM_PositionInitThousandSelected)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv, [] { bench.reset(); }); }

// The insert gallery: its construction with the gallery document read and
// its lists built (previews deferred), all previews painted on first show,
// LoadResources after a change of look (with the previews painted again), and UpdateFavorites with 100
// favourites. The gallery document is the one this build generated. Run
// with --benchmark_repetitions and read the median.
#include "BenchMain.h"

#include "panels/gallery/FrmPopup.h"
#include "panels/gallery/GalleryList.h"

#include "shell/DataPaths.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include "model/KRVCanvas.h"
#include "model/KRVShape.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Only the window is shared between the benchmarks; each of them makes its own gallery on it. The
// window is sized but not shown here.
struct TBenchWindow {
    QTemporaryDir dir;
    TUserdata settings;
    TShellServices services;
    std::unique_ptr<TfrmMAIN> window;

    TBenchWindow()
    {
        // Comes before the window and any gallery are built, so the folder is already in place
        // when they look for their data. The macro has to expand to a string literal.
        SetDataFolder(QStringLiteral(PICTOVA_BENCH_DATA_DIR));
        settings.SetConfigFile(dir.filePath(QStringLiteral("Pictova.ini")));
        window = std::make_unique<TfrmMAIN>(settings, services, QStringList());
        window->resize(1280, 800);
    }
};

std::unique_ptr<TBenchWindow> bench;

// The caller owns the gallery and has to free it before the shared window goes, which the
// benchmarks do by keeping it in a local.
std::unique_ptr<TFrmPopup> MadeGallery(TfrmMAIN& window)
{
    auto gallery = std::make_unique<TFrmPopup>();
    gallery->Create(window);
    return gallery;
}

void BM_GalleryCreate(benchmark::State& state)
{
    TBenchWindow& b = MadeOnce(bench);
    int items = 0;
    for (auto _ : state) {
        auto gallery = MadeGallery(*b.window);
        items = gallery->List(TGalleryListId(0))->count();
        // Freeing the gallery is kept out of the creation time.
        state.PauseTiming();
        gallery.reset();
        state.ResumeTiming();
    }
    state.counters["first_list_items"] = items;
}
BENCHMARK(BM_GalleryCreate)->Unit(benchmark::kMillisecond);

void BM_GalleryFirstPreviews(benchmark::State& state)
{
    TBenchWindow& b = MadeOnce(bench);
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs a new gallery, since previews are painted on first demand and a reused
        // one would have them already. Building and freeing it are not timed.
        auto gallery = MadeGallery(*b.window);
        state.ResumeTiming();
        gallery->EnsurePreviews();
        state.PauseTiming();
        gallery.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GalleryFirstPreviews)->Unit(benchmark::kMillisecond);

void BM_GalleryLookChange(benchmark::State& state)
{
    TBenchWindow& b = MadeOnce(bench);
    auto gallery = MadeGallery(*b.window);
    // Paints the first previews outside the loop, so that the passes measure only the change of
    // look and the repainting.
    gallery->EnsurePreviews();
    bool dark = false;
    for (auto _ : state) {
        // Alternates the look, starting with dark, so that no pass loads the same look as the pass
        // before it.
        dark = !dark;
        gallery->LoadResources(dark);
        gallery->EnsurePreviews();
    }
}
BENCHMARK(BM_GalleryLookChange)->Unit(benchmark::kMillisecond);

void BM_GalleryUpdateFavorites100(benchmark::State& state)
{
    TBenchWindow& b = MadeOnce(bench);
    auto gallery = MadeGallery(*b.window);
    TKRVCanvas* favourites = gallery->FavCanvas();
    // The library may call this function several times to settle the iteration count; filling a
    // new gallery on each call keeps the added shapes at 100. They form a 10 by 10 grid, the last
    // one at (540, 540).
    for (int i = 0; i < 100; ++i) {
        auto* shape = new TKRVShape(favourites);
        shape->SetName(QStringLiteral("Favorite%1").arg(i + 1));
        shape->SetBounds(float(i % 10) * 60, float(i / 10) * 60, 50, 40);
    }
    for (auto _ : state)
        gallery->UpdateFavorites();
    // Read after the loop, so it shows how many items the last update left in the list.
    state.counters["items"] = gallery->Favorites()->count();
}
BENCHMARK(BM_GalleryUpdateFavorites100)->Unit(benchmark::kMillisecond);

} // namespace

// The callback frees the shared window from within RunBenchmarks; left to static destruction, the
// widgets would outlive main.
int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] { bench.reset(); });
}

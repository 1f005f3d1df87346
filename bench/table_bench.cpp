// Large tables in the main window: a ".pictx" holding one table of n x n
// cells (n = 100, 300 and 500) opened into a tab up to the first paint of its
// view, the table selected with a click (the side panels follow), and the
// table dialog made and loaded for it. The counter cells is the number of
// cells the opened table holds (a reader bounds what it takes); the three
// should stay within a second or two whatever the file holds.
#include "BenchMain.h"
#include "PaintWatch.h"
#include "editing/View.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVTable.h"
#include "panels/dialogs/InsertTableDialog.h"
#include "panels/gallery/FrmPopup.h"
#include "shell/DocumentSlides.h"
#include "shell/MainWindow.h"
#include "shell/ObjectInsertion.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// Messages of the window go nowhere.
class TQuietPrompts : public UserPrompts {
public:
    void Inform(QWidget*, const QString&) override {}
    void Error(QWidget*, const QString&) override {}
    bool Confirm(QWidget*, const QString&) override { return false; }
};

struct TBenchState {
    QTemporaryDir dir;
    std::map<int, QString> documents;
    TUserdata settings;
    TShellServices services;
    std::unique_ptr<TfrmMAIN> window;

    TBenchState()
    {
        settings.SetConfigFile(dir.filePath(QStringLiteral("config/Pictova.ini")));
        services.prompts = std::make_unique<TQuietPrompts>();
        services.gallery = std::make_unique<TFrmPopup>();
        window = std::make_unique<TfrmMAIN>(settings, services, QStringList());
        window->resize(1400, 900);
        window->show();
        QCoreApplication::processEvents();
    }

    // A document with one n x n table of numbered cells, written once.
    const QString& Document(int n)
    {
        QString& file = documents[n];
        if (!file.isEmpty())
            return file;
        file = dir.filePath(QStringLiteral("table%1.pictx").arg(n));
        TKRVCanvas canvas;
        canvas.SetSize(1920, 1080);
        TKRVFrame* slide = AddSlide(canvas, -1, 0, 0, 1920, 1080);
        auto* table = new TKRVTable(&canvas);
        table->SetParent(slide);
        table->SetBoundsRect(QRectF(100, 100, 1600, 400));
        table->SetAutoSize(true);
        table->SetHTML(TableHtml({n, n, 1}, QStringLiteral("Arial"), 12));
        TKRVWriter writer(&canvas);
        writer.SaveToFile(file);
        return file;
    }
};

std::unique_ptr<TBenchState> gState;

void CloseTabs(TfrmMAIN& w)
{
    while (w.Tabs()->count() > 0)
        w.CloseViewNoSave(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TKRVTable* TableOf(TfrmVIEW* view)
{
    for (TComponent* c : view->CNV()->Components())
        if (auto* t = dynamic_cast<TKRVTable*>(c))
            return t;
    return nullptr;
}

// Opens the document into a new tab up to the first paint of its view.
TfrmVIEW* Open(TfrmMAIN& w, const QString& file)
{
    std::unique_ptr<TPaintWatch> watch;
    QMetaObject::Connection created = QObject::connect(&w, &TfrmMAIN::viewCreated, [&](TfrmVIEW* view) {
        watch = std::make_unique<TPaintWatch>(view->ViewArea(), 60000);
    });
    const bool opened = w.OpenFile(file);
    if (watch)
        watch->Wait();
    QObject::disconnect(created);
    return opened ? w.CurrentView() : nullptr;
}

void Click(TfrmVIEW* view, QPointF at)
{
    QWidget* area = view->ViewArea();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    }
    QCoreApplication::processEvents();
}

void BM_OpenTable(benchmark::State& state)
{
    TBenchState& s = MadeOnce(gState);
    const QString& file = s.Document(int(state.range(0)));
    int cells = 0;
    for (auto _ : state) {
        TfrmVIEW* view = Open(*s.window, file);
        state.PauseTiming();
        TKRVTable* table = view ? TableOf(view) : nullptr;
        cells = table ? table->RowCount() * table->ColCount() : 0;
        CloseTabs(*s.window);
        state.ResumeTiming();
    }
    state.counters["cells"] = cells;
    if (cells == 0)
        state.SkipWithError("the table did not open");
}
BENCHMARK(BM_OpenTable)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SelectTable(benchmark::State& state)
{
    TBenchState& s = MadeOnce(gState);
    TfrmVIEW* view = Open(*s.window, s.Document(int(state.range(0))));
    TKRVTable* table = view ? TableOf(view) : nullptr;
    if (!table) {
        state.SkipWithError("the table did not open");
        return;
    }
    // A point inside the table's first row.
    const QPointF inside = table->LocalToAbsolute(QPointF(5, 5));
    for (auto _ : state) {
        Click(view, inside);
        state.PauseTiming();
        view->Selector()->ClearSelection(true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cells"] = table->RowCount() * table->ColCount();
    CloseTabs(*s.window);
}
BENCHMARK(BM_SelectTable)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TableDialog(benchmark::State& state)
{
    TBenchState& s = MadeOnce(gState);
    TfrmVIEW* view = Open(*s.window, s.Document(int(state.range(0))));
    TKRVTable* table = view ? TableOf(view) : nullptr;
    if (!table) {
        state.SkipWithError("the table did not open");
        return;
    }
    Click(view, table->LocalToAbsolute(QPointF(5, 5)));
    for (auto _ : state) {
        TFrmInsertTable dialog;
        dialog.Init(view);
        benchmark::DoNotOptimize(dialog.Rows());
    }
    state.counters["cells"] = table->RowCount() * table->ColCount();
    CloseTabs(*s.window);
}
BENCHMARK(BM_TableDialog)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] { gState.reset(); });
}

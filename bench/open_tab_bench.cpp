// The main window with the real insert gallery: opening a large document
// into a tab, up to the first paint of its view (a ".pictx" of about 50 MB
// holding 100 pictures); opening a 3840 x 2160 screenshot the same way; one
// frame of dragging an object across that screenshot (the mouse move and the
// repaint it causes); inserting an item of the shape gallery.
#include "BenchMain.h"
#include "PaintWatch.h"
#include "editing/View.h"
#include "panels/gallery/FrmPopup.h"
#include "panels/gallery/GalleryList.h"
#include "shell/ObjectInsertion.h"
#include "files/KRVWriter.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "shell/DocumentSlides.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kPictures = 100;
constexpr int kSide = 360; // noise of 360 x 360 pixels: about 500 KB of PNG each

// Messages of the window go nowhere.
class TQuietPrompts : public UserPrompts {
public:
    void Inform(QWidget*, const QString&) override {}
    void Error(QWidget*, const QString&) override {}
    bool Confirm(QWidget*, const QString&) override { return false; }
};

// A screenshot of a program window at 3840 x 2160: flat areas, bars of
// "text" and a band of noise, as PNG.
QString WriteScreenshot(const QString& file)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF5, 0xF7));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 3840, 120), QColor(0x2B, 0x57, 0x9A));
    p.fillRect(QRect(0, 120, 600, 2040), QColor(0xE1, 0xE5, 0xEB));
    QRandomGenerator random(11);
    for (int i = 0; i < 60; ++i)
        p.fillRect(QRect(700, 200 + i * 30, 600 + int(random.bounded(2000)), 12), QColor(0x60, 0x66, 0x70));
    p.end();
    for (int y = 2000; y < 2160; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < 3840; ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    image.save(file, "PNG");
    return file;
}

struct TBenchState {
    QTemporaryDir dir;
    QString document;
    QString screenshot;
    TFrmPopup* gallery = nullptr;
    TUserdata settings;
    TShellServices services;
    std::unique_ptr<TfrmMAIN> window;

    TBenchState()
    {
        document = dir.filePath(QStringLiteral("large.pictx"));
        TKRVCanvas canvas;
        canvas.SetSize(1920, 1080);
        TKRVFrame* slide = AddSlide(canvas, -1, 0, 0, 1920, 1080);
        QRandomGenerator random(7);
        for (int i = 0; i < kPictures; ++i) {
            QImage noise(kSide, kSide, QImage::Format_ARGB32);
            for (int y = 0; y < kSide; ++y) {
                auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
                for (int x = 0; x < kSide; ++x)
                    line[x] = random.generate() | 0xFF000000u;
            }
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            noise.save(&png, "PNG");
            png.close();
            png.open(QIODevice::ReadOnly);
            TKRVImage* picture = AddSlidePicture(*slide, QStringLiteral("Shot%1").arg(i + 1), QStringLiteral("*"),
                                                 &png, QString());
            picture->SetPosition(QPointF((i % 10) * 190, (i / 10) * 105));
            picture->SetSize(180, 100);
        }
        TKRVWriter writer(&canvas);
        writer.SaveToFile(document);

        screenshot = WriteScreenshot(dir.filePath(QStringLiteral("screenshot.png")));

        settings.SetConfigFile(dir.filePath(QStringLiteral("config/Pictova.ini")));
        services.prompts = std::make_unique<TQuietPrompts>();
        auto popup = std::make_unique<TFrmPopup>();
        gallery = popup.get();
        services.gallery = std::move(popup);
        window = std::make_unique<TfrmMAIN>(settings, services, QStringList());
        window->resize(1400, 900);
        window->show();
        QCoreApplication::processEvents();
    }
};

std::unique_ptr<TBenchState> gState;

// Opens the file into a tab up to the first paint of its view, Times
// times; the tabs are closed between the runs.
void OpenIntoTab(benchmark::State& state, const QString& file)
{
    TBenchState& s = MadeOnce(gState);
    TfrmMAIN& w = *s.window;
    bool opened = true;
    for (auto _ : state) {
        // The paint of the new view's area is what the user waits for; it is
        // watched from the moment the view exists.
        std::unique_ptr<TPaintWatch> watch;
        QMetaObject::Connection created = QObject::connect(&w, &TfrmMAIN::viewCreated, [&](TfrmVIEW* view) {
            watch = std::make_unique<TPaintWatch>(view->ViewArea());
        });
        opened = w.OpenFile(file) && opened;
        if (watch)
            watch->Wait();
        QObject::disconnect(created);
        state.PauseTiming();
        watch.reset();
        while (w.Tabs()->count() > 0)
            w.CloseViewNoSave(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    if (!opened)
        state.SkipWithError("the file did not open");
}

void BM_OpenLargeDocumentIntoTab(benchmark::State& state)
{
    TBenchState& s = MadeOnce(gState);
    OpenIntoTab(state, s.document);
    state.counters["pictures"] = kPictures;
    state.counters["MB"] = double(QFileInfo(s.document).size()) / (1024 * 1024);
}
BENCHMARK(BM_OpenLargeDocumentIntoTab)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenScreenshotIntoTab(benchmark::State& state)
{
    TBenchState& s = MadeOnce(gState);
    OpenIntoTab(state, s.screenshot);
    state.counters["MB"] = double(QFileInfo(s.screenshot).size()) / (1024 * 1024);
}
BENCHMARK(BM_OpenScreenshotIntoTab)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// The shape gallery's rectangle, or null when the gallery document is missing.
TKRVObject* GalleryRectangle(TBenchState& s)
{
    TGalleryList* list = s.gallery->List(TGalleryListId::ShapeBasic);
    for (int i = 0; list && i < list->count(); ++i)
        if (TKRVObject* t = TGalleryList::TemplateOf(list->item(i));
            t && t->Name() == QLatin1String("basicShape01Rectangle"))
            return t;
    return nullptr;
}

// The screenshot open in a tab, at 100 %, with nothing else.
TfrmVIEW* ScreenshotTab(TBenchState& s)
{
    TfrmMAIN& w = *s.window;
    while (w.Tabs()->count() > 0)
        w.CloseViewNoSave(0);
    if (!w.OpenFile(s.screenshot))
        return nullptr;
    TfrmVIEW* view = w.CurrentView();
    view->SetZoom(1, 0);
    QCoreApplication::processEvents();
    return view;
}

void SendMouse(QWidget* area, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &event);
}

void BM_DragFrameOverScreenshot(benchmark::State& state)
{
    TBenchState& s = MadeOnce(gState);
    TfrmVIEW* view = ScreenshotTab(s);
    TKRVObject* templ = GalleryRectangle(s);
    if (!view || !templ) {
        state.SkipWithError("no screenshot tab or no gallery rectangle");
        return;
    }
    // Near the top left of the shown part of the screenshot.
    TKRVObject* box = s.window->Insertion().InsertShape(templ, false, true, false, QPointF(150, 150));
    if (!box) {
        state.SkipWithError("the rectangle was not inserted");
        return;
    }
    QWidget* area = view->ViewArea();
    const QPointF grip = box->LocalToAbsolute(box->LocalRect().center());
    const QPointF start = box->Position();
    SendMouse(area, QEvent::MouseButtonPress, grip);
    // Across the visible part of the screenshot and back, 8 pixels a frame.
    const double span = std::max(100, area->width() - 200);
    double x = 0;
    int direction = 1;
    for (auto _ : state) {
        x += 8 * direction;
        if (x > span || x < 0)
            direction = -direction;
        SendMouse(area, QEvent::MouseMove, grip + QPointF(x, x / 4));
        area->repaint();
    }
    const QPointF dragged = box->Position();
    SendMouse(area, QEvent::MouseButtonRelease, grip + QPointF(x, x / 4));
    state.counters["area_px"] = double(area->width()) * area->height();
    if (x != 0 && dragged == start)
        state.SkipWithError("the object did not follow the mouse");
}
BENCHMARK(BM_DragFrameOverScreenshot)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_InsertGalleryItem(benchmark::State& state)
{
    TBenchState& s = MadeOnce(gState);
    TfrmVIEW* view = ScreenshotTab(s);
    TKRVObject* templ = GalleryRectangle(s);
    if (!view || !templ) {
        state.SkipWithError("no screenshot tab or no gallery rectangle");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const QPointF at = view->CNV()->LocalToAbsolute(QPointF(100 + (i % 20) * 40, 100 + (i / 20 % 20) * 30));
        ++i;
        if (!s.window->Insertion().InsertShape(templ, false, true, false, at)) {
            state.SkipWithError("the rectangle was not inserted");
            break;
        }
        view->ViewArea()->repaint();
    }
}
BENCHMARK(BM_InsertGalleryItem)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] { gState.reset(); });
}

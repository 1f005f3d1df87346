// Opening a large document into a tab of the main window, up to the first
// paint of its view: a ".pictx" of about 50 MB holding 100 pictures.
#include "BenchMain.h"
#include "editing/View.h"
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

struct TBenchState {
    QTemporaryDir dir;
    QString document;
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

        settings.SetConfigFile(dir.filePath(QStringLiteral("config/Pictova.ini")));
        services.prompts = std::make_unique<TQuietPrompts>();
        window = std::make_unique<TfrmMAIN>(settings, services, QStringList());
        window->resize(1400, 900);
        window->show();
        QCoreApplication::processEvents();
    }
};

std::unique_ptr<TBenchState> gState;

// Waits for the next paint of the widget (at most 10 s).
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~TPaintWatch() override { widget_->removeEventFilter(this); }
    void Wait()
    {
        if (painted_)
            return;
        QTimer::singleShot(10000, &loop_, &QEventLoop::quit);
        loop_.exec();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget_ && event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, &loop_, &QEventLoop::quit);
        }
        return false;
    }

private:
    QWidget* widget_;
    QEventLoop loop_;
    bool painted_ = false;
};

void BM_OpenLargeDocumentIntoTab(benchmark::State& state)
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
        opened = w.OpenFile(s.document) && opened;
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
    state.counters["pictures"] = kPictures;
    state.counters["MB"] = double(QFileInfo(s.document).size()) / (1024 * 1024);
    if (!opened)
        state.SkipWithError("the document did not open");
}
BENCHMARK(BM_OpenLargeDocumentIntoTab)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] { gState.reset(); });
}

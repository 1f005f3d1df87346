// Pasting a screenshot of 15 megapixels (5000 x 3000) from the clipboard
// into a document, up to the inserted picture: once offered as PNG bytes
// (taken as they are) and once as a picture without PNG bytes (written as
// PNG once by the fast writer).
#include "BenchMain.h"
#include "editing/KRVSelection.h"
#include "editing/View.h"
#include "model/KRVCanvas.h"
#include "model/KRVImage.h"
#include "shell/MainActions.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "shell/Userdata.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Answers without opening a dialog, which would stop an unattended run until someone closed it.
// Every question counts as declined.
class TQuietPrompts : public UserPrompts {
public:
    void Inform(QWidget*, const QString&) override {}
    void Error(QWidget*, const QString&) override {}
    bool Confirm(QWidget*, const QString&) override { return false; }
};

// Something like a desktop: flat panels, window frames and lines of text.
QImage Screenshot()
{
    // Nothing here is random, so each run pastes the same content. In memory the picture takes
    // 5000 x 3000 x 4 bytes, 60 million.
    QImage image(5000, 3000, QImage::Format_ARGB32);
    image.fill(0xFFE8ECF0);
    QPainter p(&image);
    p.fillRect(0, 0, 5000, 60, QColor(0x2B, 0x30, 0x38));
    // Four columns and three rows: window 7 is in column 3 and row 1, at (3700, 1100). The last
    // row ends at 2930, inside the picture.
    for (int i = 0; i < 12; ++i) {
        const QRect frame(100 + (i % 4) * 1200, 150 + (i / 4) * 950, 1100, 880);
        p.fillRect(frame, Qt::white);
        p.fillRect(frame.left(), frame.top(), frame.width(), 40, QColor(0x3C, 0x6E, 0xB4));
        p.setPen(Qt::black);
        for (int line = 0; line < 36; ++line)
            p.drawText(frame.left() + 20, frame.top() + 70 + line * 22,
                       QStringLiteral("Line %1 of a window with text in it, as screenshots have").arg(line));
    }
    return image;
}

// The order of the members matters: they are destroyed from last to first, so the window goes
// before the services and settings it was given, and the temporary folder goes after all of them.
struct TBenchState {
    QTemporaryDir dir;
    TUserdata settings;
    TShellServices services;
    std::unique_ptr<TfrmMAIN> window;
    QImage screenshot;
    QByteArray png;

    TBenchState()
    {
        // Keeps the run away from the user's own settings file. Settings and prompts must be in
        // place before the window is built from them.
        settings.SetConfigFile(dir.filePath(QStringLiteral("config/Pictova.ini")));
        settings.SetCheckClipboardOnNew(false);
        services.prompts = std::make_unique<TQuietPrompts>();
        window = std::make_unique<TfrmMAIN>(settings, services, QStringList());
        window->resize(1400, 900);
        window->show();
        // Opens the document whose view Paste later takes from CurrentView.
        window->Actions()["actNew"]->trigger();
        QCoreApplication::processEvents();
        screenshot = Screenshot();
        // Encoded once during setup, so the variant that offers PNG bytes does not time this step.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        screenshot.save(&buffer, "PNG");
    }
};

std::unique_ptr<TBenchState> gState;

// The common body of both benchmarks; pngBytes decides only what the clipboard offers. Setup,
// filling the clipboard and removing the picture stay outside the timed part.
void Paste(benchmark::State& state, bool pngBytes)
{
    TBenchState& s = MadeOnce(gState);
    TfrmVIEW* view = s.window->CurrentView();
    bool inserted = true;
    for (auto _ : state) {
        state.PauseTiming();
        // A new object for each pass, because the clipboard takes ownership of what setMimeData
        // receives.
        auto* mime = new QMimeData;
        if (pngBytes)
            mime->setData(QStringLiteral("image/png"), s.png);
        else
            mime->setImageData(s.screenshot);
        QGuiApplication::clipboard()->setMimeData(mime);
        state.ResumeTiming();
        // The paste stands on the left of && on purpose: the other way round, one failure would
        // skip all later pastes and the loop would time nothing.
        inserted = s.window->PasteImageFromClipboard(false) && inserted;
        state.PauseTiming();
        // The picture goes again (with its undo step's records kept).
        if (auto* selection = dynamic_cast<TKRVSelection*>(view->Selector()); selection && !selection->IsEmpty())
            selection->DeleteSelection();
        // No event loop runs between passes, so objects waiting for deleteLater are freed here,
        // outside the timed part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // Written by hand; it must follow the size used in Screenshot.
    state.counters["megapixels"] = 15;
    state.counters["png_MB"] = double(s.png.size()) / (1024 * 1024);
    // One failed paste marks the whole run as an error, so no time is reported for work that was
    // not done.
    if (!inserted)
        state.SkipWithError("the picture was not inserted");
}

void BM_PasteScreenshotFromPngBytes(benchmark::State& state) { Paste(state, true); }
void BM_PasteScreenshotWithoutPngBytes(benchmark::State& state) { Paste(state, false); }
// Five pastes each; the median is the figure.
BENCHMARK(BM_PasteScreenshotFromPngBytes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PasteScreenshotWithoutPngBytes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks<QApplication>(argc, argv, [] {
        // The clipboard still holds the data of the last pass; it is emptied while the application
        // object stands.
        QGuiApplication::clipboard()->clear();
        gState.reset();
    });
}

// Snapshots and documents of every kind.
//
//   BM_SnapshotWrite  full snapshots (picture data included) of 200 pictures
//   BM_SnapshotApply  applying those 200 snapshots back onto their objects
//   BM_SaveAllKinds   saving 20 slides holding objects of all eighteen classes
//   BM_OpenAllKinds   opening that document into a new canvas
#include "BenchMain.h"
#include "files/KRVReader.h"
#include "files/KRVWriter.h"
#include "files/ObjectSnapshot.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVObject.h"

#include <QBuffer>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The position in this list decides an object's cell in MakeKinds, and each name must be one that
// CreateObjectFromClassname knows, since its result is used unchecked.
const char* const Classes[] = {
    "TKRVFrame",  "TKRVGroup", "TKRVLink",        "TKRVShape", "TKRVCalloutShape", "TKRVStepCallout",
    "TKRVSpotlight", "TKRVMarker", "TKRVMarkerLine", "TKRVLine", "TKRVText",      "TKRVCurvedText",
    "TKRVTable",  "TKRVImage", "TKRVCursor",      "TKRVSvgImage", "TKRVAudio",    "TKRVWebFrame",
};

std::unique_ptr<TKRVCanvas> pictureCanvas;
// Plain pointers to the objects made on pictureCanvas; snapshots[i] belongs to pictures[i].
std::vector<TKRVObject*> pictures;
std::vector<QByteArray> snapshots;
std::unique_ptr<TKRVCanvas> kindsCanvas;
QByteArray kindsDocument;

QByteArray Picture(int i)
{
    QImage image(320, 240, QImage::Format_ARGB32);
    // The unsigned product wraps, and the odd multiplier gives each index its own colour: 0 is
    // black, 1 becomes 0xFF3779B1.
    image.fill(QColor::fromRgb(0xFF000000u | uint32_t(i * 2654435761u)));
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return b.data();
}

void MakePictures()
{
    // The library may call a benchmark function several times, and two benchmarks share these
    // pictures, so they are built once.
    if (pictureCanvas)
        return;
    pictureCanvas = std::make_unique<TKRVCanvas>();
    for (int i = 0; i < 200; ++i) {
        auto* o = new TKRVImage(pictureCanvas.get());
        o->SetParent(pictureCanvas.get());
        o->LoadFromData(Picture(i), QStringLiteral("p%1.png").arg(i));
        o->SetBoundsRect(QRectF(i * 5, i * 3, 320, 240));
        pictures.push_back(o);
    }
}

// Full snapshots of every picture object, in order.
void WriteSnapshots()
{
    // Without this, repeated calls would pile up entries and break the match with pictures.
    snapshots.clear();
    for (TKRVObject* o : pictures) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        WriteObjectSnapshot(b, o, pAll);
        snapshots.push_back(b.data());
    }
}

void BM_SnapshotWrite(benchmark::State& state)
{
    MakePictures();
    for (auto _ : state) {
        // One iteration covers all 200 objects, so the reported time is for the whole set.
        WriteSnapshots();
        benchmark::DoNotOptimize(snapshots.data());
    }
}

void BM_SnapshotApply(benchmark::State& state)
{
    MakePictures();
    // Needed when a filter leaves out BM_SnapshotWrite: 0 snapshots against 200 pictures makes
    // them here, before the timed loop.
    if (snapshots.size() != pictures.size())
        WriteSnapshots();
    for (auto _ : state)
        for (size_t i = 0; i < pictures.size(); ++i) {
            // A new buffer starts reading at position 0, so the same bytes serve every iteration.
            QBuffer b(&snapshots[i]);
            b.open(QIODevice::ReadOnly);
            ReadObjectSnapshot(b, pictures[i]);
        }
}

void MakeKinds()
{
    if (kindsCanvas)
        return;
    kindsCanvas = std::make_unique<TKRVCanvas>();
    kindsCanvas->SetSize(1920, 1080);
    for (int s = 0; s < 20; ++s) {
        auto* slide = new TKRVFrame(kindsCanvas.get());
        // Slides are 1920 wide and start 2000 apart, which leaves gaps of 80.
        slide->SetBoundsRect(QRectF(s * 2000, 0, 1920, 1080));
        slide->SetIsFrame(true);
        int k = 0;
        for (const char* cls : Classes) {
            TKRVObject* o = TKRVObject::CreateObjectFromClassname(QString::fromLatin1(cls), kindsCanvas.get());
            o->SetParent(slide);
            // Six cells to a row: k = 7 gives (340, 340), and the last, k = 17, gives (1540, 640),
            // ending at 1780 by 800.
            o->SetBoundsRect(QRectF(40 + (k % 6) * 300, 40 + (k / 6) * 300, 240, 160));
            // The cast also matches classes derived from TKRVImage; all matches on one slide get
            // the same picture.
            if (auto* image = dynamic_cast<TKRVImage*>(o))
                image->LoadFromData(Picture(s), QStringLiteral("s%1.png").arg(s));
            ++k;
        }
    }
}

QByteArray SaveKinds()
{
    TKRVWriter writer(kindsCanvas.get());
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    writer.SaveToStream(b);
    return b.data();
}

void BM_SaveAllKinds(benchmark::State& state)
{
    MakeKinds();
    // The last result stays in kindsDocument, where BM_OpenAllKinds picks it up.
    for (auto _ : state)
        kindsDocument = SaveKinds();
}

void BM_OpenAllKinds(benchmark::State& state)
{
    MakeKinds();
    // Saves the document first if BM_SaveAllKinds has not run, outside the timed loop.
    if (kindsDocument.isEmpty())
        kindsDocument = SaveKinds();
    for (auto _ : state) {
        // Canvas and reader are new in each iteration, so building and destroying them is part of
        // the measured time.
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        reader.SetReadProps(TKRVReader::AllFrames | TKRVReader::Animations | TKRVReader::Background);
        QBuffer b(&kindsDocument);
        b.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(reader.LoadFromStream(b));
    }
}

void Cleanup()
{
    // The pointers go before the canvas their objects were made on, so none is left dangling.
    pictures.clear();
    pictureCanvas.reset();
    kindsCanvas.reset();
}

} // namespace

BENCHMARK(BM_SnapshotWrite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_SnapshotApply)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_SaveAllKinds)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(BM_OpenAllKinds)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, Cleanup); }

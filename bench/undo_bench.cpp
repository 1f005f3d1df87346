// The undo log with large records, over its real file in the temporary folder.
//
//   BM_UndoWriteChanged      one uChanged step (before- and after-record) over
//                            four pictures of about 10 MB together
//   BM_UndoApplyChanged      Undo and Redo of that step (two records applied,
//                            the pictures decoded again)
//   BM_UndoWriteAllObjects   one uAllObjects step of a 20-slide document
//   BM_UndoApplyAllObjects   Undo and Redo of that step (two whole documents
//                            read back)
// Goals: writing a step under 50 ms, an undo or a redo under 200 ms (half of
// an iteration of the apply benchmarks).
#include "BenchMain.h"
#include "editing/KRVSelection.h"
#include "editing/KRVUndoStack.h"
#include "model/KRVCanvas.h"
#include "model/KRVFrame.h"
#include "model/KRVImage.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A document with its selection layer and undo log.
struct TUndoDocument {
    TUndoDocument()
    {
        selection = std::make_unique<TKRVSelection>(&canvas);
        log = std::make_unique<TKRVUndoStack>(selection.get());
        selection->SetUndoStack(log.get());
    }
    ~TUndoDocument()
    {
        log.reset();
        selection.reset();
    }
    TKRVFrame* AddSlide(int i)
    {
        auto* slide = new TKRVFrame(&canvas);
        slide->SetIsFrame(true);
        slide->SetBounds(i * 1100, 0, 1000, 700);
        return slide;
    }
    TKRVCanvas canvas;
    std::unique_ptr<TKRVSelection> selection;
    std::unique_ptr<TKRVUndoStack> log;
};

// Noise compresses badly: about 2.5 MB of PNG each.
QByteArray NoisePicture(int seed)
{
    QImage image(1000, 700, QImage::Format_RGB32);
    QRandomGenerator random{uint32_t(seed)};
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG", 0);
    return b.data();
}

std::unique_ptr<TUndoDocument> pictureDocument;
std::vector<TKRVObject*> pictures;
std::unique_ptr<TUndoDocument> slideDocument;

TUndoDocument& PictureDocument()
{
    if (!pictureDocument) {
        pictureDocument = std::make_unique<TUndoDocument>();
        TKRVFrame* slide = pictureDocument->AddSlide(0);
        for (int i = 0; i < 4; ++i) {
            auto* p = new TKRVImage(&pictureDocument->canvas);
            p->SetParent(slide);
            p->LoadFromData(NoisePicture(i), QStringLiteral("noise%1.png").arg(i));
            p->SetBounds(i * 20, i * 20, 500, 350);
            pictures.push_back(p);
        }
    }
    return *pictureDocument;
}

TUndoDocument& SlideDocument()
{
    if (!slideDocument) {
        slideDocument = std::make_unique<TUndoDocument>();
        for (int s = 0; s < 20; ++s) {
            TKRVFrame* slide = slideDocument->AddSlide(s);
            for (int i = 0; i < 10; ++i) {
                auto* shape = new TKRVShape(&slideDocument->canvas);
                shape->SetParent(slide);
                shape->SetBounds(20 + i * 60, 40, 50, 50);
                auto* text = new TKRVText(&slideDocument->canvas);
                text->SetParent(slide);
                text->SetBounds(20 + i * 60, 200, 50, 30);
            }
        }
    }
    return *slideDocument;
}

void WriteStep(TUndoDocument& d, TUndoStepType kind, const std::vector<TKRVObject*>& objects)
{
    d.selection->WriteUndo(kind, objects, true, false);
    d.selection->WriteUndo(kind, objects, false, false);
}

// Writing one step, again and again (the log emptied between runs).
void WriteSteps(benchmark::State& state, TUndoDocument& d, TUndoStepType kind,
                const std::vector<TKRVObject*>& objects)
{
    for (auto _ : state) {
        WriteStep(d, kind, objects);
        state.PauseTiming();
        d.log->Clear();
        state.ResumeTiming();
    }
}

// Undo and Redo of one step, again and again.
void ApplySteps(benchmark::State& state, TUndoDocument& d, TUndoStepType kind,
                const std::vector<TKRVObject*>& objects)
{
    d.log->Clear();
    WriteStep(d, kind, objects);
    for (auto _ : state) {
        d.log->Undo();
        d.log->Redo();
    }
    d.log->Clear();
}

void BM_UndoWriteChanged(benchmark::State& state)
{
    WriteSteps(state, PictureDocument(), uChanged, pictures);
}

void BM_UndoApplyChanged(benchmark::State& state)
{
    ApplySteps(state, PictureDocument(), uChanged, pictures);
}

void BM_UndoWriteAllObjects(benchmark::State& state)
{
    WriteSteps(state, SlideDocument(), uAllObjects, {});
}

void BM_UndoApplyAllObjects(benchmark::State& state)
{
    ApplySteps(state, SlideDocument(), uAllObjects, {});
}

} // namespace

BENCHMARK(BM_UndoWriteChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoApplyChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoWriteAllObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoApplyAllObjects)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {
        pictures.clear();
        pictureDocument.reset();
        slideDocument.reset();
    });
}

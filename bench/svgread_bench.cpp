// Reading back the SVG export of the document of SvgBenchDocument.h (a
// full-HD slide, 10 full-HD screenshots as Base64 pictures, 500 mixed
// objects) into a fresh canvas, as opening the file does.
//
//   BM_ReadSlide   the exported bytes, parsed and read into objects; the
//                  file is made once, outside the timing; SlideObjects
//                  counts the objects read directly onto the slide.
#include "BenchMain.h"
#include "SvgBenchDocument.h"
#include "files/KRVReader.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct TExportedSlide {
    QByteArray bytes;
    TExportedSlide()
    {
        SvgBench::TSvgBenchDocument document;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        SvgBench::ExportSlide(document.canvas, out);
    }
};

std::unique_ptr<TExportedSlide> exportedHolder;

void BM_ReadSlide(benchmark::State& state)
{
    TExportedSlide& exported = MadeOnce(exportedHolder);
    size_t objects = 0;
    for (auto _ : state) {
        TKRVCanvas canvas;
        TKRVReader reader(&canvas);
        QBuffer in(&exported.bytes);
        in.open(QIODevice::ReadOnly);
        if (!reader.LoadFromSVG(in, QString())) {
            state.SkipWithError(qPrintable(reader.ErrorString()));
            break;
        }
        objects = 0;
        for (TKRVObject* slide : canvas.Frames())
            objects += slide->ChildrenCount();
        benchmark::DoNotOptimize(objects);
    }
    state.counters["SlideObjects"] = double(objects);
    state.counters["File_MB"] = double(exported.bytes.size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_ReadSlide)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { exportedHolder.reset(); });
}

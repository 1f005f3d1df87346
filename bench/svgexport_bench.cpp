// Exporting a slide as SVG with the settings of the Save command: the
// document of SvgBenchDocument.h (a full-HD slide, 10 full-HD screenshots,
// 500 mixed objects).
//
//   BM_ExportSlide   the whole file into memory; the peak resident memory of
//                    the process after the run is reported as PeakRSS_MB.
#include "BenchMain.h"
#include "SvgBenchDocument.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace {

std::unique_ptr<SvgBench::TSvgBenchDocument> slideHolder;

void BM_ExportSlide(benchmark::State& state)
{
    SvgBench::TSvgBenchDocument& s = MadeOnce(slideHolder);
    qint64 size = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        SvgBench::ExportSlide(s.canvas, out);
        size = out.size();
        benchmark::DoNotOptimize(size);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["PeakRSS_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["File_MB"] = double(size) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_ExportSlide)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { slideHolder.reset(); });
}

// Opening a document full of text: 300 text objects of one paragraph each
// are created on a canvas, sized and given their HTML as the document reader
// does, which parses, styles and lays out every text and places its panel.
// The median of the repetitions is the figure (goal: well under a second).
//
//   BM_LoadAndLayOut300Texts   text boxes with automatic height and shapes
//                              with centred text, half and half
#include "BenchMain.h"
#include "model/KRVCanvas.h"
#include "model/KRVShape.h"
#include "model/KRVText.h"
#include "platform/richtext/HtPanel.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString Paragraph(int i)
{
    return QStringLiteral("<body><p style=\"text-align:center\">Text object %1 with a <b>bold</b> word, an "
                          "<i>italic</i> one and enough words to wrap over a few lines.</p></body>")
        .arg(i);
}

void BM_LoadAndLayOut300Texts(benchmark::State& state)
{
    for (auto _ : state) {
        auto canvas = std::make_unique<TKRVCanvas>();
        float height = 0;
        for (int i = 0; i < 300; ++i) {
            TKRVTextShape* t;
            if (i % 2 == 0) {
                t = new TKRVText(canvas.get());
                t->SetAutoSize(true);
            } else {
                t = new TKRVShape(canvas.get());
            }
            t->SetBounds(float(i % 20) * 100, float(i / 20) * 120, 320, 120);
            t->SetHTML(Paragraph(i));
            height += t->HtPanel()->Height();
        }
        benchmark::DoNotOptimize(height);
        state.PauseTiming();
        canvas.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_LoadAndLayOut300Texts)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

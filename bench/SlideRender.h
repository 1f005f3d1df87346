#pragma once
// The common figure of the drawing benchmarks: the first slide rendered at
// full HD once per iteration, after one render that fills the shadow caches.
#include "model/KRVCanvas.h"
#include "platform/Bitmap.h"

#include <benchmark/benchmark.h>

inline void RenderFullHdSlide(benchmark::State& state, TKRVCanvas& canvas)
{
    (void)canvas.RenderFrameBitmap(0, 1920, 1080);
    for (auto _ : state) {
        TBitmap picture = canvas.RenderFrameBitmap(0, 1920, 1080, QStringLiteral("slide.png"));
        benchmark::DoNotOptimize(picture.Image().constBits());
    }
}

// Combining typical shapes (goal: under 200 ms each): the union of twenty
// overlapping ellipses, and the difference of two closed paths of 2,000
// points each (a wavy ring minus a turned copy of it).
#include "BenchMain.h"
#include "editing/ShapeCombiner.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// The boxes step around an oval by 0.7 radians each, about 40 degrees, and grow wider and flatter:
// the first is 300 x 200 at (650, 300), the last 490 x 105. The height stays positive only below
// 40 ellipses.
std::vector<TPathData> TwentyEllipses()
{
    std::vector<TPathData> list;
    for (int i = 0; i < 20; ++i) {
        TPathData p;
        const double a = i * 0.7;
        p.AddEllipse(QRectF(400 + 250 * std::cos(a), 300 + 180 * std::sin(a), 300 + 10 * i, 200 - 5 * i));
        list.push_back(std::move(p));
    }
    return list;
}

// A star-like closed outline of `points` line points about (cx, cy).
TPathData WavyOutline(int points, double cx, double cy, double turn)
{
    const double pi = std::acos(-1.0);
    TPathData p;
    // The angle stops one step short of a full turn, so the start point is not repeated; ClosePath
    // draws the last edge.
    for (int i = 0; i < points; ++i) {
        const double a = 2 * pi * i / points + turn;
        // The radius stays between 245 and 355. Both factors of the angle are whole numbers, so
        // the waves meet without a jump where the outline closes.
        const double r = 300 + 40 * std::sin(37 * a) + 15 * std::cos(113 * a);
        const QPointF q(cx + r * std::cos(a), cy + r * std::sin(a));
        if (i == 0)
            p.MoveTo(q);
        else
            p.LineTo(q);
    }
    p.ClosePath();
    return p;
}

void BM_UnionOfTwentyEllipses(benchmark::State& state)
{
    std::vector<TPathData> ellipses = TwentyEllipses();
    // A copy, not a reference, since the next line removes this element from the list. The other
    // 19 are then joined to it.
    const TPathData subject = ellipses.front();
    ellipses.erase(ellipses.begin());
    size_t points = 0;
    for (auto _ : state) {
        TPathData result;
        if (!ShapeCombiner::Combine(subject, ellipses, TClipMode::Union, result))
            state.SkipWithError("the union is empty");
        points = size_t(result.Count());
    }
    state.counters["result points"] = double(points);
}

void BM_DifferenceOfTwo2000PointPaths(benchmark::State& state)
{
    // Both outlines are built before the loop and are not timed. Their centres lie about 63 apart,
    // less than the smallest radius, so the two surely overlap.
    const TPathData subject = WavyOutline(2000, 500, 500, 0);
    const TPathData clip = WavyOutline(2000, 560, 520, 0.01);
    size_t points = 0;
    for (auto _ : state) {
        TPathData result;
        if (!ShapeCombiner::Combine(subject, {clip}, TClipMode::Difference, result))
            state.SkipWithError("the difference is empty");
        points = size_t(result.Count());
    }
    // The count of the last pass stands for all, as each pass combines the same paths.
    state.counters["result points"] = double(points);
}

} // namespace

BENCHMARK(BM_UnionOfTwentyEllipses)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DifferenceOfTwo2000PointPaths)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    // No exit function is needed: the benchmarks keep their paths in local variables.
    return RunBenchmarks(argc, argv);
}

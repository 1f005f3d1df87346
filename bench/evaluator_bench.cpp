// The skin variables' expression evaluator on typical skin expressions: a
// skin page computes a few dozen variables, each parsed and read up to three
// times (goal: microseconds per variable).
//
//   BM_ParseAndRead      Evaluate plus three AsString reads
//   BM_ReadParsedTree    one AsString read of a tree parsed once
#include "BenchMain.h"
#include "webexport/KtEvaluator.h"

#include <benchmark/benchmark.h>

namespace {

const char* const kExpressions[] = {
    "'Slide ' + INTEGER(3) + ' of ' + 12",
    "IF(LENGTH('Title of the presentation') > 20, COPY('Title of the presentation', 1, 20) + '...', 'short')",
    "ROUND(1920 * 0.75) + 'px'",
    "DATE + ' ' + UPPER('by the author')",
    "TRUNC(NOWNUM * 24) MOD 24",
    "(640 - 2 * 16) / 3 + 'px'",
};

void BM_ParseAndRead(benchmark::State& state)
{
    const QString expression = QString::fromLatin1(kExpressions[state.range(0)]);
    for (auto _ : state) {
        TktEvaluator evaluator;
        evaluator.Evaluate(expression);
        for (int i = 0; i < 3; ++i)
            benchmark::DoNotOptimize(evaluator.AsString());
    }
}
BENCHMARK(BM_ParseAndRead)->DenseRange(0, std::size(kExpressions) - 1);

void BM_ReadParsedTree(benchmark::State& state)
{
    TktEvaluator evaluator;
    evaluator.Evaluate(QString::fromLatin1(kExpressions[state.range(0)]));
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluator.AsString());
}
BENCHMARK(BM_ReadParsedTree)->DenseRange(0, std::size(kExpressions) - 1);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

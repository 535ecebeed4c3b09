// Cost of SplinePath evaluation (per frame, thousands of calls in the ribbon and text scenes)
// and of arc-length resampling (start-up), on an 80-key loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "render/spline_path.h"

namespace {

SplinePath Loop80(bool closed)
{
    SplinePath path;
    path.closed = closed;
    for (int k = 0; k < 80; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / 80;
        const double radius = 10.0 + 2.0 * std::sin(5.0 * angle);
        path.AddKey(Vec3(static_cast<float>(radius * std::cos(angle)),
                         static_cast<float>(radius * std::sin(angle)),
                         static_cast<float>(0.5 * std::sin(3.0 * angle))));
    }
    return path;
}

// One evaluation per iteration, sweeping the whole parameter range (both selection branches).
void BM_EvaluatePath(benchmark::State& state)
{
    const SplinePath path = Loop80(state.range(0) != 0);
    float x = -3.0f;
    Vec3 out;
    for (auto _ : state) {
        path.EvaluatePath(x, &out);
        benchmark::DoNotOptimize(out);
        x += 0.013f;
        if (x > 85.0f)
            x = -3.0f;
    }
    state.SetLabel(state.range(0) ? "closed" : "open");
}
BENCHMARK(BM_EvaluatePath)->Arg(1)->Arg(0);

void BM_EvaluateTracks(benchmark::State& state)
{
    SplinePath path = Loop80(true);
    path.ResampleByArcLength(120, 2);
    float x = 0.0f;
    Vec3 a, b, c;
    for (auto _ : state) {
        path.EvaluateTracks(x, &a, &b, &c);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(c);
        x += 0.013f;
        if (x > 120.0f)
            x = 0.0f;
    }
}
BENCHMARK(BM_EvaluateTracks);

void BM_ResampleByArcLength_120_2(benchmark::State& state)
{
    const SplinePath original = Loop80(true);
    for (auto _ : state) {
        SplinePath path = original;
        path.ResampleByArcLength(120, 2);
        benchmark::DoNotOptimize(path.positions.data());
    }
}
BENCHMARK(BM_ResampleByArcLength_120_2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

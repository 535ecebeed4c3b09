// Cost of the glass box's metaball tube per frame on the CPU: the field fill (25 x 25 x 51 points)
// and the polygonisation of the 24 x 24 x 50 lattice, at part times from the first strands (37)
// to the full tube with the precomputed field term (45 .. 67). The label gives the triangle count.
#include <benchmark/benchmark.h>

#include <vector>

#include "parts/metaball_surface.h"

namespace {

const std::vector<double>& Samples()
{
    static const std::vector<double> samples = [] {
        std::vector<double> s;
        FillFieldSamples(s);
        return s;
    }();
    return samples;
}

// Part time in hundredths of a second.
double PartTime(const benchmark::State& state) { return double(state.range(0)) / 100.0; }

void BM_BlobField(benchmark::State& state)
{
    BlobGrid grid;
    SetUpTubeGrid(grid);
    BlobPoints points;
    for (auto _ : state) {
        FillBlobField(grid, Samples(), PartTime(state), points);
        benchmark::DoNotOptimize(grid.values.data());
    }
}
BENCHMARK(BM_BlobField)->Arg(3700)->Arg(5500)->Unit(benchmark::kMicrosecond);

void BM_Polygonise(benchmark::State& state)
{
    BlobGrid grid;
    SetUpTubeGrid(grid);
    BlobPoints points;
    FillBlobField(grid, Samples(), PartTime(state), points);
    for (auto _ : state) {
        Polygonise(grid);
        benchmark::DoNotOptimize(grid.triangles.data());
    }
    state.SetLabel(std::to_string(grid.triangleCount) + " triangles, " + std::to_string(grid.vertexCount) +
                   " vertices");
}
BENCHMARK(BM_Polygonise)->Arg(3700)->Arg(4500)->Arg(5500)->Arg(6000)->Arg(6740)->Unit(benchmark::kMicrosecond);

// What a frame costs: field and surface together.
void BM_TubeFrame(benchmark::State& state)
{
    BlobGrid grid;
    SetUpTubeGrid(grid);
    BlobPoints points;
    for (auto _ : state) {
        UpdateBlobSurface(grid, Samples(), PartTime(state), points);
        benchmark::DoNotOptimize(grid.triangles.data());
    }
    state.SetLabel(std::to_string(grid.triangleCount) + " triangles");
}
BENCHMARK(BM_TubeFrame)->Arg(4500)->Arg(6000)->Unit(benchmark::kMicrosecond);

void BM_FillFieldSamples(benchmark::State& state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        FillFieldSamples(samples);
        benchmark::DoNotOptimize(samples.data());
    }
}
BENCHMARK(BM_FillFieldSamples)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

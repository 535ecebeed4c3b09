// Frame time of the hanging garden at 800 x 600 on this machine, at garden times 30 (the full
// particle cloud with its depth-of-field sprites, moons and light threads), 66 (the zoom echo
// at ten copies), 70 (the text lines,
// petals, the sphere of points receding and seven glass ornaments in the orbit shot) and 110 (the
// glass row with the rising ribbons and the strands). Reports the median of many frames and the
// share of the scene pass, the glow passes and the composite. BM_GardenPhases marks every layer
// of the scene (glFinish in between) and prints a table of wall and CPU milliseconds per phase:
//   build/bench/garden_bench --benchmark_filter=Phases
// BM_GardenFrameUnmarked times whole frames as the show draws them (no finish between layers).
// Needs the generated data folder beside the executable's folder (the build dir).
#include "part_bench.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/hanging_garden_part.h"
#include "render/render_target.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

HangingGardenPart* part = nullptr;

bool SetUpShow()
{
    if (!OpenBenchShow("garden bench")) return false;
    part = CreateHangingGardenPart();
    part->Load(showContext);
    handOverFlags.hangingActive = 1;
    return true;
}

// Warms the glow trail up with a few frames leading to garden time t, 1/25 s apart.
void WarmUp(double t)
{
    // GARDEN_BENCH_WARMUP=N takes N frames instead (a callgrind run that counts the scene's layers
    // needs no settled trail).
    const char* frames = std::getenv("GARDEN_BENCH_WARMUP");
    const int count = frames ? std::atoi(frames) : 10;
    part->clockSum = t - 0.04 * count;
    for (int i = 0; i < count; ++i) {
        double step = 0.04;
        part->Draw(step, renderTarget, showContext, frameInput);
    }
}

void BM_GardenFrame(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const double t = static_cast<double>(state.range(0));
    WarmUp(t);

    TimePartFrames(state, [&] {
        part->clockSum = t;  // every frame shows the same moment
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

BENCHMARK(BM_GardenFrame)->Arg(30)->Arg(66)->Arg(70)->Arg(110)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Whole frames with no recorder listening, so no phase mark finishes the GL work in between (the
// marks change how llvmpipe batches the work): wall and CPU milliseconds (all threads), median.
void BM_GardenFrameUnmarked(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const double t = static_cast<double>(state.range(0));
    WarmUp(t);
    TimeUnmarkedFrames(state, [&] {
        part->clockSum = t;
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

// Garden times inside the slowest real-time windows: show time 95, 110, 137, 148, 150, 164, 177
// and 183 (show time runs ahead of garden time + 66 from t 35 as the speed profile slows the
// clock, then falls behind it again after t 80).
#define GARDEN_SLOW_TIMES ->Arg(28)->Arg(42)->Arg(68)->Arg(76)->Arg(80)->Arg(94)->Arg(108)->Arg(114)
BENCHMARK(BM_GardenFrameUnmarked)
GARDEN_SLOW_TIMES->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Per phase name (the scene's layers are marked one by one): the wall and CPU seconds of every
// measured frame, for each garden time.
PhaseTable phaseTable;

void BM_GardenPhases(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const int t = static_cast<int>(state.range(0));
    WarmUp(t);
    TimePartPhases(state, phaseTable[t], "t=" + std::to_string(t), [&] {
        part->clockSum = t;
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

// Also 6 (the first moons, show ~72), 70, 75 and 85 (show ~140-155) for the phase tables.
BENCHMARK(BM_GardenPhases) GARDEN_SLOW_TIMES->Arg(6)->Arg(70)->Arg(75)->Arg(85)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintPhaseTable(phaseTable, "by garden time t", "t=", "phase");
    return 0;
}

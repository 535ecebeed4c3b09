// Frame time of the closing scene at 800 x 600 on this machine, at its times 5 (tentacles on the
// curling wall strips, greetings, ribbons, sky), 36 (vines, credits, the cube gone) and 54 (the
// near-empty end). Reports the median of many frames and the share of the two off-screen layers,
// the three glow passes and the composite. BM_TentaclePhases marks every step of the two layers
// (glFinish in between) and, after the runs, prints wall-clock and CPU milliseconds (all threads:
// the rasteriser's work too) per step and time. Needs the generated data folder (the build dir).
//   build/bench/tentacle_bench --benchmark_filter=Phases
// Instructions per step (one callgrind dump per step and frame), loading passed uninstrumented:
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --instr-atstart=no
//     build/bench/tentacle_bench --benchmark_filter='Phases/10/'   (one line)
// BM_TentacleFrameUnmarked times whole frames as the show draws them (no finish between steps):
// wall and CPU milliseconds (all threads), median.
#include "part_bench.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/tentacle_part.h"
#include "render/render_target.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TENTACLE_BENCH_CALLGRIND 1
#endif

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

TentaclePart* part = nullptr;

bool SetUpShow()
{
    if (!OpenBenchShow("tentacle bench")) return false;
    part = CreateTentaclePart();
    part->Load(showContext);
    ClearHandOverFlags();
    handOverFlags.tentacleActive = 1;
    return true;
}

// Puts the part at time T with the shot it has then (the first frame's head start is 3 deltas).
void PlaceAt(double T)
{
    part->clock.clockSum = T;
    part->clock.activeFrames = 1;
    const double shotTime = T - 3 * 0.038;
    part->shots.shot = shotTime < 7.0 ? 0 : shotTime < 14.0 ? 1 : 2;
    part->shots.shotTime = shotTime - 7.0 * part->shots.shot;
}

// Warms the glow trails up with a few frames leading to T, 1/25 s apart.
void WarmUp(double T)
{
    PlaceAt(T - 0.4);
    for (int i = 0; i < 10; ++i) {
        double step = 0.04 / 0.95;
        part->Draw(step, renderTarget, showContext, frameInput);
    }
}

void BM_TentacleFrame(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window or no data");
        return;
    }
    const double T = static_cast<double>(state.range(0));
    WarmUp(T);

    TimePartFrames(state, [&] {
        PlaceAt(T);  // every frame shows the same moment
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

BENCHMARK(BM_TentacleFrame)->Arg(5)->Arg(36)->Arg(54)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Whole frames with no recorder listening, so no phase mark finishes the GL work in between (the
// marks change how llvmpipe batches the work).
void BM_TentacleFrameUnmarked(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window or no data");
        return;
    }
    const double T = static_cast<double>(state.range(0));
    WarmUp(T);
    TimeUnmarkedFrames(state, [&] {
        PlaceAt(T);
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

BENCHMARK(BM_TentacleFrameUnmarked)
    ->Arg(5)->Arg(10)->Arg(16)->Arg(20)->Arg(25)->Arg(30)->Arg(36)->Arg(43)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Per step name, the wall and CPU seconds of every measured frame, for each scene time.
PhaseTable phaseTable;

void BM_TentaclePhases(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window or no data");
        return;
    }
    const int T = static_cast<int>(state.range(0));
    WarmUp(T);
#ifdef TENTACLE_BENCH_CALLGRIND
    // A callgrind run may start with instrumentation off (--instr-atstart=no) to pass the loading
    // quickly: the measured frames are counted either way.
    CALLGRIND_START_INSTRUMENTATION;
#endif
    TimePartPhases(state, phaseTable[T], "T=" + std::to_string(T), [&] {
        PlaceAt(T);
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

// The slow stretch of the scene (show time ~ T + 282): tentacles on the walls, the first cut, the
// rising spiral, the second cut, the pan along the greetings, vines, credits.
BENCHMARK(BM_TentaclePhases)
    ->Arg(5)->Arg(10)->Arg(13)->Arg(16)->Arg(20)->Arg(25)->Arg(30)->Arg(36)->Arg(43)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintPhaseTable(phaseTable, "by scene time T (show ~ T + 282)", "T=", "step");
    return 0;
}

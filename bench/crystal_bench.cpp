// Frame cost of the opening crystal scene at 800 x 600 on this machine. BM_CrystalFrame times
// whole frames as the show draws them; BM_CrystalPhases marks every step (glFinish in between)
// and, after the runs, prints a table of wall-clock and CPU milliseconds (all threads: the
// rasteriser's work included) per phase and crystal time. CPU time stays meaningful on a loaded
// machine; wall time does not. Needs the generated data folder (the build folder).
//   build/bench/crystal_bench --benchmark_filter=Phases
#include "part_bench.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "parts/crystal_part.h"
#include "render/frame_phases.h"
#include "render/render_target.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

CrystalPart* part = nullptr;

bool SetUpShow()
{
    if (!OpenBenchShow("crystal bench")) return false;
    part = CreateCrystalPart();
    part->Load(showContext);
    return true;
}

// Warms the glow trail up with a few frames leading to T, 1/25 s apart.
void WarmUp(double T)
{
    part->clockSum = T - 0.4;
    double step = 0.04;
    for (int i = 0; i < 10; ++i) part->Draw(step, renderTarget, showContext, frameInput);
}

// Draws the moment T again (the clock is held), as the show would.
void DrawMoment(double T)
{
    part->clockSum = T;
    double still = 0.0;
    part->Draw(still, renderTarget, showContext, frameInput);
}

void BM_CrystalFrame(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const double T = static_cast<double>(state.range(0));
    WarmUp(T);
    TimeUnmarkedFrames(state, [&] {
        DrawMoment(T);
    });
}

// Per phase name: the wall and CPU seconds of every measured frame, for each crystal time.
PhaseTable phaseTable;

void BM_CrystalPhases(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const int T = static_cast<int>(state.range(0));
    WarmUp(T);
    TimePartPhases(state, phaseTable[T], "T=" + std::to_string(T), [&] {
        DrawMoment(T);
    });
}

// Crystal times of the worst windows (show time = T + 9): the intro (show 0..5 s is T -9..-4)
// and show 25..45 s (T 16..36), with a board frame before and the titles after.
#define CRYSTAL_TIMES ->Arg(-7)->Arg(-5)->Arg(12)->Arg(18)->Arg(22)->Arg(30)->Arg(35)->Arg(42)->Arg(52)
BENCHMARK(BM_CrystalFrame) CRYSTAL_TIMES->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CrystalPhases) CRYSTAL_TIMES->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintPhaseTable(phaseTable, "by crystal time T (show time T + 9)", "T=", "phase");
    return 0;
}

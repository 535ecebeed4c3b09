// Frame time of the glass box scene at 800 x 600 on this machine, at part times 14 (the box tunnel,
// 200 boxes and 100 shards), 40 (the camera flying through the growing metaball tube), 55 (the
// orbit round the full tube, shards leaving it) and 68 (the closing zoom echo, six copies).
// Reports the median of many frames and the share of the scene pass, the glow passes and the
// composite. BM_GlassBoxPhases marks every step of the scene layer and prints a table of wall and
// CPU ms per step at part times 30, 40, 50 and 55 (the slowest stretch):
//   build/bench/glass_box_bench --benchmark_filter=Phases
// Needs the generated data folder beside the executable's folder (the build dir).
#include "part_bench.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/glass_box_part.h"
#include "render/render_target.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>


namespace {

GlassBoxPart* part = nullptr;

bool SetUpShow()
{
    if (!OpenBenchShow("glass box bench")) return false;
    part = CreateGlassBoxPart();
    part->Load(showContext);
    return true;
}

// The part active, with the glow trail and the feedback warmed up by a few frames leading to t.
void WarmUp(double t)
{
    ClearHandOverFlags();
    handOverFlags.glassActive = 1;
    part->accumTime = t - 0.4;
    for (int i = 0; i < 10; ++i) {
        double step = 0.035;
        part->Draw(step, renderTarget, showContext, frameInput);
    }
}

// Draws the moment t again (the frame time is zero).
void DrawAt(double t)
{
    part->accumTime = t;
    double still = 0.0;
    part->Draw(still, renderTarget, showContext, frameInput);
}

void BM_GlassBoxFrame(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const double t = static_cast<double>(state.range(0));
    WarmUp(t);
    TimePartFrames(state, [&] { DrawAt(t); });
}

BENCHMARK(BM_GlassBoxFrame)->Arg(14)->Arg(40)->Arg(55)->Arg(68)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Per step name, the wall and CPU seconds of every measured frame, for each part time.
PhaseTable phaseTable;

void BM_GlassBoxPhases(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const int t = static_cast<int>(state.range(0));
    WarmUp(t);
    TimePartPhases(state, phaseTable[t], "t=" + std::to_string(t), [&] { DrawAt(t); });
}

BENCHMARK(BM_GlassBoxPhases)->Arg(30)->Arg(40)->Arg(50)->Arg(55)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintPhaseTable(phaseTable, "by part time t", "t=", "step");
    return 0;
}

// Frame time of the blob scene at 800 x 600 on this machine at three moments: the endless zoom
// (T 4: house, panels growing, picture, dust), the statues (T 29: both houses, panels, twenty
// statues with strings and sparkles, seen from the side) and the fade (T 36.5: the scene almost
// empty, the glow fading). Reports the median of many frames and the share of the scene pass, the
// glow pass and the composite. Needs the generated data folder beside the executable's folder.
// BM_BlobPhases marks every step of the scene (glFinish in between) at the statue moments and,
// after the runs, prints wall-clock and CPU milliseconds (all threads) per step and time:
//   build/bench/blob_bench --benchmark_filter=Phases
// BM_BlobFrameUnmarked times whole frames as the show draws them (no finish between steps).
#include "part_bench.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/blob_part.h"
#include "render/render_target.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>


namespace {

BlobPart* part = nullptr;

bool SetUpShow()
{
    if (!OpenBenchShow("blob bench")) return false;
    part = CreateBlobPart();
    part->Load(showContext);
    handOverFlags.blobPrepare = 0;
    handOverFlags.blobActive = 1;
    return true;
}

// The part's clock and zoom as a run at 25 frames per second leaves them at time T.
void RunClockTo(double T)
{
    double t = 0.0, phase = 0.0;
    int frames = -1, captures = -1;
    while (t < T) {
        double step = 0.04;
        ApplyBlobSpeedProfile(step, t);
        const double delta = BlobFrameDelta(step, t, frames);
        t += delta;
        ++frames;
        if (captures >= 2) HoldBackZoom(phase, delta);
        AdvanceZoomCycle(phase, captures, delta);
    }
    part->clockSum = part->localTime = t;
    part->zoomPhase = phase;
    part->captures = captures;
    part->activeFrames = frames;
}

void BM_BlobFrame(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const double T = static_cast<double>(state.range(0)) / 10.0;
    RunClockTo(T);
    const double zoomPhase = part->zoomPhase;
    const double start = part->clockSum;
    for (int i = 0; i < 10; ++i) {  // fill the glow trail
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    }
    TimePartFrames(state, [&] {
        part->clockSum = part->localTime = start;  // every frame shows the same moment
        part->zoomPhase = zoomPhase;
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

// Times in tenths of a second: zoom, statues, fade.
BENCHMARK(BM_BlobFrame)->Arg(40)->Arg(290)->Arg(365)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Per step name, the wall and CPU seconds of every measured frame, for each scene time.
PhaseTable phaseTable;

// Runs drawFrame at time T (tenths of a second) as a run at 25 frames per second leaves the part,
// every frame the same moment, after ten frames that fill the glow trail.
template <typename Timer>
void AtMoment(benchmark::State& state, Timer timer)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    RunClockTo(static_cast<double>(state.range(0)) / 10.0);
    const double zoomPhase = part->zoomPhase;
    const double start = part->clockSum;
    auto draw = [&] {
        part->clockSum = part->localTime = start;
        part->zoomPhase = zoomPhase;
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    };
    for (int i = 0; i < 10; ++i) draw();
    timer(draw);
}

void BM_BlobPhases(benchmark::State& state)
{
    const int T = static_cast<int>(state.range(0));
    AtMoment(state, [&](auto draw) { TimePartPhases(state, phaseTable[T], "T=" + std::to_string(T), draw); });
}

void BM_BlobFrameUnmarked(benchmark::State& state)
{
    AtMoment(state, [&](auto draw) { TimeUnmarkedFrames(state, draw); });
}

// The statues (show ~ T / 10 + 189): rising, circling, close.
BENCHMARK(BM_BlobPhases)->Arg(230)->Arg(290)->Arg(330)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BlobFrameUnmarked)
    ->Arg(230)->Arg(290)->Arg(330)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintPhaseTable(phaseTable, "by scene time in tenths of a second (show ~ T / 10 + 189)", "T=", "step");
    return 0;
}

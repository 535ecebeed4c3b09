// Frame time of the closing scene at 800 x 600 on this machine, at its times 5 (tentacles on the
// curling wall strips, greetings, ribbons, sky), 36 (vines, credits, the cube gone) and 54 (the
// near-empty end). Reports the median of many frames and the share of the two off-screen layers,
// the three glow passes and the composite. Needs the generated data folder (the build dir).
#include "part_bench.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/tentacle_part.h"
#include "render/render_target.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>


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

void BM_TentacleFrame(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window or no data");
        return;
    }
    const double T = static_cast<double>(state.range(0));
    // Warm the glow trails up with a few frames leading to T, 1/25 s apart.
    PlaceAt(T - 0.4);
    for (int i = 0; i < 10; ++i) {
        double step = 0.04 / 0.95;
        part->Draw(step, renderTarget, showContext, frameInput);
    }

    TimePartFrames(state, [&] {
        PlaceAt(T);  // every frame shows the same moment
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

BENCHMARK(BM_TentacleFrame)->Arg(5)->Arg(36)->Arg(54)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

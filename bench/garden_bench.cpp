// Frame time of the hanging garden at 800 x 600 on this machine, at garden times 30 (the full
// particle cloud with its depth-of-field sprites, moons and light threads), 70 (the text lines,
// petals, the sphere of points receding and seven glass ornaments in the orbit shot) and 110 (the
// glass row with the rising ribbons and the strands). Reports the median of many frames and the
// share of the scene pass, the glow passes and the composite. Needs the generated data folder
// beside the executable's folder (the build dir).
#include "part_bench.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/hanging_garden_part.h"
#include "render/render_target.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>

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

void BM_GardenFrame(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const double t = static_cast<double>(state.range(0));
    // Warm the glow trail up with a few frames leading to t, about 1/25 s apart.
    part->clockSum = t - 0.4;
    for (int i = 0; i < 10; ++i) {
        double step = 0.04;
        part->Draw(step, renderTarget, showContext, frameInput);
    }

    TimePartFrames(state, [&] {
        part->clockSum = t;  // every frame shows the same moment
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

BENCHMARK(BM_GardenFrame)->Arg(30)->Arg(70)->Arg(110)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

// Frame time of the glass box scene at 800 x 600 on this machine, at part times 14 (the box tunnel,
// 200 boxes and 100 shards), 40 (the camera flying through the growing metaball tube), 55 (the
// orbit round the full tube, shards leaving it) and 68 (the closing zoom echo, six copies).
// Reports the median of many frames and the share of the scene pass, the glow passes and the
// composite. Needs the generated data folder beside the
// executable's folder (the build dir).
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

void BM_GlassBoxFrame(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    ClearHandOverFlags();
    handOverFlags.glassActive = 1;
    const double t = static_cast<double>(state.range(0));
    // Warm the glow trail and the feedback up with a few frames leading to t.
    part->accumTime = t - 0.4;
    for (int i = 0; i < 10; ++i) {
        double step = 0.035;
        part->Draw(step, renderTarget, showContext, frameInput);
    }

    TimePartFrames(state, [&] {
        part->accumTime = t;  // every frame shows the same moment
        double still = 0.0;
        part->Draw(still, renderTarget, showContext, frameInput);
    });
}

BENCHMARK(BM_GlassBoxFrame)->Arg(14)->Arg(40)->Arg(55)->Arg(68)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

// What the scene benchmarks share: the show's window, frame and render target at 800 x 600
// headless, and timing a part's frame at one moment again and again, reporting the median frame
// and the shares of its scene pass, glow passes and composite, read from the phase marks the part
// and the kit make (frame_phases.h) while a recorder listens.
#pragma once

#include "core/show_context.h"
#include "platform/window.h"
#include "render/frame_phases.h"
#include "render/outline_text.h"
#include "render/render_target.h"
#include "render/texture_loader.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

// Opens the offscreen window (titled title) with the show's frame, the outline font, the render
// target and the film grain, in the data folder: the build folder, one above this executable's.
// False when there is no GL window.
inline bool OpenBenchShow(const char* title)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
    if (!StartVideo() || !CreatePlatformWindow(title, 800, 600, false) || !CreateWindowContext() ||
        !MakeWindowContextCurrent() || !CreateShowFrame(800, 600))
        return false;
    showContext.screenMode = 2;
    CreateOutlineFont(showContext);
    CreateRenderTarget(renderTarget);
    LoadFilmTexture(showContext);
    return true;
}

inline double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// drawFrame draws the same moment each time it is called (the caller resets the part's clock).
template <typename DrawFrame>
void TimePartFrames(benchmark::State& state, DrawFrame drawFrame)
{
    FramePhaseRecorder recorder;
    framePhaseRecorder = &recorder;
    std::vector<double> total, scene, glow, composite;
    for (auto _ : state) {
        recorder.BeginFrame();  // finishes the GL work before the frame
        const auto start = std::chrono::steady_clock::now();
        drawFrame();
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total.push_back(seconds);
        double s = 0.0, g = 0.0, c = 0.0;
        for (const FramePhase& phase : recorder.Phases()) {
            if (std::strncmp(phase.name, "scene", 5) == 0) s += phase.wallSeconds;
            if (std::strncmp(phase.name, "glow", 4) == 0) g += phase.wallSeconds;
            if (std::strncmp(phase.name, "composite", 9) == 0) c += phase.wallSeconds;
        }
        scene.push_back(s);
        glow.push_back(g);
        composite.push_back(c);
    }
    framePhaseRecorder = nullptr;
    const double median = MedianOf(total);
    state.counters["median_ms"] = 1000.0 * median;
    state.counters["scene_share"] = MedianOf(scene) / median;
    state.counters["glow_share"] = MedianOf(glow) / median;
    state.counters["composite_share"] = MedianOf(composite) / median;
}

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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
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

inline double ClockSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Times drawFrame (the same moment each call) as the show draws it, with no recorder listening,
// so no phase mark finishes the GL work in between; reports the median wall and CPU (all threads)
// milliseconds.
template <typename DrawFrame>
void TimeUnmarkedFrames(benchmark::State& state, DrawFrame drawFrame)
{
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        glFinish();
        const double w0 = ClockSeconds(CLOCK_MONOTONIC), c0 = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        drawFrame();
        glFinish();
        const double w = ClockSeconds(CLOCK_MONOTONIC) - w0, c = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
        state.SetIterationTime(w);
        wall.push_back(w);
        cpu.push_back(c);
    }
    state.counters["median_ms"] = 1000.0 * MedianOf(wall);
    state.counters["cpu_ms"] = 1000.0 * MedianOf(cpu);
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

// Per phase name, in the order the phases first appear: the wall and CPU seconds of every
// measured frame. A table holds one set of rows per moment of the scene (its time, whole seconds).
struct PhaseSamples {
    std::vector<double> wall, cpu;
};
using PhaseRows = std::vector<std::pair<std::string, PhaseSamples>>;
using PhaseTable = std::map<int, PhaseRows>;

// Times drawFrame (the same moment each call) with every phase mark recorded into rows; the
// recorder finishes the GL work at each mark, and the iteration time is the phases' wall time.
// label goes before the phase names of callgrind's dumps.
template <typename DrawFrame>
void TimePartPhases(benchmark::State& state, PhaseRows& rows, const std::string& label, DrawFrame drawFrame)
{
    FramePhaseRecorder recorder;
    recorder.label = label;
    framePhaseRecorder = &recorder;
    rows.clear();
    for (auto _ : state) {
        recorder.BeginFrame();
        drawFrame();
        double wall = 0.0;
        for (const FramePhase& p : recorder.Phases()) {
            wall += p.wallSeconds;
            auto it = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.first == p.name; });
            if (it == rows.end()) it = rows.insert(rows.end(), {p.name, {}});
            it->second.wall.push_back(p.wallSeconds);
            it->second.cpu.push_back(p.cpuSeconds);
        }
        state.SetIterationTime(wall);
    }
    framePhaseRecorder = nullptr;
}

// Prints the median wall / CPU milliseconds of every phase (rows named by rowName) at every moment
// (columns headed moment + its time), then their sums; `by` says what the moments are.
inline void PrintPhaseTable(const PhaseTable& table, const char* by, const char* moment, const char* rowName)
{
    if (table.empty()) return;
    std::vector<std::string> names;  // in the order of the first moment that shows them
    for (const auto& [t, rows] : table)
        for (const auto& row : rows)
            if (std::find(names.begin(), names.end(), row.first) == names.end()) names.push_back(row.first);
    std::printf("\nmedian milliseconds per %s, wall / CPU (all threads), %s\n", rowName, by);
    std::printf("%-32s", rowName);
    for (const auto& [t, rows] : table) std::printf(" %13s", (moment + std::to_string(t)).c_str());
    std::printf("\n");
    std::map<int, std::pair<double, double>> totals;
    for (const std::string& name : names) {
        std::printf("%-32s", name.c_str());
        for (const auto& [t, rows] : table) {
            auto it = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.first == name; });
            if (it == rows.end()) {
                std::printf(" %13s", "-");
                continue;
            }
            const double w = 1000.0 * MedianOf(it->second.wall), c = 1000.0 * MedianOf(it->second.cpu);
            totals[t].first += w;
            totals[t].second += c;
            std::printf(" %6.2f/%6.2f", w, c);
        }
        std::printf("\n");
    }
    std::printf("%-32s", ("sum of " + std::string(rowName) + "s").c_str());
    for (const auto& [t, total] : totals) std::printf(" %6.2f/%6.2f", total.first, total.second);
    std::printf("\n");
}

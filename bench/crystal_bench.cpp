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

double Seconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

// Warms the glow trail up with a few frames leading to T, 1/25 s apart.
void WarmUp(double T)
{
    part->clockSum = T - 0.4;
    double step = 0.04;
    for (int i = 0; i < 10; ++i) part->Draw(step, renderTarget, showContext, frameInput);
}

// Draws the moment T again (the clock is held), as the show would: ending with glFinish.
void DrawMoment(double T)
{
    part->clockSum = T;
    double still = 0.0;
    part->Draw(still, renderTarget, showContext, frameInput);
    glFinish();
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
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        glFinish();
        const double w0 = Seconds(CLOCK_MONOTONIC), c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        DrawMoment(T);
        const double w = Seconds(CLOCK_MONOTONIC) - w0, c = Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
        state.SetIterationTime(w);
        wall.push_back(w);
        cpu.push_back(c);
    }
    state.counters["median_ms"] = 1000.0 * MedianOf(wall);
    state.counters["cpu_ms"] = 1000.0 * MedianOf(cpu);   // all threads
}

// Per phase name: the wall and CPU seconds of every measured frame, for each crystal time.
struct PhaseSamples {
    std::vector<double> wall, cpu;
};
std::map<int, std::vector<std::pair<std::string, PhaseSamples>>> phaseTable;

void BM_CrystalPhases(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window");
        return;
    }
    const int T = static_cast<int>(state.range(0));
    WarmUp(T);
    FramePhaseRecorder recorder;
    recorder.label = "T=" + std::to_string(T);
    framePhaseRecorder = &recorder;
    auto& rows = phaseTable[T];
    rows.clear();
    for (auto _ : state) {
        recorder.BeginFrame();
        DrawMoment(T);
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

// Crystal times of the worst windows (show time = T + 9): the intro (show 0..5 s is T -9..-4)
// and show 25..45 s (T 16..36), with a board frame before and the titles after.
#define CRYSTAL_TIMES ->Arg(-7)->Arg(-5)->Arg(12)->Arg(18)->Arg(22)->Arg(30)->Arg(35)->Arg(42)->Arg(52)
BENCHMARK(BM_CrystalFrame) CRYSTAL_TIMES->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CrystalPhases) CRYSTAL_TIMES->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void PrintPhaseTable()
{
    if (phaseTable.empty()) return;
    std::vector<std::string> names;   // in the order of the first time that shows them
    for (const auto& [T, rows] : phaseTable)
        for (const auto& row : rows)
            if (std::find(names.begin(), names.end(), row.first) == names.end()) names.push_back(row.first);
    std::printf("\nmedian milliseconds per phase, wall / CPU (all threads), by crystal time T (show time T + 9)\n");
    std::printf("%-30s", "phase");
    for (const auto& [T, rows] : phaseTable) std::printf(" %13s", ("T=" + std::to_string(T)).c_str());
    std::printf("\n");
    std::map<int, std::pair<double, double>> totals;
    for (const std::string& name : names) {
        std::printf("%-30s", name.c_str());
        for (const auto& [T, rows] : phaseTable) {
            auto it = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.first == name; });
            if (it == rows.end()) {
                std::printf(" %13s", "-");
                continue;
            }
            const double w = 1000.0 * MedianOf(it->second.wall), c = 1000.0 * MedianOf(it->second.cpu);
            totals[T].first += w;
            totals[T].second += c;
            std::printf(" %6.2f/%6.2f", w, c);
        }
        std::printf("\n");
    }
    std::printf("%-30s", "sum of phases");
    for (const auto& [T, total] : totals) std::printf(" %6.2f/%6.2f", total.first, total.second);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintPhaseTable();
    return 0;
}

// Phase marks: glFinish, then the clocks (see frame_phases.h).
#include "render/frame_phases.h"

#include <epoxy/gl.h>

#include <cstring>
#include <ctime>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Set only when the callgrind header is found; without it, marks skip the dumps entirely.
#define QUILLABY_CALLGRIND 1
#endif

FramePhaseRecorder* framePhaseRecorder = nullptr;

namespace {

double Seconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

}  // namespace

void FramePhaseRecorder::BeginFrame()
{
    // Waits for GL work issued before the frame, so it is not charged to the first phase.
    glFinish();
#ifdef QUILLABY_CALLGRIND
    // Dumps made by Mark then count from the frame start.
    CALLGRIND_ZERO_STATS;
#endif
    phases_.clear();
    lastWall_ = Seconds(CLOCK_MONOTONIC);
    lastCpu_ = Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

void FramePhaseRecorder::Mark(const char* name)
{
    glFinish();
#ifdef QUILLABY_CALLGRIND
    if (RUNNING_ON_VALGRIND) {
        const std::string dumpName = label + " " + name;
        CALLGRIND_DUMP_STATS_AT(dumpName.c_str());
    }
#endif
    const double wall = Seconds(CLOCK_MONOTONIC), cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    FramePhase* phase = nullptr;
    // Matches by text, not by pointer; a repeated name adds to its first entry, keeping first-mark
    // order.
    for (FramePhase& p : phases_)
        if (std::strcmp(p.name, name) == 0) phase = &p;
    if (!phase) phase = &phases_.emplace_back(FramePhase{name, 0.0, 0.0});
    phase->wallSeconds += wall - lastWall_;
    phase->cpuSeconds += cpu - lastCpu_;
    // Moving the baseline charges each interval to exactly one phase.
    lastWall_ = wall;
    lastCpu_ = cpu;
}

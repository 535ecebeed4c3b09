// Where a frame's time goes, for benchmarks. While a recorder is installed, MarkFramePhase
// finishes the GL work issued so far (glFinish) and charges the wall-clock time and the process
// CPU time (all threads, so the rasteriser's work too) since the previous mark to the named phase.
// Without a recorder a mark costs one pointer test, so scenes keep their marks in the show.
// Under callgrind each mark also dumps the instruction counts since the previous one, named
// "<label> <phase>" (run with LP_NUM_THREADS=0 so the rasteriser works in the calling thread).
#pragma once

#include <string>
#include <vector>

struct FramePhase {
    const char* name;     // a string literal: phases are told apart by their text
    double wallSeconds;   // summed over the marks of this name in the frame
    double cpuSeconds;
};

class FramePhaseRecorder {
public:
    // Starts a frame: the next mark measures from here.
    void BeginFrame();
    // Charges the time since the previous mark (or BeginFrame) to name.
    void Mark(const char* name);
    // The frame's phases in the order they were first marked.
    const std::vector<FramePhase>& Phases() const { return phases_; }

    std::string label;   // put before the phase names of callgrind's dumps


private:
    std::vector<FramePhase> phases_;
    double lastWall_ = 0.0, lastCpu_ = 0.0;
};

// The installed recorder, or nullptr (the show runs without one).
extern FramePhaseRecorder* framePhaseRecorder;

inline void MarkFramePhase(const char* name)
{
    if (framePhaseRecorder) framePhaseRecorder->Mark(name);
}

// The composition: every note of the soundtrack at its absolute show time, written section by
// section so that the accents land on the picture's cuts, hits and hand-overs.
#pragma once
#include "music/instruments.h"

#include <vector>

namespace synth {

// From `time` on, the stereo echo repeats after `seconds` (it glides there) with this feedback.
struct EchoSetting {
    double time;
    double seconds;
    float feedback;
};

// Master level automation: the gain (dB) at `time`, interpolated linearly between points.
struct LevelPoint {
    double time;
    float db;
};

struct Score {
    std::vector<Note> notes;       // in the order they were written; the mixer does not need them sorted
    std::vector<EchoSetting> echo; // sorted by time
    std::vector<LevelPoint> level; // sorted by time; empty = 0 dB throughout
    double length = 0.0;           // seconds of the whole file, silence at the end included
};

// Length of the rendered file: the show ends at 347 s, the music has faded out by then, and
// the file runs a little longer so the show's own end rule (clock > 347) always fires.
constexpr double kTrackSeconds = 350.0;

Score ComposeScore();

} // namespace synth

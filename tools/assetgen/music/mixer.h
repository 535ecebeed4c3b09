// Renders a score: voices onto buses (dry, side-chained, reverb send, echo send), the stereo
// echo and the reverb, the master sum and a look-ahead peak limiter.
#pragma once
#include "music/score.h"

#include <vector>

namespace synth {

struct StereoMix {
    std::vector<float> left, right; // 44 100 Hz, -1..1
    float peakBeforeLimiter = 0.0f;  // largest |sample| of the raw sum, for the build log
    double limitedSeconds = 0.0;     // time the limiter held the gain more than 1 dB down
};

// Peak ceiling of the finished mix: about -1.6 dBFS, leaving room for the small overshoot of
// MP3 encoding so the decoded file never reaches full scale.
constexpr float kCeiling = 0.83f;

// threads: 1 or 2; the result is bit-identical either way.
StereoMix RenderScore(const Score& score, int threads);

} // namespace synth

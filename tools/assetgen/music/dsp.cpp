// Tables and envelope arithmetic of the synthesiser building blocks.
#include "music/dsp.h"

#include <array>

namespace synth {

namespace {
constexpr int kSinSize = 4096;

struct SinTable {
    std::array<float, kSinSize + 1> v{};
    SinTable()
    {
        // Fills kSinSize + 1 entries, so the last entry repeats the first and SinTurns can always
        // read v[i + 1] without wrapping.
        for (int i = 0; i <= kSinSize; ++i) v[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSinSize));
    }
};
const SinTable kSin;
} // namespace

float SinTurns(double phase)
{
    // Keeps only the fractional turn, so negative or large phases work, and scales it to a table
    // position in [0, 4096), giving i in 0..4095.
    const double p = (phase - std::floor(phase)) * kSinSize;
    const int i = static_cast<int>(p);
    const float f = static_cast<float>(p - i);
    return kSin.v[i] + f * (kSin.v[i + 1] - kSin.v[i]);
}

float Adsr::At(double t, double held) const
{
    // 60 dB = a factor of 1000 = e^6.9
    auto heldLevel = [this](double u) -> float {
        if (u < attack) return static_cast<float>(u / attack);
        // Reaches about 0.001 of the way from full level to sustain after `decay` seconds. With
        // the defaults (attack 0.01, decay 0.3, sustain 0.7), the level at t = 0.31 is about
        // 0.7003.
        return sustain + (1.0f - sustain) * static_cast<float>(std::exp(-6.9 * (u - attack) / decay));
    };
    if (t < 0.0) return 0.0f;
    if (t <= held) return heldLevel(t);
    // Falls from the level reached at release time, not from sustain, so a key let go during the
    // attack fades from that partial level.
    return heldLevel(held) * static_cast<float>(std::exp(-6.9 * (t - held) / release));
}

} // namespace synth

// Building blocks of the soundtrack synthesiser: band-limited oscillators, noise, envelopes,
// filters and delay lines. Everything is plain single-precision arithmetic on one thread per
// object, with no state shared between objects, so a render is bit-identical on every run.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Equal-tempered pitch: MIDI 69 = A4 = 440 Hz.
inline float MidiToHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

// Sine of a phase given in turns (0..1 is one period), from a 4096-entry table with linear
// interpolation (error below 3e-7, far under the 16-bit floor) because std::sin per sample
// would dominate the render time of the bells.
float SinTurns(double phase);

// Deterministic white noise, -1..1 (xorshift32; seed must not be 0).
struct Noise {
    uint32_t state = 0x9E3779B9u;
    explicit Noise(uint32_t seed = 0x9E3779B9u) : state(seed ? seed : 0x9E3779B9u) {}
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
    }
};

// Residual that removes the step discontinuity of a naive waveform (polynomial BLEP):
// t is the phase in turns, dt the phase increment per sample.
inline float PolyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// Band-limited sawtooth, square (pulse) and sine from one phase accumulator.
struct Osc {
    double phase = 0.0; // turns, 0..1
    double inc = 0.0;   // turns per sample
    void SetHz(double hz) { inc = hz / kSampleRate; }
    float Saw()
    {
        const float v = static_cast<float>(2.0 * phase - 1.0) - PolyBlep(phase, inc);
        Advance();
        return v;
    }
    float Pulse(double width = 0.5)
    {
        float v = phase < width ? 1.0f : -1.0f;
        v += PolyBlep(phase, inc);
        double t2 = phase - width;
        if (t2 < 0.0) t2 += 1.0;
        v -= PolyBlep(t2, inc);
        Advance();
        return v;
    }
    float Sine()
    {
        const float v = SinTurns(phase);
        Advance();
        return v;
    }
    void Advance()
    {
        phase += inc;
        if (phase >= 1.0) phase -= std::floor(phase);
    }
};

// Topology-preserving state-variable filter (trapezoidal integration): stable under fast
// cutoff sweeps, which the filter envelopes of the pads and stabs rely on.
struct Svf {
    float a1 = 0, a2 = 0, a3 = 0, k = 1.4f;
    float ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    void Set(float hz, float q)
    {
        hz = std::fmin(std::fmax(hz, 10.0f), 0.45f * kSampleRate);
        const float g = std::tan(static_cast<float>(kPi) * hz / kSampleRate);
        k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    void Tick(float v0)
    {
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        low = v2;
        band = v1;
        high = v0 - k * v1 - v2;
    }
    float Low(float x) { Tick(x); return low; }
    float Band(float x) { Tick(x); return band; }
    float High(float x) { Tick(x); return high; }
};

// One-pole low-pass (smoothing, damping).
struct OnePole {
    float a = 0.0f, z = 0.0f;
    void SetHz(float hz) { a = std::exp(-2.0f * static_cast<float>(kPi) * hz / kSampleRate); }
    float Low(float x) { z = x + a * (z - x); return z; }
    float High(float x) { return x - Low(x); }
};

// Attack-decay-sustain-release level at time t (seconds since the note started) for a key held
// `held` seconds. Linear attack, exponential decay and release (time constants given as the
// time to fall by 60 dB), so the release starts from wherever the envelope stood.
struct Adsr {
    float attack = 0.01f, decay = 0.3f, sustain = 0.7f, release = 0.5f;
    float At(double t, double held) const;
    double Length(double held) const { return held + release; } // seconds until -60 dB
};

// Fractional delay line (linear interpolation) with a power-of-two ring buffer.
struct DelayLine {
    std::vector<float> buf;
    uint32_t mask = 0, pos = 0;
    void Init(int maxSamples)
    {
        uint32_t n = 1;
        while (n < static_cast<uint32_t>(maxSamples) + 2) n <<= 1;
        buf.assign(n, 0.0f);
        mask = n - 1;
        pos = 0;
    }
    void Write(float v)
    {
        buf[pos] = v;
        pos = (pos + 1) & mask;
    }
    // Sample written `delay` samples before the next Write (delay >= 1).
    float Read(float delay) const
    {
        const float d = std::fmax(delay, 1.0f);
        const uint32_t i = static_cast<uint32_t>(d);
        const float f = d - static_cast<float>(i);
        const float a = buf[(pos - i) & mask];
        const float b = buf[(pos - i - 1) & mask];
        return a + f * (b - a);
    }
    float ReadInt(uint32_t delay) const { return buf[(pos - delay) & mask]; }
};

// Schroeder all-pass diffuser used in front of the reverb.
struct Allpass {
    DelayLine line;
    uint32_t length = 1;
    float gain = 0.6f;
    void Init(uint32_t samples, float g)
    {
        line.Init(static_cast<int>(samples));
        length = samples;
        gain = g;
    }
    float Tick(float x)
    {
        const float d = line.ReadInt(length);
        const float v = x + gain * d;
        line.Write(v);
        return d - gain * v;
    }
};

} // namespace synth

// The voices: one render routine per instrument, each a few oscillators, noise sources, filters
// and envelopes. Levels are chosen so that one note at velocity 1 peaks around 0.3..0.9.
#include "music/instruments.h"

#include "music/dsp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace synth {

namespace {

// Sample rate as float, so the per-sample time and frequency arithmetic below stays in single
// precision.
constexpr float kSr = static_cast<float>(kSampleRate);

// Exponential fall to -60 dB over t60 seconds, as a per-sample multiplier.
float DecayFactor(float t60) { return std::exp(-6.9f / (t60 * kSr)); }

// Rounds up and never returns less than one frame; for example 0.5 s gives 22050 frames and 0 s
// gives 1.
int Frames(double seconds) { return std::max(1, static_cast<int>(std::ceil(seconds * kSampleRate))); }

// Short raised-cosine fade at the very end so no voice stops on a step.
void FadeTail(std::vector<float>& l, std::vector<float>& r, int fadeFrames)
{
    // Clamping to the buffer length keeps short buffers in range; an empty buffer makes the loop
    // do nothing.
    const int n = static_cast<int>(l.size());
    fadeFrames = std::min(fadeFrames, n);
    for (int i = 0; i < fadeFrames; ++i) {
        // Works back from the last sample. At i = 0 the gain is 0, so the final sample is always
        // silenced, and the gain rises toward 1 at fadeFrames samples from the end.
        const float g = 0.5f - 0.5f * std::cos(static_cast<float>(kPi) * i / fadeFrames);
        l[n - 1 - i] *= g;
        r[n - 1 - i] *= g;
    }
}

// Detuned saws through a low-pass whose cutoff breathes with a slow LFO. Pads and strings.
void RenderEnsemble(const Note& n, uint32_t seed, bool strings, std::vector<float>& L, std::vector<float>& R)
{
    Adsr env;
    // A positive aux replaces the attack time; otherwise strings use a 0.35 s attack and pads a
    // 1.2 s attack.
    if (strings) env = {n.aux > 0 ? n.aux : 0.35f, 1.5f, 0.85f, 1.4f};
    else env = {n.aux > 0 ? n.aux : 1.2f, 3.0f, 0.8f, 2.6f};
    // The buffer covers the held time plus the release. For example, a 4 s pad note lasts 4 + 2.6
    // = 6.6 s, which is 291060 frames.
    const int frames = Frames(env.Length(n.length));
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    const float hz = MidiToHz(n.pitch);
    constexpr int kVoices = 4;
    // Detune per voice in cents. The spread is slightly uneven, so the four saws beat at different
    // rates.
    const std::array<float, kVoices> cents = {-11.0f, -4.0f, 5.0f, 12.0f};
    const std::array<float, kVoices> side = {-0.9f, 0.35f, -0.35f, 0.9f};
    std::array<Osc, kVoices> osc;
    // Mixes the seed so that neighbouring seeds give unrelated start phases and LFO settings.
    Noise rng(seed * 2654435761u + 17u);
    for (int v = 0; v < kVoices; ++v) {
        osc[v].SetHz(hz * std::exp2(cents[v] / 1200.0f));
        // Next() lies in [-1, 1), so each start phase lies in [0, 1).
        osc[v].phase = 0.5 + 0.5 * rng.Next();
    }
    Svf fl, fr;
    // Cutoff before the LFO and the opening ramp. For a pad at A3 (220 Hz) with bright 0.5 it is
    // 330 + 250 + 1300 = 1880 Hz.
    const float baseCut = strings ? hz * 3.0f + 900.0f + 3500.0f * n.bright : hz * 1.5f + 250.0f + 2600.0f * n.bright;
    // LFO rate between 0.11 and 0.16 Hz, chosen per note from the seed.
    const float lfoHz = 0.11f + 0.05f * (0.5f + 0.5f * rng.Next());
    const float lfoPhase = 0.5f + 0.5f * rng.Next();
    OnePole hp;
    hp.SetHz(strings ? 180.0f : 60.0f);
    // A copy, so the right channel gets the same coefficient but its own filter state.
    OnePole hpR = hp;
    const float amp = n.velocity * (strings ? 0.11f : 0.12f);
    float level = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSr;
        // Control-rate block: the envelope, the filter coefficients (one tan each) and the string
        // vibrato are updated once every 32 samples, and held in between.
        if ((i & 31) == 0) {
            level = env.At(t, n.length);
            const float lfo = SinTurns(lfoPhase + lfoHz * t);
            // The filter starts at 55% of its cutoff and opens fully over attack + 0.5 s.
            const float opening = 0.55f + 0.45f * std::min(1.0f, static_cast<float>(t) / (env.attack + 0.5f));
            // The LFO moves the cutoff by ±25%. The right filter sits 3% higher so the two
            // channels do not move in lockstep.
            const float cut = baseCut * opening * (1.0f + 0.25f * lfo);
            fl.Set(cut, 0.8f);
            fr.Set(cut * 1.03f, 0.8f);
            if (strings) {
                // Vibrato depth grows from zero to 0.22% of the frequency over the first 0.8 s.
                // Odd voices bend up and even voices bend down by 0.8 of that amount.
                const float vib = std::min(1.0f, static_cast<float>(t) / 0.8f) * 0.0022f *
                                  SinTurns(5.1 * t + lfoPhase);
                for (int v = 0; v < kVoices; ++v)
                    osc[v].SetHz(hz * std::exp2(cents[v] / 1200.0f) * (1.0f + vib * (v & 1 ? 1.0f : -0.8f)));
            }
        }
        float sl = 0.0f, sr = 0.0f;
        for (int v = 0; v < kVoices; ++v) {
            const float s = osc[v].Saw();
            sl += s * (1.0f - side[v]);
            sr += s * (1.0f + side[v]);
        }
        // Low-pass first, then the one-pole high-pass (x minus its low-pass) to thin out the
        // bottom end. The result is scaled by the held envelope level.
        L[i] = hp.High(fl.Low(sl)) * amp * level;
        R[i] = hpR.High(fr.Low(sr)) * amp * level;
    }
    FadeTail(L, R, 256);
}

// Additive voice: the first ten partials weighted by two vowel-like formant bumps, with a slow
// vibrato and a little filtered breath.
void RenderAir(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    // A positive aux sets the attack, as in RenderEnsemble.
    const Adsr env{n.aux > 0 ? n.aux : 0.9f, 2.0f, 0.9f, 2.2f};
    const int frames = Frames(env.Length(n.length));
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    const float hz = MidiToHz(n.pitch);
    constexpr int kPartials = 10;
    std::array<float, kPartials> amp{};
    float sum = 0.0f;
    for (int k = 0; k < kPartials; ++k) {
        const float f = hz * (k + 1);
        if (f > 16000.0f) break;
        // Bump centred on 700 Hz and Gaussian in log-frequency: 1 at 700 Hz, and about e^-1 ≈ 0.37
        // at 700·e^0.35 ≈ 993 Hz. The second bump sits at 2400 Hz, is half as tall and slightly
        // narrower.
        const float f1 = std::exp(-std::pow(std::log(f / 700.0f) / 0.35f, 2.0f));
        const float f2 = 0.5f * std::exp(-std::pow(std::log(f / 2400.0f) / 0.3f, 2.0f));
        // Combines a 1/k roll-off with the two bumps. Brightness only raises the upper bump.
        amp[k] = (1.0f / (k + 1) + f1 + f2 * (0.4f + n.bright));
        sum += amp[k];
    }
    // Weights are normalised to sum to 1, so the summed sines never exceed 1 in magnitude.
    for (float& a : amp) a /= sum;
    Noise rng(seed * 747796405u + 2891336453u);
    Svf breath;
    breath.Set(std::min(hz * 3.0f, 9000.0f), 2.0f);
    // The right phase starts a quarter turn ahead and runs 0.15% sharp. At 220 Hz this gives a
    // slow 0.33 Hz drift between the channels.
    double phase = 0.0, phaseR = 0.25;
    const float vibPhase = 0.5f + 0.5f * rng.Next();
    const float gain = n.velocity * 0.22f;
    float level = 0.0f, vib = 0.0f;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSr;
        if ((i & 31) == 0) {
            level = env.At(t, n.length);
            // Vibrato of ±0.3% at 4.6 Hz, faded in over the first second.
            vib = 1.0f + 0.003f * std::min(1.0f, static_cast<float>(t)) * SinTurns(4.6 * t + vibPhase);
        }
        phase += hz * vib / kSr;
        phaseR += hz * vib * 1.0015 / kSr;
        // A single subtraction is enough because the per-sample increment is far below one turn.
        if (phase > 1.0) phase -= 1.0;
        if (phaseR > 1.0) phaseR -= 1.0;
        float sl = 0.0f, sr = 0.0f;
        for (int k = 0; k < kPartials; ++k) {
            if (amp[k] == 0.0f) continue;
            // Partial k+1 reads the fundamental phase times k+1. SinTurns wraps the product
            // itself, so all partials stay phase-locked.
            sl += amp[k] * SinTurns(phase * (k + 1));
            sr += amp[k] * SinTurns(phaseR * (k + 1));
        }
        // Band-passed noise around three times the pitch (at most 9 kHz), mixed equally into both
        // channels and scaled with brightness.
        const float b = breath.Band(rng.Next()) * 0.08f * (0.3f + n.bright);
        L[i] = (sl + b) * gain * level;
        R[i] = (sr + b) * gain * level;
    }
    FadeTail(L, R, 256);
}

// Two-operator FM: carrier at the note, modulator at `ratio` times it, index falling from
// index0 to index1 with time constant indexTau. The amplitude rings down over t60 seconds.
void RenderFm(const Note& n, float ratio, float index0, float index1, float indexTau, float t60,
              float release, float gain, std::vector<float>& L, std::vector<float>& R)
{
    const float hz = MidiToHz(n.pitch);
    // A negative length is treated as zero.
    const double held = std::max(n.length, 0.0);
    // The note stops at whichever comes first: the full ring-down or the end of the release. For
    // example, a bell with t60 5 s, 0.5 s held and release 1.5 s renders 2 s.
    const int frames = Frames(std::min<double>(t60, held + release));
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    const double ci = hz / kSr, mi = hz * ratio / kSr;
    double cl = 0.0, cr = 0.0, m = 0.0;
    // The right carrier runs 0.09% sharp against the left, which widens the image.
    const double detune = 1.0 + 0.0009;
    const float ringDown = DecayFactor(t60);
    const float relDown = DecayFactor(release);
    // Per-sample factor that shrinks the excess index by e every indexTau seconds. The total index
    // (index1 + idx) therefore starts at index0 and settles toward index1.
    const float idxDown = std::exp(-1.0f / (indexTau * kSr));
    const int heldFrames = static_cast<int>(held * kSr);
    float a = 1.0f, idx = index0 - index1;
    // A 40-frame linear ramp is about 0.9 ms at 44.1 kHz.
    const int attack = 40; // ~1 ms so the onset is crisp but not a click
    for (int i = 0; i < frames; ++i) {
        const float mod = SinTurns(m) * (index1 + idx);
        const float atk = i < attack ? static_cast<float>(i) / attack : 1.0f;
        // The 0.159 (≈ 1/2π) converts the modulation index from radians to turns, since SinTurns
        // takes turns.
        L[i] = SinTurns(cl + mod * 0.159f) * a * atk * gain;
        R[i] = SinTurns(cr + mod * 0.159f) * a * atk * gain;
        cl += ci;
        cr += ci * detune;
        m += mi;
        if (cl > 1.0) cl -= 1.0;
        if (cr > 1.0) cr -= 1.0;
        if (m > 1.0) m -= 1.0;
        // After the key is released the two factors multiply, so the ring-down and the release act
        // together and the tail falls faster than either alone.
        a *= i < heldFrames ? ringDown : ringDown * relDown;
        idx *= idxDown;
    }
    FadeTail(L, R, 128);
}

void RenderPluck(const Note& n, std::vector<float>& L, std::vector<float>& R)
{
    // Body: ratio-1 FM with a quick index fall; tine: a faint ratio-14 partial on top.
    const float hz = MidiToHz(n.pitch);
    std::vector<float> tl, tr;
    // Higher notes ring shorter. C3 (48) rings 3.2 s, C5 (72) rings 3.2 - 0.96 = 2.24 s, and the
    // value is clamped to 0.8..3.2 s.
    const float t60 = std::clamp(3.2f - (n.pitch - 48.0f) * 0.04f, 0.8f, 3.2f);
    RenderFm(n, 1.0f, 1.2f + 2.5f * n.bright, 0.25f, 0.18f, t60, 0.45f, n.velocity * 0.26f, L, R);
    Note tine = n;
    // Tine: modulator at 14× the pitch whose index falls from 1 to 0 in about 0.03 s, ringing 0.25
    // s. It is cut to 30% for pitches at or above 2500 Hz.
    RenderFm(tine, 14.0f, 1.0f, 0.0f, 0.03f, 0.25f, 0.2f, n.velocity * 0.05f * (hz < 2500 ? 1.0f : 0.3f), tl, tr);
    // The tine buffer is at most 0.25 s long and usually shorter than the body, so the loop stops
    // at the shorter of the two.
    for (size_t i = 0; i < tl.size() && i < L.size(); ++i) {
        L[i] += tl[i];
        R[i] += tr[i];
    }
}

void RenderBass(const Note& n, std::vector<float>& L, std::vector<float>& R)
{
    // Fast 4 ms attack and a short 0.09 s release, for tight bass notes.
    const Adsr env{0.004f, 0.5f, 0.75f, 0.09f};
    const int frames = Frames(env.Length(n.length));
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    const float hz = MidiToHz(n.pitch);
    Osc sub, saw;
    sub.SetHz(hz);
    // The saw runs 0.3% sharp of the sine sub, so the two beat slowly.
    saw.SetHz(hz * 1.003f);
    Svf f;
    float level = 0.0f;
    const float gain = n.velocity * 0.42f;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSr;
        if ((i & 15) == 0) {
            level = env.At(t, n.length);
            // Filter envelope that decays toward 1.5× the pitch with a 0.11 s time constant. For
            // A1 (55 Hz) with bright 0.5 it starts at 82.5 + 950 = 1032.5 Hz.
            const float cut = hz * 1.5f + (150.0f + 1600.0f * n.bright) * std::exp(-static_cast<float>(t) / 0.11f);
            f.Set(cut, 1.1f);
        }
        const float s = 0.75f * sub.Sine() + 0.45f * f.Low(saw.Saw());
        // tanh soft-clips the mix. The output is mono, identical in both channels.
        const float v = std::tanh(1.4f * s) * gain * level;
        L[i] = v;
        R[i] = v;
    }
    FadeTail(L, R, 64);
}

void RenderSub(const Note& n, std::vector<float>& L, std::vector<float>& R)
{
    // Sustain is 1, so the decay time has no effect. A positive aux sets the fade-in time.
    const Adsr env{n.aux > 0 ? n.aux : 1.5f, 1.0f, 1.0f, 2.0f};
    const int frames = Frames(env.Length(n.length));
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    Osc o;
    o.SetHz(MidiToHz(n.pitch));
    float level = 0.0f;
    for (int i = 0; i < frames; ++i) {
        if ((i & 31) == 0) level = env.At(static_cast<double>(i) / kSr, n.length);
        const float v = o.Sine() * n.velocity * 0.35f * level;
        L[i] = v;
        R[i] = v;
    }
    FadeTail(L, R, 128);
}

void RenderLead(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    const Adsr env{0.025f, 0.6f, 0.7f, 0.45f};
    const int frames = Frames(env.Length(n.length));
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    const float hz = MidiToHz(n.pitch);
    Osc a, b, c;
    Noise rng(seed * 1103515245u + 12345u);
    // Random start phases for the two saws; the square starts at phase 0.
    a.phase = 0.5 + 0.5 * rng.Next();
    b.phase = 0.5 + 0.5 * rng.Next();
    Svf f;
    float level = 0.0f, fcut = 0.0f;
    const float gain = n.velocity * 0.16f;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSr;
        if ((i & 15) == 0) {
            level = env.At(t, n.length);
            // Vibrato is absent for the first 0.3 s, then grows linearly to ±0.35% by 0.8 s.
            const float vibDepth = std::clamp((static_cast<float>(t) - 0.3f) / 0.5f, 0.0f, 1.0f) * 0.0035f;
            const float vib = 1.0f + vibDepth * SinTurns(5.3 * t);
            a.SetHz(hz * vib * 0.9965f);
            b.SetHz(hz * vib * 1.0035f);
            // The two saws are detuned ±0.35% around the pitch, and the square sits an octave
            // below.
            c.SetHz(hz * vib * 0.5f);
            // The envelope part of the cutoff falls from full to 60% with a 0.25 s time constant.
            // For example, bright 0.5 starts at 2·hz + 2200 Hz and settles toward 2·hz + 1320 Hz.
            fcut = hz * 2.0f + (900.0f + 2600.0f * n.bright) * (0.6f + 0.4f * std::exp(-static_cast<float>(t) / 0.25f));
            f.Set(fcut, 0.9f);
        }
        const float sa = a.Saw(), sb = b.Saw();
        const float sc = c.Pulse(0.5) * 0.3f;
        // Both channels get the same filtered signal, so the lead is mono before panning.
        const float body = f.Low(0.5f * (sa + sb) + sc) * gain * level;
        L[i] = body;
        R[i] = body;
    }
    FadeTail(L, R, 128);
}

void RenderStab(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    const Adsr env{0.002f, 0.45f, 0.35f, 0.25f};
    const int frames = Frames(env.Length(n.length));
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    const float hz = MidiToHz(n.pitch);
    Osc a, b;
    Noise rng(seed * 22695477u + 1u);
    // The two saws are detuned ±0.4%.
    a.SetHz(hz * 0.996f);
    b.SetHz(hz * 1.004f);
    a.phase = 0.5 + 0.5 * rng.Next();
    b.phase = 0.5 + 0.5 * rng.Next();
    Svf fl, fr;
    float level = 0.0f;
    const float gain = n.velocity * 0.16f;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSr;
        if ((i & 15) == 0) {
            level = env.At(t, n.length);
            // The cutoff snaps down toward twice the pitch with a 0.12 s time constant, giving the
            // percussive stab. The right filter sits 5% higher.
            const float cut = hz * 2.0f + (1500.0f + 7000.0f * n.bright) * std::exp(-static_cast<float>(t) / 0.12f);
            fl.Set(cut, 1.2f);
            fr.Set(cut * 1.05f, 1.2f);
        }
        const float sa = a.Saw(), sb = b.Saw();
        // Each channel weights one saw at 0.8 and the other at 0.4, mirrored between sides, for
        // width.
        L[i] = fl.Low(sa * 0.8f + sb * 0.4f) * gain * level;
        R[i] = fr.Low(sb * 0.8f + sa * 0.4f) * gain * level;
    }
    FadeTail(L, R, 64);
}

void RenderKick(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    // aux lengthens the decay: aux 0 gives 0.42 s and aux 0.5 gives 0.63 s. The note length is not
    // used.
    const float t60 = 0.42f * (1.0f + n.aux);
    const int frames = Frames(t60);
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    // Setting the low bit keeps the xorshift seed nonzero.
    Noise rng(seed | 1u);
    Svf clickHp;
    clickHp.Set(2500.0f, 0.7f);
    double phase = 0.0;
    const float down = DecayFactor(t60);
    float a = 1.0f;
    const float gain = n.velocity * 0.85f;
    const float base = 44.0f + 8.0f * n.bright;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSr;
        // Pitch sweep. With bright 0 the onset is 44 + 120 + 260 = 424 Hz; the 260 Hz part is gone
        // within a few milliseconds and the 120 Hz part fades over about 0.1 s, leaving 44..52 Hz.
        const float hz = base + 120.0f * std::exp(-t / 0.03f) + 260.0f * std::exp(-t / 0.004f);
        phase += hz / kSr;
        const float body = SinTurns(phase) * a;
        // High-passed noise click that decays with a 2.5 ms time constant and gets louder with
        // brightness.
        const float click = clickHp.High(rng.Next()) * std::exp(-t / 0.0025f) * (0.25f + 0.35f * n.bright);
        // tanh saturation adds harmonics to the body and click, and rounds off the peak.
        const float v = std::tanh(1.6f * (body + click)) * gain;
        L[i] = v;
        R[i] = v;
        a *= down;
    }
    FadeTail(L, R, 64);
}

void RenderSnare(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    const float t60 = 0.32f * (1.0f + n.aux);
    const int frames = Frames(t60);
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    // Two independent noise streams give the left and right channels uncorrelated rattle.
    Noise rng(seed | 1u), rng2(seed * 3u + 7u);
    Svf bl, br;
    // Band-pass centre between 3.2 and 5.7 kHz depending on brightness; the right side sits 200 Hz
    // higher.
    bl.Set(3200.0f + 2500.0f * n.bright, 0.6f);
    br.Set(3400.0f + 2500.0f * n.bright, 0.6f);
    OnePole hl, hr;
    hl.SetHz(700.0f);
    hr.SetHz(700.0f);
    double phase = 0.0;
    // The noise decays over t60, while the tonal body always dies in 0.16 s.
    const float nDown = DecayFactor(t60), bDown = DecayFactor(0.16f);
    float an = 1.0f, ab = 1.0f;
    const float gain = n.velocity * 0.38f;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSr;
        // Body tone starts at 240 Hz and drops to 180 Hz within tens of milliseconds.
        phase += (180.0f + 60.0f * std::exp(-t / 0.01f)) / kSr;
        const float body = SinTurns(phase) * ab * 0.7f;
        const float nl = hl.High(bl.Band(rng.Next()) * 2.0f) * an;
        const float nr = hr.High(br.Band(rng2.Next()) * 2.0f) * an;
        L[i] = (body + nl) * gain;
        R[i] = (body + nr) * gain;
        an *= nDown;
        ab *= bDown;
    }
    FadeTail(L, R, 64);
}

void RenderClap(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    // Fixed 0.45 s length, whatever the note's length.
    const int frames = Frames(0.45);
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    Noise rng(seed | 1u);
    Svf bl, br;
    bl.Set(1300.0f + 800.0f * n.bright, 1.6f);
    br.Set(1450.0f + 800.0f * n.bright, 1.6f);
    const float gain = n.velocity * 0.6f;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSr;
        float e = 0.0f;
        // Three 11 ms bursts at 0, 11 and 22 ms, each falling with a 4 ms time constant. Taking
        // the maximum keeps each new burst from summing with the one before.
        for (int k = 0; k < 3; ++k) {
            const float tk = t - 0.011f * k;
            if (tk >= 0.0f && tk < 0.011f) e = std::max(e, std::exp(-tk / 0.004f));
        }
        // From 22 ms on, a tail at 0.8 decays with a 70 ms time constant.
        if (t >= 0.022f) e = std::max(e, 0.8f * std::exp(-(t - 0.022f) / 0.07f));
        // One noise sample feeds both channels; the different band-pass centres (1300 versus 1450
        // Hz at bright 0) separate them.
        const float x = rng.Next();
        L[i] = bl.Band(x) * e * gain;
        R[i] = br.Band(x) * e * gain;
    }
    FadeTail(L, R, 64);
}

// Six detuned square waves (the classic metallic hat recipe) plus noise, band-passed high.
void RenderMetal(const Note& n, uint32_t seed, float t60, float hpHz, float gain, float attack,
                 std::vector<float>& L, std::vector<float>& R)
{
    const int frames = Frames(t60 + attack);
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    // Inharmonic frequency ratios; the six squares do not share a common period, which gives the
    // metallic tone.
    static constexpr std::array<float, 6> kRatios = {1.0f, 1.483f, 1.804f, 2.546f, 2.63f, 3.897f};
    std::array<Osc, 6> sq;
    // Base frequency from 184.5 Hz (bright 0) to 246 Hz (bright 1).
    const float base = 205.0f * (0.9f + 0.3f * n.bright);
    for (int k = 0; k < 6; ++k) sq[k].SetHz(base * kRatios[k]);
    Noise rng(seed | 1u), rng2(seed * 5u + 3u);
    // Two two-pole high-passes in series per channel give a steeper slope. The right pair sits 10%
    // higher.
    Svf h1, h2, h3, h4;
    h1.Set(hpHz, 0.7f);
    h2.Set(hpHz, 0.7f);
    h3.Set(hpHz * 1.1f, 0.7f);
    h4.Set(hpHz * 1.1f, 0.7f);
    const float down = DecayFactor(t60);
    const int attackFrames = static_cast<int>(attack * kSr);
    float a = 1.0f;
    for (int i = 0; i < frames; ++i) {
        float metal = 0.0f;
        for (auto& o : sq) metal += o.Pulse(0.5);
        float env;
        // Cubic fade-in over `attack` seconds. Every call in RenderVoice passes 0, so attackFrames
        // is 0 and the decay starts at the first frame.
        if (i < attackFrames) env = std::pow(static_cast<float>(i) / attackFrames, 3.0f);
        else {
            env = a;
            a *= down;
        }
        // The squares are mixed in at 0.12 against full-scale noise, so they colour the noise
        // rather than dominate it.
        const float xl = 0.12f * metal + rng.Next();
        const float xr = 0.12f * metal + rng2.Next();
        L[i] = h2.High(h1.High(xl)) * env * gain;
        R[i] = h4.High(h3.High(xr)) * env * gain;
    }
    // A longer 256-frame fade is used when the voice has an attack.
    FadeTail(L, R, attackFrames > 0 ? 256 : 64);
}

void RenderShaker(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    // Fixed 0.16 s length; the note's length is not used.
    const int frames = Frames(0.16);
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    Noise rng(seed | 1u);
    Svf b;
    b.Set(5500.0f + 3000.0f * n.bright, 1.2f);
    const float gain = n.velocity * 0.3f;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSr;
        // 12 ms linear rise times a 35 ms exponential fall. By the end of the buffer this is about
        // 1% of peak.
        const float e = std::min(1.0f, t / 0.012f) * std::exp(-t / 0.035f);
        const float v = b.Band(rng.Next()) * e * gain;
        L[i] = v;
        R[i] = v;
    }
}

void RenderTom(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    // aux lengthens the ring: aux 0 gives 0.7 s.
    const float t60 = 0.7f * (1.0f + n.aux);
    const int frames = Frames(t60);
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    const float hz = MidiToHz(n.pitch);
    Noise rng(seed | 1u);
    Svf lp;
    lp.Set(1800.0f, 0.7f);
    double phase = 0.0;
    const float down = DecayFactor(t60);
    float a = 1.0f;
    const float gain = n.velocity * 0.6f;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSr;
        // Pitch starts 1.7 times the note and drops to it with a 40 ms time constant.
        phase += hz * (1.0f + 0.7f * std::exp(-t / 0.04f)) / kSr;
        // Adds a low-passed noise thump that is gone after a few tens of milliseconds.
        const float v = (SinTurns(phase) * a + lp.Low(rng.Next()) * std::exp(-t / 0.012f) * 0.5f) * gain;
        L[i] = v;
        R[i] = v;
        a *= down;
    }
    FadeTail(L, R, 64);
}

void RenderImpact(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    // aux lengthens the 3.5 s ring. The note length is not used.
    const float t60 = 3.5f * (1.0f + n.aux);
    const int frames = Frames(t60);
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    Noise rng(seed | 1u), rng2(seed * 9u + 5u);
    Svf nl, nr;
    nl.Set(500.0f + 3000.0f * n.bright, 0.7f);
    nr.Set(520.0f + 3000.0f * n.bright, 0.7f);
    double phase = 0.0;
    const float down = DecayFactor(t60);
    float a = 1.0f;
    const float gain = n.velocity * 0.8f;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kSr;
        // Boom frequency starts at 34 + 70 + 200 = 304 Hz, loses the 200 Hz part within about 20
        // ms and glides to 34 Hz over a few tenths of a second.
        phase += (34.0f + 70.0f * std::exp(-t / 0.09f) + 200.0f * std::exp(-t / 0.006f)) / kSr;
        const float boom = SinTurns(phase) * a;
        // Noise envelope: a 0.02 s burst plus a 0.25 s body.
        const float ne = std::exp(-t / 0.25f) * 0.55f + std::exp(-t / 0.02f) * 0.6f;
        const float l = std::tanh(1.3f * (boom + nl.Low(rng.Next()) * ne));
        const float r = std::tanh(1.3f * (boom + nr.Low(rng2.Next()) * ne));
        L[i] = l * gain;
        R[i] = r * gain;
        a *= down;
    }
    FadeTail(L, R, 256);
}

// Noise band sweeping over the note; shape 0 = riser (up, loudest at the end, stops dead),
// 1 = reversed cymbal (bright, rises to the end), 2 = whoosh (down, swelling in the middle).
void RenderSweep(const Note& n, uint32_t seed, int shape, std::vector<float>& L, std::vector<float>& R)
{
    // The sweep lasts at least 0.05 s.
    const double len = std::max(n.length, 0.05);
    const int body = Frames(len);
    // 64 extra frames after the body carry a linear fade to silence.
    const int frames = body + 64;
    L.assign(frames, 0.0f);
    R.assign(frames, 0.0f);
    Noise rng(seed | 1u), rng2(seed * 11u + 1u);
    Svf fl, fr;
    Osc tone;
    const float gain = n.velocity * (shape == 1 ? 0.35f : 0.3f);
    for (int i = 0; i < frames; ++i) {
        // u stays at 1 in the 64-frame tail, so the filter and pitch hold their final values.
        const float u = std::min(1.0f, static_cast<float>(i) / body); // 0..1 through the sweep
        if ((i & 15) == 0) {
            float cut, q;
            // Riser: the cutoff rises exponentially from 250 Hz to 250·40·(0.5 + bright). With
            // bright 0.5 it runs from 250 Hz to 10 kHz. Reverse is a linear 4 to 9 kHz high-pass;
            // whoosh falls from 6 kHz to 360 Hz.
            if (shape == 0) { cut = 250.0f * std::pow(40.0f * (0.5f + n.bright), u); q = 2.5f; }
            else if (shape == 1) { cut = 4000.0f + 5000.0f * u; q = 0.7f; }
            else { cut = 6000.0f * std::pow(0.06f, u); q = 1.8f; }
            fl.Set(cut, q);
            fr.Set(cut * 1.07f, q);
            // The riser's saw tone glides up exactly one octave across the sweep.
            if (shape == 0) tone.SetHz(MidiToHz(n.pitch) * std::exp2(u * 1.0f));
        }
        float env;
        // sin(πu) peaks halfway through. The other shapes rise as a power of u and are loudest at
        // the end.
        if (shape == 2) env = std::sin(static_cast<float>(kPi) * u);
        else env = std::pow(u, shape == 1 ? 3.0f : 2.2f);
        if (i >= body) env *= 1.0f - static_cast<float>(i - body) / 64.0f;
        float l, r;
        if (shape == 1) {
            l = fl.High(rng.Next());
            r = fr.High(rng2.Next());
        } else {
            l = fl.Band(rng.Next()) * 1.6f;
            r = fr.Band(rng2.Next()) * 1.6f;
        }
        // Only the riser adds the saw tone, scaled by brightness.
        const float t = shape == 0 ? tone.Saw() * 0.06f * n.bright : 0.0f;
        L[i] = (l + t) * env * gain;
        R[i] = (r + t) * env * gain;
    }
}

} // namespace

// Table indexed by the Inst value, so its rows must follow the enum order. inst must be below
// Inst::Count.
const Patch& PatchOf(Inst inst)
{
    // gain, reverb send, echo send, ducked
    static const std::array<Patch, static_cast<size_t>(Inst::Count)> kPatches = {{
        {0.9f, 0.45f, 0.08f, true},   // Pad
        {0.85f, 0.45f, 0.05f, true},  // Strings
        {0.8f, 0.6f, 0.15f, true},    // Air
        {0.7f, 0.5f, 0.35f, false},   // Bell
        {0.55f, 0.55f, 0.45f, false}, // Chime
        {0.8f, 0.3f, 0.35f, false},   // Pluck
        {1.0f, 0.0f, 0.0f, false},    // Bass
        {0.9f, 0.0f, 0.0f, false},    // Sub
        {0.8f, 0.35f, 0.3f, false},   // Lead
        {0.8f, 0.35f, 0.15f, false},  // Stab
        {1.0f, 0.04f, 0.0f, false},   // Kick
        {0.8f, 0.22f, 0.05f, false},  // Snare
        {0.8f, 0.3f, 0.1f, false},    // Clap
        {0.45f, 0.08f, 0.1f, false},  // HatClosed
        {0.4f, 0.15f, 0.1f, false},   // HatOpen
        {0.5f, 0.15f, 0.2f, false},   // Shaker
        {0.8f, 0.25f, 0.05f, false},  // Tom
        {0.45f, 0.35f, 0.0f, false},  // Crash
        {1.0f, 0.45f, 0.0f, false},   // Impact
        {0.55f, 0.4f, 0.1f, false},   // Riser
        {0.45f, 0.3f, 0.0f, false},   // Reverse
        {0.5f, 0.5f, 0.1f, false},    // Whoosh
    }};
    return kPatches[static_cast<size_t>(inst)];
}

// Renders one note into L and R, which each routine resizes. seed only varies the noise and random
// phases, so equal seeds give identical output.
void RenderVoice(const Note& n, uint32_t seed, std::vector<float>& L, std::vector<float>& R)
{
    switch (n.inst) {
    case Inst::Pad: RenderEnsemble(n, seed, false, L, R); break;
    case Inst::Strings: RenderEnsemble(n, seed, true, L, R); break;
    case Inst::Air: RenderAir(n, seed, L, R); break;
    case Inst::Bell: {
        // Bell ring time falls with pitch: C4 (60) rings 5 s, C5 (72) rings 4.04 s, and the value
        // is clamped to 1.5..6 s.
        const float t60 = std::clamp(5.0f - (n.pitch - 60.0f) * 0.08f, 1.5f, 6.0f);
        RenderFm(n, 3.5f, 1.5f + 3.0f * n.bright, 0.4f, 0.6f, t60, 1.5f, n.velocity * 0.2f, L, R);
        break;
    }
    case Inst::Chime:
        // Chime uses an inharmonic 7.07 modulator ratio and a fixed 1.6 s ring.
        RenderFm(n, 7.07f, 2.0f + 2.0f * n.bright, 0.2f, 0.15f, 1.6f, 0.8f, n.velocity * 0.16f, L, R);
        break;
    case Inst::Pluck: RenderPluck(n, L, R); break;
    case Inst::Bass: RenderBass(n, L, R); break;
    case Inst::Sub: RenderSub(n, L, R); break;
    case Inst::Lead: RenderLead(n, seed, L, R); break;
    case Inst::Stab: RenderStab(n, seed, L, R); break;
    case Inst::Kick: RenderKick(n, seed, L, R); break;
    case Inst::Snare: RenderSnare(n, seed, L, R); break;
    case Inst::Clap: RenderClap(n, seed, L, R); break;
    // For the closed hat, aux lengthens the 0.07 s ring by 0.1 s per unit.
    case Inst::HatClosed: RenderMetal(n, seed, 0.07f + 0.1f * n.aux, 7000.0f, n.velocity * 0.35f, 0.0f, L, R); break;
    case Inst::HatOpen: RenderMetal(n, seed, 0.55f, 6500.0f, n.velocity * 0.3f, 0.0f, L, R); break;
    case Inst::Shaker: RenderShaker(n, seed, L, R); break;
    case Inst::Tom: RenderTom(n, seed, L, R); break;
    case Inst::Crash: RenderMetal(n, seed, 2.8f, 4200.0f, n.velocity * 0.4f, 0.0f, L, R); break;
    case Inst::Impact: RenderImpact(n, seed, L, R); break;
    case Inst::Riser: RenderSweep(n, seed, 0, L, R); break;
    case Inst::Reverse: RenderSweep(n, seed, 1, L, R); break;
    case Inst::Whoosh: RenderSweep(n, seed, 2, L, R); break;
    // Count renders nothing and leaves empty buffers.
    case Inst::Count: L.clear(); R.clear(); break;
    }
    // Balance: constant power across the field, unity in the centre.
    if (n.pan != 0.0f) {
        // Maps pan -1..1 to an angle of 0..π/2. The √2 factor makes the centre unity and keeps gl²
        // + gr² = 2. For example, pan 0.5 gives gl ≈ 0.54 and gr ≈ 1.31, and pan -1 gives gl ≈
        // 1.41 and gr = 0.
        const float a = (std::clamp(n.pan, -1.0f, 1.0f) + 1.0f) * static_cast<float>(kPi) / 4.0f;
        const float gl = std::cos(a) * 1.41421356f, gr = std::sin(a) * 1.41421356f;
        for (size_t i = 0; i < L.size(); ++i) {
            L[i] *= gl;
            R[i] *= gr;
        }
    }
}

} // namespace synth

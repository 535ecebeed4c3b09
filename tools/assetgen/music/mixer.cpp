// The mixer: renders every note onto its buses, runs the echo and the reverb, sums, pumps the
// side-chained bus with the kick, removes DC and limits the peaks. With two threads the notes are
// split by time region (each thread writes only its own frames, in note order), and the echo and
// reverb run side by side, so the result does not depend on the thread count.
#include "music/mixer.h"

#include "music/dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <thread>

namespace synth {

namespace {

struct Buses {
    std::vector<float> dryL, dryR, duckL, duckR, revL, revR, echoL, echoR;
    explicit Buses(size_t n)
        : dryL(n), dryR(n), duckL(n), duckR(n), revL(n), revR(n), echoL(n), echoR(n) {}
};

int64_t StartFrame(const Note& n) { return std::llround(n.time * kSampleRate); }

// Renders the notes that sound inside frames [from, to) and adds their part there.
void RenderRegion(const Score& score, Buses& b, int64_t from, int64_t to)
{
    std::vector<float> l, r;
    for (size_t k = 0; k < score.notes.size(); ++k) {
        const Note& n = score.notes[k];
        const int64_t s = StartFrame(n);
        if (s >= to) continue;
        // The longest voice tail is under 12 s (impact, pads): skip notes that cannot reach `from`.
        if (s + static_cast<int64_t>((n.length + 12.0) * kSampleRate) < from) continue;
        RenderVoice(n, static_cast<uint32_t>(k) * 2654435761u + 1u, l, r);
        const int64_t e = s + static_cast<int64_t>(l.size());
        const int64_t a = std::max(s, from), z = std::min(e, to);
        if (a >= z) continue;
        const Patch& p = PatchOf(n.inst);
        float* dl = p.ducked ? b.duckL.data() : b.dryL.data();
        float* dr = p.ducked ? b.duckR.data() : b.dryR.data();
        for (int64_t i = a; i < z; ++i) {
            const float vl = l[i - s], vr = r[i - s];
            dl[i] += vl * p.gain;
            dr[i] += vr * p.gain;
            b.revL[i] += vl * p.reverbSend;
            b.revR[i] += vr * p.reverbSend;
            b.echoL[i] += vl * p.delaySend;
            b.echoR[i] += vr * p.delaySend;
        }
    }
}

// Ping-pong echo with a gliding delay time and a band-limited feedback path. In place.
void RunEcho(const Score& score, std::vector<float>& L, std::vector<float>& R)
{
    DelayLine dl, dr;
    dl.Init(2 * kSampleRate);
    dr.Init(2 * kSampleRate);
    OnePole lpL, lpR, hpL, hpR;
    lpL.SetHz(3800.0f);
    lpR.SetHz(3800.0f);
    hpL.SetHz(180.0f);
    hpR.SetHz(180.0f);
    size_t next = 0;
    double target = 0.45 * kSampleRate, current = target;
    float feedback = 0.35f;
    const double glide = std::exp(-1.0 / (0.4 * kSampleRate));
    for (size_t i = 0; i < L.size(); ++i) {
        while (next < score.echo.size() && std::llround(score.echo[next].time * kSampleRate) <= static_cast<int64_t>(i)) {
            target = score.echo[next].seconds * kSampleRate;
            feedback = score.echo[next].feedback;
            if (i == 0) current = target;
            ++next;
        }
        current = target + glide * (current - target);
        const float d = static_cast<float>(current);
        const float el = dl.Read(d), er = dr.Read(d);
        const float in = 0.5f * (L[i] + R[i]);
        dl.Write(in + feedback * hpR.High(lpR.Low(er)));
        dr.Write(feedback * hpL.High(lpL.Low(el)));
        L[i] = el;
        R[i] = er;
    }
}

// Eight-line feedback delay network with input diffusion and damping; ~3.4 s decay. In place.
void RunReverb(std::vector<float>& L, std::vector<float>& R)
{
    constexpr int kLines = 8;
    constexpr std::array<uint32_t, kLines> kLength = {1557, 1617, 1933, 2111, 2389, 2543, 2791, 3011};
    constexpr float kRt60 = 3.4f;
    std::array<DelayLine, kLines> line;
    std::array<OnePole, kLines> damp;
    std::array<float, kLines> g{};
    for (int k = 0; k < kLines; ++k) {
        line[k].Init(static_cast<int>(kLength[k]));
        damp[k].SetHz(5200.0f);
        g[k] = std::pow(10.0f, -3.0f * kLength[k] / (kRt60 * kSampleRate));
    }
    std::array<Allpass, 4> apL, apR;
    constexpr std::array<uint32_t, 4> kAp = {142, 379, 107, 277};
    for (int k = 0; k < 4; ++k) {
        apL[k].Init(kAp[k], 0.65f);
        apR[k].Init(kAp[k] + 23, 0.65f);
    }
    DelayLine preL, preR;
    constexpr uint32_t kPre = 900; // ~20 ms pre-delay keeps attacks clear of the wash
    preL.Init(kPre);
    preR.Init(kPre);
    OnePole inHpL, inHpR;
    inHpL.SetHz(120.0f);
    inHpR.SetHz(120.0f);
    for (size_t i = 0; i < L.size(); ++i) {
        preL.Write(inHpL.High(L[i]));
        preR.Write(inHpR.High(R[i]));
        float xl = preL.ReadInt(kPre), xr = preR.ReadInt(kPre);
        for (int k = 0; k < 4; ++k) {
            xl = apL[k].Tick(xl);
            xr = apR[k].Tick(xr);
        }
        std::array<float, kLines> d;
        for (int k = 0; k < kLines; ++k) d[k] = damp[k].Low(line[k].ReadInt(kLength[k])) * g[k];
        const float outL = d[0] - d[2] + d[4] - d[6];
        const float outR = d[1] - d[3] + d[5] - d[7];
        // Fast Hadamard transform, scaled to stay lossless (1/sqrt(8)).
        for (int h = 1; h < kLines; h <<= 1)
            for (int k = 0; k < kLines; k += 2 * h)
                for (int j = k; j < k + h; ++j) {
                    const float a = d[j], c = d[j + h];
                    d[j] = a + c;
                    d[j + h] = a - c;
                }
        for (int k = 0; k < kLines; ++k) line[k].Write(d[k] * 0.35355339f + ((k & 1) ? xr : xl) * 0.5f);
        L[i] = outL * 0.5f;
        R[i] = outR * 0.5f;
    }
}

// Side-chain gain for the ducked bus: dips after every kick and recovers in ~0.25 s.
std::vector<float> DuckGain(const Score& score, size_t frames)
{
    std::vector<float> g(frames, 1.0f);
    for (const Note& n : score.notes) {
        if (n.inst != Inst::Kick) continue;
        const int64_t s = StartFrame(n);
        const float depth = 0.45f * n.velocity;
        const int64_t len = kSampleRate / 2;
        for (int64_t i = std::max<int64_t>(0, s); i < std::min<int64_t>(s + len, static_cast<int64_t>(frames)); ++i) {
            const float t = static_cast<float>(i - s) / kSampleRate;
            const float dip = depth * std::min(1.0f, t / 0.006f) * std::exp(-t / 0.09f);
            g[i] = std::min(g[i], 1.0f - dip);
        }
    }
    return g;
}

// Offline look-ahead limiter: the gain reaches the needed reduction 3 ms before each peak
// (linear ramp), so nothing ever exceeds the ceiling, and recovers over ~150 ms.
double Limit(std::vector<float>& L, std::vector<float>& R, float ceiling)
{
    const size_t n = L.size();
    std::vector<float> g(n);
    for (size_t i = 0; i < n; ++i) {
        const float p = std::max(std::fabs(L[i]), std::fabs(R[i]));
        g[i] = p > ceiling ? ceiling / p : 1.0f;
    }
    const int ramp = kSampleRate * 3 / 1000;
    const float step = 1.0f / ramp;
    for (size_t i = n - 1; i-- > 0;) g[i] = std::min(g[i], g[i + 1] + step); // fall before peaks
    const float release = std::exp(-1.0f / (0.15f * kSampleRate));
    float cur = 1.0f;
    size_t limited = 0;
    for (size_t i = 0; i < n; ++i) {
        cur = std::min(g[i], 1.0f - release * (1.0f - cur));
        L[i] *= cur;
        R[i] *= cur;
        limited += cur < 0.891f;
    }
    return static_cast<double>(limited) / kSampleRate;
}

} // namespace

StereoMix RenderScore(const Score& score, int threads)
{
    const size_t frames = static_cast<size_t>(std::llround(score.length * kSampleRate));
    Buses b(frames);

    // Split the notes at the time where half the held seconds have passed.
    std::vector<std::pair<double, double>> load;
    double total = 0.0;
    for (const Note& n : score.notes) {
        load.push_back({n.time, n.length + 1.0});
        total += n.length + 1.0;
    }
    std::sort(load.begin(), load.end());
    double acc = 0.0, split = score.length * 0.5;
    for (const auto& [t, w] : load) {
        acc += w;
        if (acc >= total * 0.5) {
            split = t;
            break;
        }
    }
    const int64_t mid = std::clamp<int64_t>(std::llround(split * kSampleRate), 0, static_cast<int64_t>(frames));
    if (threads > 1) {
        std::thread other([&] { RenderRegion(score, b, mid, static_cast<int64_t>(frames)); });
        RenderRegion(score, b, 0, mid);
        other.join();
    } else {
        RenderRegion(score, b, 0, static_cast<int64_t>(frames));
    }

    if (threads > 1) {
        std::thread other([&] { RunReverb(b.revL, b.revR); });
        RunEcho(score, b.echoL, b.echoR);
        other.join();
    } else {
        RunReverb(b.revL, b.revR);
        RunEcho(score, b.echoL, b.echoR);
    }

    StereoMix mix;
    mix.left.resize(frames);
    mix.right.resize(frames);
    const std::vector<float> duck = DuckGain(score, frames);
    OnePole dcL, dcR;
    dcL.SetHz(18.0f);
    dcR.SetHz(18.0f);
    constexpr float kReverbLevel = 0.55f, kEchoLevel = 0.5f, kMaster = 0.62f;
    float peak = 0.0f;
    size_t point = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        while (point + 1 < score.level.size() && score.level[point + 1].time <= t) ++point;
        float db = 0.0f;
        if (!score.level.empty()) {
            const LevelPoint& a = score.level[point];
            if (t <= a.time || point + 1 >= score.level.size()) db = a.db;
            else {
                const LevelPoint& z = score.level[point + 1];
                db = a.db + (z.db - a.db) * static_cast<float>((t - a.time) / (z.time - a.time));
            }
        }
        const float master = kMaster * std::pow(10.0f, db / 20.0f);
        const float l = b.dryL[i] + b.duckL[i] * duck[i] + kReverbLevel * b.revL[i] + kEchoLevel * b.echoL[i];
        const float r = b.dryR[i] + b.duckR[i] * duck[i] + kReverbLevel * b.revR[i] + kEchoLevel * b.echoR[i];
        mix.left[i] = dcL.High(l) * master;
        mix.right[i] = dcR.High(r) * master;
        peak = std::max(peak, std::max(std::fabs(mix.left[i]), std::fabs(mix.right[i])));
    }
    mix.peakBeforeLimiter = peak;
    mix.limitedSeconds = Limit(mix.left, mix.right, kCeiling);
    return mix;
}

} // namespace synth

// The soundtrack against the picture: every cue start has an attack in the score, the rendered
// mix has an audible onset at every flash and hand-over, keeps its level below full scale, never
// falls silent before the end and has faded out by the time the show exits.
#include "music/composer.h"
#include "music/mixer.h"
#include "music/score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using synth::Inst;
constexpr int kRate = 44100;

// Show seconds where the picture needs a musical event.
const double kFlashes[] = {267.442, 267.775, 268.073, 268.5,   269.141, 270.858, 271.07,  271.402,
                           271.713, 274.329, 274.765, 275.07,  275.402, 276.031, 276.356, 276.688,
                           277.752, 277.965, 278.289, 278.595, 279.438, 280.102, 280.741, 281.741};
const double kHandOvers[] = {66.0, 186.47, 226.69, 282.17};
const double kOtherCueStarts[] = {0.0, 80.0, 85.14, 92.85, 104.94, 105.01, 226.281, 227.281, 246.86};
const double kPictureHits[] = {9.0, 14.0, 19.0, 24.0, 29.0, 34.0, 96.07, 107.37, 146.54, 241.96, 254.33, 289.55, 296.92};

bool IsAttack(Inst i)
{
    switch (i) {
    case Inst::Kick: case Inst::Snare: case Inst::Clap: case Inst::Tom: case Inst::Impact:
    case Inst::Stab: case Inst::Bell: case Inst::Chime: case Inst::Pluck: case Inst::Crash:
        return true;
    default:
        return false;
    }
}

TEST(MusicScore, EveryCueStartAndCutHasAnAttackWithin10Ms)
{
    const synth::Score score = synth::ComposeScore();
    std::vector<double> times(std::begin(kFlashes), std::end(kFlashes));
    times.insert(times.end(), std::begin(kHandOvers), std::end(kHandOvers));
    times.insert(times.end(), std::begin(kOtherCueStarts), std::end(kOtherCueStarts));
    times.insert(times.end(), std::begin(kPictureHits), std::end(kPictureHits));
    for (double t : times) {
        const bool found = std::any_of(score.notes.begin(), score.notes.end(), [t](const synth::Note& n) {
            return IsAttack(n.inst) && std::fabs(n.time - t) <= 0.010;
        });
        EXPECT_TRUE(found) << "no attack at show time " << t;
    }
}

TEST(MusicScore, NoteNamesParseAndTyposAreRefused)
{
    EXPECT_EQ(synth::Pitch("A4"), 69.0f);
    EXPECT_EQ(synth::Pitch("C#4"), 61.0f);
    EXPECT_EQ(synth::Pitch("Bb1"), 34.0f);
    for (const char* bad : {"|F5", "H3", "C", "D#x", ""}) EXPECT_THROW(synth::Pitch(bad), std::invalid_argument) << bad;
}

TEST(MusicScore, NotesStayInsideTheMusicalPartOfTheFile)
{
    const synth::Score score = synth::ComposeScore();
    EXPECT_GE(score.length, 348.0);
    EXPECT_LE(score.length, 352.0);
    for (const synth::Note& n : score.notes) {
        EXPECT_TRUE(n.pitch >= 0.0f && n.pitch <= 127.0f) << "note at " << n.time << " has pitch " << n.pitch;
        EXPECT_GE(n.time, 0.0);
        EXPECT_LE(n.time + n.length, 343.5) << "note at " << n.time << " is still held near the end";
    }
}

// An excerpt (the start of the flash sequence) renders to the same samples on one or two threads.
TEST(MusicMixer, ThreadCountDoesNotChangeTheSamples)
{
    const synth::Score full = synth::ComposeScore();
    synth::Score part;
    part.length = 10.0;
    for (synth::Note n : full.notes)
        if (n.time >= 262.0 && n.time < 272.0) {
            n.time -= 262.0;
            part.notes.push_back(n);
        }
    part.echo = {{0.0, 0.48, 0.3f}};
    const synth::StereoMix one = synth::RenderScore(part, 1);
    const synth::StereoMix two = synth::RenderScore(part, 2);
    ASSERT_EQ(one.left.size(), two.left.size());
    EXPECT_TRUE(one.left == two.left);
    EXPECT_TRUE(one.right == two.right);
}

// Mean square of the mono sum over frames [from, to).
double Energy(const synth::StereoMix& mix, int64_t from, int64_t to)
{
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, static_cast<int64_t>(mix.left.size()));
    double sum = 0.0;
    for (int64_t i = from; i < to; ++i) {
        const double m = 0.5 * (mix.left[i] + mix.right[i]);
        sum += m * m;
    }
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

// Largest rise (dB) of the 10 ms energy after a point over the 25 ms before it (ending 5 ms
// earlier), for points within 20 ms of t.
double OnsetDb(const synth::StereoMix& mix, double t)
{
    double best = -100.0;
    for (int ms = -20; ms <= 20; ++ms) {
        const int64_t c = std::llround((t + ms / 1000.0) * kRate);
        const double after = Energy(mix, c, c + kRate / 100);
        const double before = Energy(mix, c - kRate * 30 / 1000, c - kRate * 5 / 1000);
        best = std::max(best, 10.0 * std::log10((after + 1e-12) / (before + 1e-12)));
    }
    return best;
}

// One full render (a few seconds of processor time) checked for everything the show needs.
TEST(MusicMix, WholeTrackFitsThePicture)
{
    const synth::StereoMix mix = synth::RenderScore(synth::ComposeScore(), 2);

    ASSERT_EQ(mix.left.size(), static_cast<size_t>(std::llround(synth::kTrackSeconds * kRate)));
    float peak = 0.0f;
    size_t notFinite = 0;
    for (size_t i = 0; i < mix.left.size(); ++i) {
        notFinite += !std::isfinite(mix.left[i]) || !std::isfinite(mix.right[i]);
        peak = std::max({peak, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
    }
    ASSERT_EQ(notFinite, 0u) << "samples that are not numbers";
    EXPECT_LE(peak, synth::kCeiling + 1e-6f) << "the limiter let a peak through";
    EXPECT_GT(peak, 0.5f) << "the mix is far quieter than intended";

    for (double t : kFlashes) EXPECT_GE(OnsetDb(mix, t), 3.0) << "no onset at the flash at " << t;
    for (double t : kHandOvers) EXPECT_GE(OnsetDb(mix, t), 3.0) << "no onset at the hand-over at " << t;

    // Never silent (below -60 dBFS in 50 ms windows) for 2 s before 345 s ...
    const int64_t window = kRate / 20;
    double silentSince = -1.0;
    for (int64_t c = 0; c + window <= static_cast<int64_t>(345.0 * kRate); c += window) {
        const double t = static_cast<double>(c) / kRate;
        if (Energy(mix, c, c + window) >= 1e-6) {
            silentSince = -1.0;
            continue;
        }
        if (silentSince < 0.0) silentSince = t;
        if (t - silentSince >= 2.0) {
            ADD_FAILURE() << "silent from " << silentSince << " s";
            break;
        }
    }
    // ... and faded out by the time the show exits.
    EXPECT_LT(Energy(mix, std::llround(347.0 * kRate), std::llround(350.0 * kRate)), 1e-7) << "still sounding at the exit";
}

} // namespace

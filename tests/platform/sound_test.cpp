// The sound layer on small MP3 fixtures made by our own writer: decoding, the play position of the
// virtual and the real (SDL dummy) output, levels, the spectrum, volume and the failure paths.
#include "platform/sound.h"
#include "platform/mp3_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mp3_fixture::kRate;
using mp3_fixture::SineThenSilence;

fs::path FixtureDir() { return mp3_fixture::Folder(); }

class SoundTest : public ::testing::Test {
protected:
    void TearDown() override { CloseSoundOutput(); }
};

TEST_F(SoundTest, LoadsTheWholeFileGaplessAtTheMixingRate)
{
    ASSERT_TRUE(OpenSoundOutput(kRate, SoundOutputKind::Virtual));
    const int sample = LoadSoundSample(SineThenSilence());
    ASSERT_NE(sample, 0);
    EXPECT_EQ(SampleLength(sample), 2u * kRate);
    EXPECT_EQ(PlayFrequency(), kRate);
    EXPECT_EQ(SoundOutputDriver(), "virtual");

    // A 22.05 kHz mono file comes out at 44.1 kHz stereo, the same length in seconds, its
    // click at twice the frame number.
    std::vector<std::int16_t> half(kRate / 2, 0);
    half[3000] = 30000;
    Mp3Options lowRate;
    lowRate.sampleRate = 22050;
    lowRate.channels = 1;
    lowRate.bitrateKbps = 64;
    const std::string lowPath = (FixtureDir() / "low_rate.mp3").string();
    ASSERT_TRUE(WriteMp3(lowPath, half.data(), half.size(), lowRate));
    const int low = LoadSoundSample(lowPath);
    ASSERT_NE(low, 0);
    EXPECT_NEAR(SampleLength(low), 2.0 * half.size(), 2.0);
    ASSERT_EQ(PlaySampleOnce(low), 0);
    float peak = 0.0f;
    std::uint32_t peakAt = 0;
    for (std::uint32_t at = 5000; at < 7000; ++at) {  // levels look at the 1024 frames before
        SetPlayPosition(at);
        float left = 0, right = 0;
        ReadOutputLevels(left, right);
        EXPECT_FLOAT_EQ(left, right);
        if (left > peak) { peak = left; peakAt = at; }
    }
    EXPECT_NEAR(peakAt, 6000.0 + 1, 4.0) << "the click is heard at twice its 22.05 kHz frame";
}

TEST_F(SoundTest, MissingEmptyOrCorruptFilesGiveNoSample)
{
    ASSERT_TRUE(OpenSoundOutput(kRate, SoundOutputKind::Virtual));
    EXPECT_EQ(LoadSoundSample((FixtureDir() / "does_not_exist.mp3").string()), 0);

    const fs::path empty = FixtureDir() / "empty.mp3";
    std::ofstream(empty).close();
    EXPECT_EQ(LoadSoundSample(empty.string()), 0);

    const fs::path text = FixtureDir() / "text.mp3";
    std::ofstream(text) << std::string(5000, 'x');
    EXPECT_EQ(LoadSoundSample(text.string()), 0);

    // A file cut in half keeps the audio before the cut.
    const fs::path cut = FixtureDir() / "cut.mp3";
    fs::copy_file(SineThenSilence(), cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    const int sample = LoadSoundSample(cut.string());
    ASSERT_NE(sample, 0);
    EXPECT_GT(SampleLength(sample), kRate / 2u);
    EXPECT_LT(SampleLength(sample), 2u * kRate);

    CloseSoundOutput();
    EXPECT_EQ(LoadSoundSample(SineThenSilence()), 0) << "loading needs an open output";
}

// The show starts decoding its track before the window opens; the load then takes that decode.
// A prefetch of another file or for another rate is not taken, and failures still give no sample.
TEST_F(SoundTest, PrefetchedLoadGivesTheSameSampleAsADirectOne)
{
    auto levelsAt = [](std::uint32_t at) {
        SetPlayPosition(at);
        float left = 0, right = 0;
        ReadOutputLevels(left, right);
        return std::pair(left, right);
    };
    ASSERT_TRUE(OpenSoundOutput(kRate, SoundOutputKind::Virtual));
    const int direct = LoadSoundSample(SineThenSilence());
    ASSERT_EQ(PlaySampleOnce(direct), 0);
    const std::uint32_t length = SampleLength(direct);
    const auto inSine = levelsAt(30000);
    ASSERT_GT(inSine.first, 0.1f);
    CloseSoundOutput();

    PrefetchSoundSample(SineThenSilence(), kRate);  // before the output is open
    ASSERT_TRUE(OpenSoundOutput(kRate, SoundOutputKind::Virtual));
    const int prefetched = LoadSoundSample(SineThenSilence());
    ASSERT_NE(prefetched, 0);
    EXPECT_EQ(SampleLength(prefetched), length);
    ASSERT_EQ(PlaySampleOnce(prefetched), 0);
    EXPECT_EQ(levelsAt(30000), inSine);

    const std::string missing = (FixtureDir() / "not_there.mp3").string();
    PrefetchSoundSample(SineThenSilence(), kRate);
    EXPECT_EQ(LoadSoundSample(missing), 0) << "a prefetch of another file is not taken";
    PrefetchSoundSample(SineThenSilence(), 22050);
    EXPECT_EQ(SampleLength(LoadSoundSample(SineThenSilence())), length) << "nor one for another rate";
    PrefetchSoundSample(missing, kRate);
    EXPECT_EQ(LoadSoundSample(missing), 0);
}

TEST_F(SoundTest, VirtualOutputPositionFollowsTheCallerAndStopsAtTheEnd)
{
    ASSERT_TRUE(OpenSoundOutput(kRate, SoundOutputKind::Virtual));
    const int sample = LoadSoundSample(SineThenSilence());
    ASSERT_NE(sample, 0);
    AdvanceVirtualOutput(1.0);
    EXPECT_EQ(PlayPosition(), 0u) << "nothing plays yet";
    EXPECT_EQ(PlaySampleOnce(sample), 0);
    EXPECT_EQ(PlayPosition(), 0u);
    for (int frame = 0; frame < 30; ++frame) AdvanceVirtualOutput(1.0 / 60.0);
    EXPECT_EQ(PlayPosition(), 22050u);
    SetPlayPosition(1000);
    EXPECT_EQ(PlayPosition(), 1000u);
    AdvanceVirtualOutput(0.5);
    EXPECT_EQ(PlayPosition(), 23050u);
    AdvanceVirtualOutput(10.0);
    EXPECT_EQ(PlayPosition(), 2u * kRate) << "once, no loop: the position stays at the end";
    SetPlayPosition(0xFFFFFFFFu);
    EXPECT_EQ(PlayPosition(), 2u * kRate);
    EXPECT_EQ(PlaySampleOnce(sample + 1), -1);
}

TEST_F(SoundTest, LevelsAndSpectrumDescribeTheSamplesJustPlayed)
{
    ASSERT_TRUE(OpenSoundOutput(kRate, SoundOutputKind::Virtual));
    const int sample = LoadSoundSample(SineThenSilence());
    ASSERT_NE(sample, 0);
    ASSERT_EQ(PlaySampleOnce(sample), 0);

    EnableSpectrum(false);
    SetPlayPosition(kRate / 2);
    for (int k = 0; k < kSoundSpectrumBands; ++k) ASSERT_EQ(ReadOutputSpectrum()[k], 0.0f) << "analysis off";
    EnableSpectrum(true);

    float left = 0, right = 0;
    ReadOutputLevels(left, right);
    EXPECT_NEAR(left, 0.9, 0.05);
    EXPECT_NEAR(right, 0.45, 0.05);
    const float* spectrum = ReadOutputSpectrum();
    // The mono mix has amplitude (0.9 + 0.45) / 2.
    EXPECT_NEAR(spectrum[40], 0.675, 0.05);
    for (int k = 0; k < kSoundSpectrumBands; ++k)
        if (std::abs(k - 40) > 2) {
            ASSERT_LT(spectrum[k], 0.02f) << "band " << k;
        }

    // Half volume halves what is heard.
    SetOutputVolume(128);
    ReadOutputLevels(left, right);
    EXPECT_NEAR(left, 0.9 * 128 / 255, 0.03);
    EXPECT_NEAR(ReadOutputSpectrum()[40], 0.675 * 128 / 255, 0.03);
    SetOutputVolume(255);

    // In the silent second, and at the start before anything was heard, everything reads 0.
    for (std::uint32_t at : {0u, static_cast<std::uint32_t>(kRate * 3 / 2)}) {
        SetPlayPosition(at);
        ReadOutputLevels(left, right);
        EXPECT_LT(left, 0.01f) << at;
        EXPECT_LT(right, 0.01f) << at;
        spectrum = ReadOutputSpectrum();
        for (int k = 0; k < kSoundSpectrumBands; ++k) ASSERT_LT(spectrum[k], 0.01f) << at << " band " << k;
    }
}

TEST_F(SoundTest, FullScaleSineReadsNearOneInItsBand)
{
    // Sines centred in bands 10, 100 and 300 across the file, full scale on both channels.
    const int bands[] = {10, 100, 300};
    const std::string path = mp3_fixture::Make("full_scale.mp3", 1.5, [&](std::size_t i, int) {
        const int band = bands[std::min<std::size_t>(i / (kRate / 2), 2)];
        return mp3_fixture::Sine(band, 0.98, i);
    });
    ASSERT_TRUE(OpenSoundOutput(kRate, SoundOutputKind::Virtual));
    const int sample = LoadSoundSample(path);
    ASSERT_NE(sample, 0);
    ASSERT_EQ(PlaySampleOnce(sample), 0);
    EnableSpectrum(true);
    for (int i = 0; i < 3; ++i) {
        SetPlayPosition(static_cast<std::uint32_t>(i * kRate / 2 + kRate / 4));
        const float* spectrum = ReadOutputSpectrum();
        EXPECT_GT(spectrum[bands[i]], 0.9f) << "band " << bands[i];
        EXPECT_LE(spectrum[bands[i]], 1.0f);
        EXPECT_EQ(std::max_element(spectrum, spectrum + kSoundSpectrumBands) - spectrum, bands[i]);
    }
}

TEST_F(SoundTest, DeviceOutputPlaysInRealTime)
{
    // Tests run on SDL's dummy driver, which paces its callbacks like a sound card.
    ASSERT_TRUE(OpenSoundOutput(kRate, SoundOutputKind::Device));
    EXPECT_EQ(SoundOutputDriver(), "dummy");
    const int sample = LoadSoundSample(SineThenSilence());
    ASSERT_NE(sample, 0);
    ASSERT_EQ(PlaySampleOnce(sample), 0);
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t last = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(400)) {
        const std::uint32_t now = PlayPosition();
        ASSERT_GE(now, last) << "the heard position never steps back";
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // It plays, and never reports more than has been heard: a position ahead of the wall clock
    // would be the decoded-ahead position. A busy machine may starve the audio thread, so the
    // position may fall behind; that is not a fault of the layer.
    const double heard = PlayPosition() / static_cast<double>(kRate);
    EXPECT_GT(heard, 0.0);
    EXPECT_LE(heard, elapsed + 0.03);

    SetPlayPosition(kRate / 2);
    EXPECT_GE(PlayPosition(), kRate / 2u);
    EXPECT_LT(PlayPosition(), kRate / 2u + 4096u);
}

TEST_F(SoundTest, OpeningFailsWithoutAnAudioOutput)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool opened = OpenSoundOutput(kRate, SoundOutputKind::Device);
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(opened);
    EXPECT_EQ(PlayFrequency(), 0);
    EXPECT_EQ(LoadSoundSample(SineThenSilence()), 0);
    // The failure leaves the layer closed and able to open again.
    EXPECT_TRUE(OpenSoundOutput(kRate, SoundOutputKind::Device));
}

}  // namespace

// The show's music on the virtual output: start-up failures (texts, captions, exit codes), the
// music time, level and spectrum reads, the clock-follow step and the fade's volume ramp.
#include "core/music.h"
#include "platform/mp3_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using mp3_fixture::kRate;

// CloseMusic runs after every test, even after a failed assertion, so no later test starts with
// music still open.
class MusicTest : public ::testing::Test {
protected:
    void TearDown() override { CloseMusic(); }
};

// The text depends only on whether the device opens, and the caption only on single-part mode.
// Every failure exits with 1. The closing check shows that the virtual output with an existing
// track opens without a failure.
TEST_F(MusicTest, StartUpFailuresNameTheProblemAndTheExitCode)
{
    const std::string missing = (mp3_fixture::Folder() / "no such track.mp3").string();
    struct Case {
        bool deviceMissing;
        bool singlePart;
        const char* text;
        const char* caption;
        int exitCode;
    };
    const Case cases[] = {
        {true, false, "Problem initializing FMod. \nProgram will now exit.", "Project effect 3. Orrinwald !  ", 1},
        {true, true, "Problem initializing FMod. \nProgram will now exit.", "Zorvex - Quillaby", 1},
        {false, false, "Problem initializing FMod. \nNo sound file.", "Project ecxcxcxffect 3. Orrinwald !  ", 1},
        {false, true, "Problem initializing FMod. \nNo sound file.", "Zorvex - Quillaby", 1},
    };
    for (const Case& c : cases) {
        // The pointer getenv returns may not survive setenv, so the old value is copied first. The
        // variable is put back before the assertions, so a failing one cannot leave the bad driver
        // name behind for the next case.
        const char* old = std::getenv("SDL_AUDIODRIVER");
        const std::string saved = old ? old : "";
        if (c.deviceMissing) setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        const auto failure = OpenMusic(SoundOutputKind::Device, c.singlePart, missing.c_str());
        if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
        ASSERT_TRUE(failure.has_value());
        EXPECT_STREQ(failure->text, c.text);
        EXPECT_STREQ(failure->caption, c.caption);
        EXPECT_EQ(failure->exitCode, c.exitCode);
        CloseMusic();
    }
    EXPECT_FALSE(OpenMusic(SoundOutputKind::Virtual, false, mp3_fixture::SineThenSilence().c_str()).has_value());
}

TEST_F(MusicTest, TimeLevelAndSpectrumFollowThePlayPosition)
{
    ASSERT_FALSE(OpenMusic(SoundOutputKind::Virtual, false, mp3_fixture::SineThenSilence().c_str()));
    PlayMusic();
    EXPECT_EQ(musicState.channel, 0);
    EXPECT_EQ(MusicTime(), 0.0);
    AdvanceMusic(0.5);
    EXPECT_DOUBLE_EQ(MusicTime(), 0.5);
    EXPECT_NEAR(ReadLevels(), (0.9 + 0.45) / 2, 0.04);
    float spectrum[512];
    ReadSpectrum(spectrum);
    EXPECT_NEAR(spectrum[40], 0.675, 0.05);
    EXPECT_LT(spectrum[200], 0.01f);

    // The position is given in samples: 1.5 s at kRate. That lands in the silent part, where the
    // level drops below 0.01.
    SetMusicPosition(static_cast<std::uint32_t>(1.5 * kRate));
    EXPECT_DOUBLE_EQ(MusicTime(), 1.5);
    EXPECT_LT(ReadLevels(), 0.01);
    // Past the end the time stays at the track's length.
    AdvanceMusic(5.0);
    EXPECT_DOUBLE_EQ(MusicTime(), 2.0);
}

// The rows trace frameTime + 0.05 x (musicTime - showClock). For example, 0.016 + 0.05 x 1 =
// 0.066, and 0.0 + 0.05 x (9 - 10) = -0.05.
TEST(MusicClock, ShowClockGainsFivePercentOfItsLagPerFrame)
{
    struct Case {
        double frameTime, musicTime, showClock, expected;
    };
    const Case cases[] = {
        {0.016, 11.0, 10.0, 0.066},     // one second behind gains 0.05
        {0.016, 10.0, 10.0, 0.016},     // in step: the timer alone
        {0.0, 9.0, 10.0, -0.05},        // ahead: negative, not clamped
        {0.016, 347.0, 346.0, 0.066},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FollowMusic(c.frameTime, c.musicTime, c.showClock), c.expected);

    // The lag shrinks by 5 % a frame: 0.3 s behind is within a millisecond after 2 s at 60 frames/s.
    double clock = 0.0, music = 0.3;
    // Each frame the clock gains 1/60 plus 5 % of the lag, while the music gains only 1/60. So the
    // lag becomes 0.95 of itself each frame, and 0.3 x 0.95^120 is about 0.00064.
    for (int frame = 0; frame < 120; ++frame) {
        const double step = FollowMusic(1.0 / 60, music, clock);
        clock += step;
        music += 1.0 / 60;
    }
    EXPECT_NEAR(music - clock, 0.3 * std::pow(0.95, 120), 1e-9);
    EXPECT_LT(music - clock, 0.001);
}

// The rows fit 255 x (1 - darkness) cut down to a whole number. For example, 0.25 gives 191.25, so
// 191, and 0.999 gives 0.255, so 0.
TEST_F(MusicTest, FadeLowersTheVolumeLinearlyToSilence)
{
    struct Case {
        double darkness;
        int volume;
    };
    const Case cases[] = {{0.0, 255}, {0.25, 191}, {0.5, 127}, {0.999, 0}, {1.0, 0}};
    for (const Case& c : cases) EXPECT_EQ(FadeVolume(c.darkness), c.volume) << c.darkness;

    ASSERT_FALSE(OpenMusic(SoundOutputKind::Virtual, false, mp3_fixture::SineThenSilence().c_str()));
    PlayMusic();
    AdvanceMusic(0.5);
    const double full = ReadLevels();
    // Lowering the volume to 127 scales the measured level by 127/255.
    SetMusicVolume(FadeVolume(0.5));
    EXPECT_NEAR(ReadLevels(), full * 127 / 255, 0.01);
    SetMusicVolume(FadeVolume(1.0));
    EXPECT_EQ(ReadLevels(), 0.0);
}

}  // namespace

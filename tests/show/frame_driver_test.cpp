// The frame driver's clock arithmetic: timer steps, the fps window, the viewer offsets from the
// mouse, the end of the show and the closing fade.
#include "show/frame_driver.h"
#include "core/frame_input.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameClock, ATimerThatWentBackwardsGivesAZeroStep)
{
    ClockState clock;
    clock.timer.fixedStep = 0.25;
    clock.timer.seconds = 10.0;
    clock.lastTimerReading = 11.0;  // ahead of the timer
    EXPECT_EQ(TakeTimerStep(clock), 0.0);
    EXPECT_EQ(clock.lastTimerReading, 10.0);
    clock.timer.AdvanceFixedStep();
    EXPECT_EQ(TakeTimerStep(clock), 0.25);
}

TEST(FrameClock, FpsWindowRestartsOnlyAboveTwoSeconds)
{
    ClockState clock;
    CountFrame(clock, 1.5);
    CountFrame(clock, 0.5);  // exactly 2.0: kept
    EXPECT_EQ(clock.fpsTimer, 2.0);
    EXPECT_EQ(clock.fpsFrames, 2);
    CountFrame(clock, 0.001);  // first frame above 2.0
    EXPECT_EQ(clock.fpsTimer, 0.0);
    EXPECT_EQ(clock.fpsFrames, 0);
    EXPECT_EQ(clock.framesRun, 3);
}

TEST(FrameClock, ShowEndsOnTheFirstFrameAbove347WithMusicOnly)
{
    EXPECT_FALSE(ShowHasEnded(true, true, 347.0));
    EXPECT_TRUE(ShowHasEnded(true, true, 347.0000001));
    EXPECT_FALSE(ShowHasEnded(true, false, 1000.0));  // no music: never by itself
    EXPECT_FALSE(ShowHasEnded(false, true, 1000.0));  // developer build
}

TEST(FrameClock, FadeDarkensOverOneAndAQuarterSecondsAndLowersTheLevelFiveTimesFaster)
{
    const struct {
        double clock;
        double darkness, fadeLevel;
    } cases[] = {
        {10.0, 0.0, 1.0},
        {10.1, 0.08, 0.6},
        {10.25, 0.2, 0.0},
        {10.625, 0.5, 0.0},
        {11.25, 1.0, 0.0},
        {12.0, 1.0, 0.0},
        {9.0, 0.0, 1.0},  // before the start (a developer jump back): nothing
    };
    for (const auto& c : cases) {
        const FadeAmount fade = ComputeFade(c.clock, 10.0, 0.8, false);
        EXPECT_NEAR(fade.darkness, c.darkness, 1e-12) << c.clock;
        EXPECT_NEAR(fade.fadeLevel, c.fadeLevel, 1e-12) << c.clock;
    }
    // The process ends on the first frame past 0.999: 1.24875 s after the start.
    EXPECT_FALSE(ComputeFade(10.0 + 1.248, 10.0, 0.8, false).darkness > kFadeDone);
    EXPECT_TRUE(ComputeFade(10.0 + 1.249, 10.0, 0.8, false).darkness > kFadeDone);
    EXPECT_EQ(ComputeFade(10.0, 10.0, 0.8, true).darkness, 1.0);  // re-sync switch: at once
}

TEST(FrameClock, MouseMovesTheViewerWithTheLeftButtonUpAndTheFreeCameraWithBoth)
{
    FrameInput input;
    FollowMouse(input, 400, 300, 400, 300, false, false, 0.4);
    EXPECT_EQ(input.viewX, 0.0);
    EXPECT_EQ(input.viewY, 0.0);
    EXPECT_EQ(input.viewWheel, 0.4);

    FollowMouse(input, 500, 150, 400, 300, false, false, 0.0);
    EXPECT_DOUBLE_EQ(input.viewX, 100 * 0.0175);
    EXPECT_DOUBLE_EQ(input.viewY, -150 * 0.023333333333333334);

    // Left button held: the viewer freezes; the wheel goes to the free camera.
    FollowMouse(input, 0, 0, 500, 150, true, false, 0.6);
    EXPECT_DOUBLE_EQ(input.viewX, 100 * 0.0175);
    EXPECT_EQ(input.freeX, 0.0);
    EXPECT_EQ(input.freeWheel, 0.6);

    // Both held: the free camera moves by the mouse motion only.
    FollowMouse(input, 420, 310, 400, 300, true, true, 0.6);
    FollowMouse(input, 430, 310, 420, 310, true, true, 0.6);
    EXPECT_NEAR(input.freeX, 30 * 0.0175, 1e-12);
    EXPECT_NEAR(input.freeY, 10 * 0.023333333333333334, 1e-12);
}

TEST(FrameClock, DeveloperTitleShowsThePartBitsAndLabelledValues)
{
    const std::string title = DeveloperTitle(0x11, 0.5, -2.35, 0.0, 12.5, 60.0, -8.9);
    EXPECT_GE(title.size(), 104u);
    EXPECT_EQ(title.substr(0, 8), "10001000");
    for (const char* part : {"X:0.5", "Y:-2.35", "Z:0.", "Time:12.5", "Fps:60.", "Aux:-8.9"})
        EXPECT_NE(title.find(part), std::string::npos) << part;
}

}  // namespace

// RunFrame with the offline clock and stand-in parts: every part gets the same frame time
// reference (and sees a predecessor's scaling), the clock advances, the loading screen gets 0.728
// of each loading step.
#include "core/music.h"
#include "core/show_part.h"
#include "platform/mp3_fixture.h"
#include "show/shell_state.h"
#include "show/show_init.h"

namespace {

class RecordingPart : public ShowPart {
public:
    explicit RecordingPart(double scale) : scale_(scale) {}
    void SetLocalTime(double&) override {}
    void Draw(double& frameTime, RenderTarget&, ShowContext&, FrameInput& input) override
    {
        seen = frameTime;
        clockSeen = input.clock;
        frameTime *= scale_;
    }
    void Load(ShowContext&) override {}
    const char* ClassName() const override { return "RecordingPart"; }
    double LocalTime() const override { return 0.0; }
    double seen = -1.0, clockSeen = -1.0;

private:
    double scale_;
};

TEST(RunFrame, PartsShareOneFrameTimeAndSeeTheAdvancedClock)
{
    RecordingPart first(2.0), second(1.0);
    partTable.draw[0] = &first;
    partTable.draw[1] = &second;
    shellSettings.musicEnabled = false;
    clockState = ClockState();
    clockState.timer.fixedStep = 0.1;
    clockState.timer.Reset();
    clockState.lastTimerReading = clockState.timer.Now();

    clockState.timer.AdvanceFixedStep();
    RunFrame();
    EXPECT_DOUBLE_EQ(first.seen, 0.1);
    EXPECT_DOUBLE_EQ(first.clockSeen, 0.1);
    EXPECT_DOUBLE_EQ(second.seen, 0.2);  // scaled by the part before it
    EXPECT_EQ(clockState.framesRun, 1);
    EXPECT_DOUBLE_EQ(clockState.showClock, 0.1);
    EXPECT_EQ(frameInput.level, 1.0);

    partTable.draw[0] = partTable.draw[1] = nullptr;
    shellSettings = ShellSettings();
    clockState = ClockState();
}

TEST(RunFrame, OnceTheMusicHasEndedTheClockRunsOnTheTimerAlone)
{
    ASSERT_FALSE(OpenMusic(SoundOutputKind::Virtual, false, mp3_fixture::SineThenSilence().c_str()));
    PlayMusic();
    SetMusicPosition(2 * mp3_fixture::kRate);  // the two-second track has played to its end
    shellSettings.musicEnabled = true;
    clockState = ClockState();
    clockState.timer.fixedStep = 0.1;  // a steady timer under the real-time clock
    clockState.timer.Reset();
    clockState.lastTimerReading = clockState.timer.Now();
    clockState.showClock = 5.0;  // past the music: following it would hold the clock back
    for (int frame = 1; frame <= 3; ++frame) {
        clockState.timer.AdvanceFixedStep();
        RunFrame();
        EXPECT_DOUBLE_EQ(clockState.frameTime, 0.1);
        EXPECT_DOUBLE_EQ(clockState.showClock, 5.0 + 0.1 * frame);
    }
    EXPECT_TRUE(musicState.ended);

    CloseMusic();
    shellSettings = ShellSettings();
    clockState = ClockState();
}

TEST(RunFrame, OfflineTheClockIsTheFrameCountOverTheRateAndTheMusicFollowsIt)
{
    ASSERT_FALSE(OpenMusic(SoundOutputKind::Virtual, false, mp3_fixture::SineThenSilence().c_str()));
    PlayMusic();
    shellSettings.musicEnabled = true;
    clockState = ClockState();
    clockState.fixedRate = 30;
    for (int frame = 1; frame <= 45; ++frame) {
        RunFrame();
        EXPECT_EQ(clockState.frameTime, 1.0 / 30);
        EXPECT_EQ(clockState.showClock, frame / 30.0) << frame;
        EXPECT_EQ(musicState.musicTime, (frame - 1) / 30.0) << "read before the advance";
    }
    // Started at a scene: the first frame reads the start.
    clockState = ClockState();
    clockState.fixedRate = 30;
    clockState.clockOrigin = 1.25;
    clockState.originFrame = 1;
    for (int frame = 1; frame <= 3; ++frame) {
        RunFrame();
        EXPECT_EQ(clockState.showClock, 1.25 + (frame - 1) / 30.0);
    }

    CloseMusic();
    shellSettings = ShellSettings();
    clockState = ClockState();
}

TEST(RunFrame, LoadingScreenGetsSeventyTwoPointEightPercentOfEachStep)
{
    RecordingPart loading(1.0);
    partTable.loading = &loading;
    PresentLoadingFrame(0.1);  // no window: only the loading part's draw matters here
    EXPECT_DOUBLE_EQ(loading.seen, 0.1 * 0.728);
    partTable.loading = nullptr;
}

}  // namespace

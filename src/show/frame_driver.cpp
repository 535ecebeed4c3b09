// RunFrame and its clock. The order of the steps matters: the music correction uses the clock
// before this frame's advance, the parts see the advanced clock, and the fade darkens the
// finished frame.
#include "show/frame_driver.h"

#include "core/cue_timeline.h"
#include "core/frame_input.h"
#include "core/music.h"
#include "core/number_format.h"
#include "core/perf_log.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "platform/perf_counter.h"
#include "platform/window.h"
#include "render/draw_helpers.h"
#include "render/render_target.h"
#include "show/scene_start.h"
#include "show/shell_state.h"
#include "show/trace.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

ClockState clockState;

void ShowTimer::Reset()
{
    seconds = 0.0;
    lastCounter = ReadPerformanceCounter();
}

double ShowTimer::Now()
{
    if (fixedStep > 0.0) return seconds;
    const std::uint64_t counter = ReadPerformanceCounter();
    // Unsigned difference: a counter that went backwards shows up as a negative step below.
    const auto ticks = static_cast<std::int64_t>(counter - lastCounter);
    seconds += double(ticks) / double(PerformanceFrequency());
    lastCounter = counter;
    return seconds;
}

void ShowTimer::AdvanceFixedStep()
{
    if (fixedStep > 0.0) seconds += fixedStep;
}

double TakeTimerStep(ClockState& clock)
{
    double step = clock.timer.Now() - clock.lastTimerReading;
    clock.lastTimerReading = clock.timer.Now();
    return step < 0.0 ? 0.0 : step;
}

double OfflineClock(const ClockState& clock, int frame)
{
    return clock.clockOrigin + double(frame - clock.originFrame) / clock.fixedRate;
}

void CountFrame(ClockState& clock, double frameTime)
{
    clock.fpsTimer += frameTime;
    clock.framesRun += 1;
    clock.fpsFrames += 1;
    if (clock.fpsTimer > 2.0) {
        clock.fpsFrames = 0;
        clock.fpsTimer = 0.0;
    }
}

void FollowMouse(FrameInput& input, double mx, double my, double previousMx, double previousMy,
                 bool leftButton, bool rightButton, double wheel)
{
    // The constants make the centre of the 800 x 600 frame the neutral point.
    constexpr double kPerPixelX = 0.0175;
    constexpr double kPerPixelY = 0.023333333333333334;
    if (!leftButton) {
        input.viewX = (mx - 400.0) * kPerPixelX;
        input.viewY = (my - 300.0) * kPerPixelY;
        input.viewWheel = wheel;
        return;
    }
    if (rightButton) {
        input.freeX += (mx - 400.0) * kPerPixelX - (previousMx - 400.0) * kPerPixelX;
        input.freeY += (my - 300.0) * kPerPixelY - (previousMy - 300.0) * kPerPixelY;
    }
    input.freeWheel = wheel;
}

bool ShowHasEnded(bool releaseBuild, bool musicEnabled, double showClock)
{
    return releaseBuild && musicEnabled && showClock > kShowEnd;
}

FadeAmount ComputeFade(double showClock, double fadeStart, double fadeRate, bool wheelResync)
{
    FadeAmount fade;
    fade.f = (showClock - fadeStart) * fadeRate;
    fade.darkness = std::clamp(fade.f, 0.0, 1.0);
    fade.fadeLevel = 1.0 - std::clamp(5.0 * fade.f, 0.0, 1.0);
    if (wheelResync) fade.darkness = 1.0;
    return fade;
}

void DarkenFrame(double darkness)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(0, 3, 0, 0, 0, 0, 0, 0, 1);
    glScalef(1.0f, 1.0f, 0.7f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);  // frame * (1 - F)
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3d(darkness, darkness, darkness);
    DrawBillboard(0.0, 50.0, 50.0);  // covers the screen
    glPopMatrix();
    glPopAttrib();
}

std::string DeveloperTitle(std::uint8_t drawnBits, double x, double y, double z, double showClock,
                           double fps, double aux)
{
    std::string title(104, ' ');
    for (int bit = 0; bit < 8; ++bit) title[std::size_t(bit)] = (drawnBits >> bit) & 1 ? '1' : '0';
    auto put = [&title](std::size_t column, const std::string& text) {
        if (title.size() < column + text.size()) title.resize(column + text.size(), ' ');
        title.replace(column, text.size(), text);
    };
    put(10, "X:" + FormatNumber(x));
    put(26, "Y:" + FormatNumber(y));
    put(42, "Z:" + FormatNumber(z));
    put(58, "Time:" + FormatNumber(showClock));
    put(76, "Fps:" + FormatNumber(fps));
    put(91, "Aux:" + FormatNumber(aux));
    return title;
}

namespace {

// Once the track has played to its end the show runs on without it; say so once when that comes
// before the show's end.
void NoteMusicEnd(double showClock)
{
    if (musicState.ended || !MusicAtEnd()) return;
    musicState.ended = true;
    if (showClock <= kShowEnd)
        std::fprintf(stderr, "quillaby: the music ended early, at %.2f s; the show runs on to %g s without it\n",
                     MusicLength(), kShowEnd);
}

}  // namespace

bool RunFrame()
{
    ClockState& clock = clockState;
    ShellSettings& settings = shellSettings;
    ShellState& shell = shellState;
    FrameInput& input = frameInput;

    // Cursor in show-frame pixels, as the window procedure last saw it.
    const double mx = shell.mouseX, my = shell.mouseY;

    const bool offline = clock.fixedRate > 0;
    clock.frameTime = offline ? 1.0 / clock.fixedRate : TakeTimerStep(clock);

    if (settings.musicEnabled) {
        musicState.musicTime = MusicTime();
        NoteMusicEnd(clock.showClock);
        // Clock follows the music, from the clock before this frame's advance; not clamped again.
        // Offline the music follows the clock instead; and a track that has ended stands still,
        // so from then on the clock runs on the timer alone.
        if (!offline && !musicState.ended)
            clock.frameTime = FollowMusic(clock.frameTime, musicState.musicTime, clock.showClock);
    }

    CountFrame(clock, clock.frameTime);
    if (settings.perfLog)
        RecordPerfSample(showContext, 1.0 / std::max(clock.frameTime, 0.00001), clock.showClock, 0);

    input.level = 1.0;
    FollowMouse(input, mx, my, clock.previousMouseX, clock.previousMouseY, shell.leftButton,
                shell.rightButton, shell.wheel);

    // Cues and envelopes work on the show clock alone, with or without music.
    RunCueTimeline(cueTimeline, clock.showClock, input);

    showContext.screenMode = settings.smallRender ? 1 : 2;
    screenQuadMode = showContext.screenMode;
    showContext.slotBase = 0;

    clock.showClock = offline ? OfflineClock(clock, clock.framesRun) : clock.showClock + clock.frameTime;
    input.clock = clock.showClock;
    clock.devClock += clock.frameTime;
    // Offline the music is placed at the clock: the level and spectrum below are those of this
    // frame, and the music time read next frame is this frame's clock.
    if (offline && settings.musicEnabled) MoveMusicTo(clock.showClock);

    // Started at a scene: the stand-in for the part before it raises the scene's flags.
    RaiseSceneStartFlags(sceneStartState, handOverFlags, clock.showClock);
    ApplyPredecessorRate(sceneStartState, clock.frameTime, clock.showClock);

    if (settings.musicEnabled) {
        input.level = ReadLevels();
        ReadSpectrum(input.spectrum);
    }

    // All five parts get the same frameTime reference; a part's own speed factors scale it for
    // the parts after it in this frame.
    DrawParts(settings.partMode == -1, clock.frameTime, renderTarget, showContext, input);

    if (settings.wheelResync && settings.musicEnabled && input.viewWheel > 0.05)
        SetMusicPosition(static_cast<std::uint32_t>(clock.devClock * kMusicMixRate));

    if (settings.startScene >= 0 && clock.framesRun == 1) {
        static constexpr double kStartPositions[] = {32.2, 74.1, 130.0, 209.0, 296.88};
        if (settings.startScene >= 1 && settings.startScene <= 5)
            clock.showClock = kStartPositions[settings.startScene - 1];
        clock.clockOrigin = clock.showClock;
        clock.originFrame = clock.framesRun;
        if (settings.musicEnabled) SetMusicPosition(static_cast<std::uint32_t>(clock.showClock * kMusicMixRate));
    }

    if (!settings.releaseBuild) {
        const bool left = shell.leftButton;
        SetPlatformWindowTitle(DeveloperTitle(partsDrawnBits, left ? input.freeX : input.viewX,
                                              left ? input.freeY : input.viewY,
                                              left ? input.freeWheel : input.viewWheel, clock.showClock,
                                              clock.fpsFrames / std::max(clock.fpsTimer, 0.01), input.aux)
                                   .c_str());
    }

    if (ShowHasEnded(settings.releaseBuild, settings.musicEnabled, clock.showClock)) {
        TraceFrame();
        return false;
    }

    if (shell.fading) {
        const FadeAmount fade = ComputeFade(clock.showClock, shell.fadeStart, settings.fadeRate,
                                            settings.wheelResync);
        input.fadeLevel = fade.fadeLevel;
        if (settings.musicEnabled) SetMusicVolume(FadeVolume(fade.darkness));
        DarkenFrame(fade.darkness);
        if (fade.darkness > kFadeDone) {
            TraceFrame();
            // An X11 clipboard dies with its owner, so the text also goes to stdout.
            CopyTextToClipboard(shell.cameraText.c_str());
            std::fputs(shell.cameraText.c_str(), stdout);
            std::fflush(stdout);
            if (settings.musicEnabled) CloseMusic();
            return false;
        }
    }

    clock.previousMouseX = mx;
    clock.previousMouseY = my;
    TraceFrame();
    return true;
}

// The frame driver: ShowTimer, the process-wide clock state and RunFrame, which advances the show
// clock, fills the frame input, draws the parts, ends the show at 347 s (with music) and runs the
// closing fade. Called by the main loop once per pass while the window is active.
#pragma once
#include <cstdint>
#include <string>

// Accumulating timer on the performance counter. With fixedStep > 0 (offline capture) it ignores
// the counter: Now() stays put until AdvanceFixedStep() adds exactly one step, once per frame.
struct ShowTimer {
    std::uint64_t lastCounter = 0;
    double seconds = 0.0;       // accumulated
    double fixedStep = 0.0;     // seconds per frame in offline mode, 0 = real time

    void Reset();
    double Now();
    void AdvanceFixedStep();
};

struct ClockState {
    ShowTimer timer;
    double showClock = 0.0;        // show time, seconds; 0 at the end of initialisation
    double frameTime = 0.0;        // this frame's step, seconds; every part gets a reference
    double lastTimerReading = 0.0; // timer Now() at the previous frame
    double devClock = 0.0;         // sum of all frame times (developer re-synchronisation)
    double fpsTimer = 0.0;         // seconds in the current fps window (about 2 s)
    int fpsFrames = 0;             // frames in the current fps window
    int framesRun = 0;             // frames since start; the first frame is 1
    double previousMouseX = 400.0; // cursor at the previous frame, show-frame pixels
    double previousMouseY = 300.0;

    // Offline clock (--fps N): frame n reads clockOrigin + (n - originFrame) / fixedRate,
    // computed from the frame count rather than summed, and frameTime is exactly 1 / fixedRate.
    // The music then follows the clock, not the other way round.
    int fixedRate = 0;             // frames per second; 0 = real time
    double clockOrigin = 0.0;      // show clock of frame originFrame
    int originFrame = 0;
};

extern ClockState clockState;

// The show's fixed length with music, seconds of show clock.
inline constexpr double kShowEnd = 347.0;

// One frame. Returns false once the show is over, at its end (347 s with music) and at the end of
// the closing fade, after the frame's trace line: the caller closes the window and the process
// exits with code 0.
bool RunFrame();

// --- The steps of RunFrame that stand on their own (tests use them).

// The offline clock of frame `frame` (see ClockState).
double OfflineClock(const ClockState& clock, int frame);

// Frame time from the timer; a timer that went backwards gives 0.
double TakeTimerStep(ClockState& clock);

// fpsTimer += frameTime; frame counters; the window restarts on the first frame above 2.0 s.
void CountFrame(ClockState& clock, double frameTime);

struct FrameInput;
// Viewer offsets from the cursor (show-frame pixels, centre 400, 300) and the mouse buttons.
void FollowMouse(FrameInput& input, double mx, double my, double previousMx, double previousMy,
                 bool leftButton, bool rightButton, double wheel);

// True on the first frame above the show's end (music only, shipped configuration).
bool ShowHasEnded(bool releaseBuild, bool musicEnabled, double showClock);

struct FadeAmount {
    double f;          // (showClock - fadeStart) * fadeRate, unclamped
    double darkness;   // F: 0..1, the frame is multiplied by 1 - F
    double fadeLevel;  // 1 - clamp(5 f)
};
FadeAmount ComputeFade(double showClock, double fadeStart, double fadeRate, bool wheelResync);

// The fade's end: F past this ends the process.
inline constexpr double kFadeDone = 0.999;

// Darkens the finished frame by 1 - darkness (a blended billboard across the screen).
void DarkenFrame(double darkness);

// The developer window title: eight part bits, viewer values, clock, fps and aux.
std::string DeveloperTitle(std::uint8_t drawnBits, double x, double y, double z, double showClock,
                           double fps, double aux);

// Starting the show at one of its five scenes (--scene N). The show clock and the music start at
// the scene's start time in the full show; the parts before it never draw (the crystal part goes
// straight to its finished, clear-only state); and the scene starts as its predecessor would
// start it: its prepare flag up from the first frame, its active flag raised after the same
// warm-up as in the full show, its own clock starting at 0 when its gate opens. A stand-in for
// the predecessor, which does not run, raises those flags.
//
// Pictures a scene inherits from its predecessor (the blob scene's first picture is the garden's
// last frame) start black.
#pragma once
#include <cstdint>

#include "core/show_part.h"

struct SceneStart {
    int scene;          // 1 crystal, 2 garden, 3 blob, 4 glass box, 5 tentacle
    double showTime;    // show clock of the scene's first frame, seconds
    double warmUp;      // seconds of show clock from the first frame until its active flag rises
    std::uint8_t HandOverFlags::*prepare;  // up from the first frame until active rises; or none
    std::uint8_t HandOverFlags::*active;   // the gate of the scene's part; none for the opening
    // The predecessor draws on for a while after the gate opens and scales the shared frame time
    // by its speed factors: by this rate, until this show clock.
    double predecessorRate = 1.0;
    double predecessorEnd = 0.0;
};

// The show-clock times at which the hand-over flags rise in the full show, with every part's
// speed profile integrated frame by frame (accurate to about a frame): the garden's gate
// at 66.0; the blob scene's warm-up at 182.44 and its gate at 186.47; the glass box's gate at
// 226.69; the tentacle scene's warm-up at 279.7 and its gate at 282.17.
inline constexpr SceneStart kSceneStarts[] = {
    {1, 0.0, 0.0, nullptr, nullptr, 1.0, 0.0},
    {2, 66.0, 0.0, nullptr, &HandOverFlags::hangingActive, 1.0, 0.0},
    {3, 182.44, 186.47 - 182.44, &HandOverFlags::blobPrepare, &HandOverFlags::blobActive, 1.0, 0.0},
    // The blob part fades out until 232.3 with its shared-time factors at 1.02 x 1.02 x 0.9; the
    // glass box runs on to 282.17 at 1.22 x 1.13 x 0.93.
    {4, 226.69, 0.0, nullptr, &HandOverFlags::glassActive, 1.02 * 1.02 * 0.9, 232.3},
    {5, 279.7, 282.17 - 279.7, &HandOverFlags::tentaclePrepare, &HandOverFlags::tentacleActive, 1.22 * 1.13 * 0.93,
     282.17},
};
inline constexpr int kSceneCount = 5;

// The crystal part's time once it has finished: it only clears the window from then on.
inline constexpr double kCrystalFinishedTime = 63.5;

// The scene start in force: set once at the end of the show initialisation.
struct SceneStartState {
    const SceneStart* start = nullptr;  // none: the show runs from its beginning
    double firstFrameClock = 0.0;       // show clock of the first frame
    bool started = false;               // the first frame has run
};

extern SceneStartState sceneStartState;

// The show clock before the first frame so that the first frame reads the scene's start time:
// the start less the fixed step of an offline run (a real-time run's first step is the short
// time from the end of loading to the first frame).
double ClockBeforeFirstFrame(const SceneStart& start, double fixedStep);

// End of the show initialisation, scenes 2 to 5: the crystal part finished, the clock before the
// first frame, the music moved to that clock (when it plays), the stand-in armed.
void StartAtScene(const SceneStart& start, double fixedStep, bool musicEnabled);

// Every frame, after the clock's advance and before the parts draw: the stand-in raises the
// scene's flags as its predecessor would have.
void RaiseSceneStartFlags(SceneStartState& state, HandOverFlags& flags, double showClock);
// Then the stand-in scales the shared frame time as its predecessor would while it still draws.
void ApplyPredecessorRate(const SceneStartState& state, double& frameTime, double showClock);

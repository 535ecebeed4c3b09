// Starting at a scene (see scene_start.h).
#include "show/scene_start.h"

#include "core/music.h"
#include "show/frame_driver.h"

#include <algorithm>
#include <cmath>

SceneStartState sceneStartState;

// Places the clock one fixed step before the start, so the first frame's advance lands on it: a
// start at 74.1 with a step of 1/30 gives 74.0667. The result is clamped at 0.
double ClockBeforeFirstFrame(const SceneStart& start, double fixedStep)
{
    return std::max(start.showTime - fixedStep, 0.0);
}

void StartAtScene(const SceneStart& start, double fixedStep, bool musicEnabled)
{
    // If a part sits in this draw slot, its local time is set to kCrystalFinishedTime.
    if (ShowPart* crystal = partTable.draw[kCrystalDrawSlot]) {
        double finished = kCrystalFinishedTime;
        crystal->SetLocalTime(finished);
    }
    clockState.showClock = ClockBeforeFirstFrame(start, fixedStep);
    // An offline clock is computed from the frame count: the first frame reads the start.
    clockState.clockOrigin = start.showTime;
    clockState.originFrame = 1;
    // The music position is given in samples at kMusicMixRate, rounded.
    if (musicEnabled) SetMusicPosition(static_cast<std::uint32_t>(std::lround(clockState.showClock * kMusicMixRate)));
    sceneStartState = SceneStartState{&start, 0.0, false};
}

void RaiseSceneStartFlags(SceneStartState& state, HandOverFlags& flags, double showClock)
{
    if (!state.start) return;
    const SceneStart& start = *state.start;
    // The first call records the clock and raises the prepare flag. Once warmUp seconds have
    // passed, the active flag is raised and prepare is lowered, only once.
    if (!state.started) {
        state.started = true;
        state.firstFrameClock = showClock;
        if (start.prepare) flags.*start.prepare = 1;
    }
    if (start.active && !(flags.*start.active) && showClock - state.firstFrameClock >= start.warmUp) {
        flags.*start.active = 1;
        if (start.prepare) flags.*start.prepare = 0;
    }
}

void ApplyPredecessorRate(const SceneStartState& state, double& frameTime, double showClock)
{
    // Until predecessorEnd, frameTime is scaled by predecessorRate.
    if (state.start && showClock < state.start->predecessorEnd) frameTime *= state.start->predecessorRate;
}

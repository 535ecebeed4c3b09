// Cue lookup and beat envelopes. The scan deliberately keeps the last match, and a frame that no
// cue covers triggers every time, which holds the envelopes at their peak through the gaps.
#include "core/cue_timeline.h"

#include "core/frame_input.h"

#include <cmath>

CueTimeline cueTimeline;

void InitCueTimeline(CueTimeline& timeline)
{
    for (int i = 0; i < kCueCount; ++i) timeline.cues[i] = kCueTable[i];
    timeline.currentCue = -1;
    timeline.lastCue = 0;
    timeline.triggerTime = 0.0;
}

// Every entry is checked and the last match kept: t = 271.0 lies in both entry 28
// (269.141–274.329) and entry 29 (270.858–271.07), so index 29 is chosen.
CueLookup LookUpCue(CueTimeline& timeline, double t)
{
    int match = -1;
    for (int i = 0; i < kCueCount; ++i)
        if (timeline.cues[i].start <= t && t <= timeline.cues[i].end) match = i;
    // Uncovered frames, e.g. t = 100 between 98.0 and 104.94, leave currentCue unchanged and
    // report a trigger each time.
    if (match < 0) return {0, true};
    // Indices are compared, not values, so moving between adjacent cue-21 entries retriggers.
    const bool trigger = match != timeline.currentCue;
    timeline.currentCue = match;
    timeline.lastCue = match;
    return {timeline.cues[match].value, trigger};
}

double DampedCosine(double rate, double s)
{
    // The cut-off falls once 6.4 * rate * s exceeds 99999, e.g. past s ≈ 7812 at rate 2.0.
    const double envelope = 1.0 / (6.4 * rate * s + 1.0);
    if (envelope < 0.00001) return 0.0;
    return std::cos(rate * s) / (6.4 * rate * s + 1.0);
}

double FlashEnvelope(double s)
{
    // At s = 0, d = 1 and the flash is (0.9 - 0.15) * 0.55 = 0.4125.
    double d = 1.0 / (6.7 * s + 1.0);
    if (d < 0.000075) d = 0.0;
    return (d * 0.9 - 0.15) * 0.55;
}

void UpdatePulses(const CueTimeline& timeline, double t, int cueValue, FrameInput& input)
{
    const double s = t - timeline.triggerTime;
    input.pulseA = DampedCosine(2.0, s);
    input.pulseB = DampedCosine(1.55, s);
    input.pulseC = DampedCosine(0.9, s);
    if (cueValue == kFlashCue) input.flash = FlashEnvelope(s);
}

CueLookup RunCueTimeline(CueTimeline& timeline, double t, FrameInput& input)
{
    const CueLookup cue = LookUpCue(timeline, t);
    input.cue = cue.value;
    input.lastCue = timeline.lastCue;
    // triggerTime is set before the envelopes, so a trigger frame has s = 0 and every pulse equals
    // cos(0) / 1 = 1.
    if (cue.trigger) timeline.triggerTime = t;
    UpdatePulses(timeline, t, cue.value, input);
    return cue;
}

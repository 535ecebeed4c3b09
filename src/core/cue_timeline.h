// The music cue timeline: a fixed table of time ranges (seconds of show clock) timed to the
// soundtrack, from which the frame driver derives the cue value and, after every cue trigger,
// three damped-cosine beat envelopes and the cue-21 flash. Works on the show clock alone.
#pragma once

struct FrameInput;

struct Cue {
    double start;  // seconds of show clock, inclusive
    double end;    // inclusive
    int value;
};

inline constexpr int kCueCount = 31;

// In scan order: where ranges overlap, the later entry wins.
inline constexpr Cue kCueTable[kCueCount] = {
    {80.0, 85.14, 1},       {85.14, 92.85, 2},      {92.85, 98.0, 3},       {104.94, 105.01, 4},
    {105.01, 105.134, 5},   {0.0, 80.0, 9},         {226.281, 227.281, 1},  {246.86, 250.282, 2},
    {227.281, 229.715, 3},  {274.329, 274.765, 21}, {274.765, 275.07, 21},  {275.07, 275.402, 21},
    {275.402, 276.031, 21}, {276.031, 276.356, 21}, {276.356, 276.688, 21}, {276.688, 277.752, 21},
    {277.752, 277.965, 21}, {277.965, 278.289, 21}, {278.289, 278.595, 21}, {278.595, 279.438, 21},
    {279.438, 280.102, 21}, {280.102, 280.741, 21}, {280.741, 281.178, 21}, {281.741, 291.178, 21},
    {267.442, 267.755, 21}, {267.775, 268.073, 21}, {268.073, 268.5, 21},   {268.5, 269.141, 21},
    {269.141, 274.329, 21}, {270.858, 271.07, 21},  {271.402, 271.713, 21},
};

// The cue value whose flash envelope runs.
inline constexpr int kFlashCue = 21;

struct CueTimeline {
    Cue cues[kCueCount] = {};
    int currentCue = -1;       // index of the cue that fired the last trigger, -1 before any
    int lastCue = 0;           // index of the last cue that matched
    double triggerTime = 0.0;  // show clock of the last trigger, seconds
};

// The one timeline of the process.
extern CueTimeline cueTimeline;

// Loads the table and resets the state (currentCue -1, lastCue 0, triggerTime 0).
void InitCueTimeline(CueTimeline& timeline);

struct CueLookup {
    int value;     // value of the last matching cue, 0 when none matches
    bool trigger;  // a new cue was entered, or no cue covers t (then every frame)
};

// Scans the table for t (show clock before this frame's advance) and updates currentCue and
// lastCue. Does not touch triggerTime.
CueLookup LookUpCue(CueTimeline& timeline, double t);

// cos(rate * s) / (6.4 * rate * s + 1), or 0 once the envelope 1 / (6.4 * rate * s + 1) has
// fallen below 0.00001. s is seconds since the trigger.
double DampedCosine(double rate, double s);

// The cue-21 flash: (D * 0.9 - 0.15) * 0.55 with D = 1 / (6.7 s + 1), D taken as 0 below
// 0.000075 (so the flash settles at -0.0825).
double FlashEnvelope(double s);

// pulseA, pulseB, pulseC from s = t - triggerTime at rates 2.0, 1.55 and 0.9; flash only when
// cueValue is 21, otherwise it keeps its value.
void UpdatePulses(const CueTimeline& timeline, double t, int cueValue, FrameInput& input);

// The cue step of a frame: look up t, store cue and lastCue in the input, note the trigger time,
// update the envelopes. Returns the lookup.
CueLookup RunCueTimeline(CueTimeline& timeline, double t, FrameInput& input);

// FrameInput: the per-frame block every part's Draw receives: viewer offsets from the mouse,
// captured camera points, the music cue, spectrum, envelopes and level, and the show clock.
// One process-wide instance (frameInput), filled by the frame driver before the parts draw.
#pragma once
#include <vector>

// A point captured with the middle mouse button.
struct CapturedPoint {
    int flag = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline constexpr int kSpectrumBands = 512;

struct FrameInput {
    double viewX = 0.0;      // viewer offsets that follow the mouse while the left button is up
    double viewY = 0.0;
    double viewWheel = 0.0;
    double freeX = 0.0;      // free-camera values, moved only while both buttons are held
    double freeY = 0.0;
    double freeWheel = 0.0;
    std::vector<CapturedPoint> capturedPoints;  // middle-button captures, in capture order
    int cue = 0;             // value of the music cue containing the show clock, 0 when none
    int lastCue = 0;         // index of the last cue entered
    float spectrum[kSpectrumBands] = {};  // music spectrum of this frame
    double aux = 0.0;        // local time of the last part that drew (developer title "Aux:")
    double flash = 0.0;      // cue-21 flash value
    double fadeLevel = 0.0;  // 1 - clamp(5 f) during the closing fade
    double pulseB = 0.0;     // beat envelopes
    double pulseA = 0.0;
    double pulseC = 0.0;
    double level = 0.0;      // mean of the left and right output levels; 1.0 without music
    double clock = 0.0;      // show clock after this frame's advance, seconds
};

// The one block of the process.
extern FrameInput frameInput;

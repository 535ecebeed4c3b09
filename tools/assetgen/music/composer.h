// Small notation helpers the score is written with: tempo grids anchored at show times, chord
// progressions, step patterns for drums and bass, arpeggios and melodies written as text.
#pragma once
#include "music/score.h"

#include <string>
#include <vector>

namespace synth {

// A stretch of music in a steady tempo: beat b sounds at start + b * beat (show seconds).
struct Grid {
    double start = 0.0;
    double beat = 0.6425;
    double At(double b) const { return start + b * beat; }
    // Grid whose `beats` beats span exactly [from, to]: so a section's downbeats land on the cuts.
    static Grid Spanning(double from, double to, double beats) { return {from, (to - from) / beats}; }
};

// A chord held for `beats` from `beat` of a grid: a bass note and the upper voicing (MIDI).
struct Chord {
    double beat;
    double beats;
    float bass;
    std::vector<float> tones;
};
using Progression = std::vector<Chord>;

// MIDI number of a note name such as "C#4", "Bb2", "A4" (A4 = 69).
float Pitch(const char* name);
// Chord from names: ChordOf(0, 8, "D2", "D3 A3 E4 F4").
Chord ChordOf(double beat, double beats, const char* bass, const char* tones);

class Composer {
public:
    explicit Composer(Score& score) : score_(score) {}

    Note& Add(Inst inst, double time, double length, float pitch, float velocity, float pan = 0.0f,
              float bright = 0.5f, float aux = 0.0f);

    // Every tone of a chord at once, spread across the stereo field by `spread`.
    void Chord(Inst inst, double time, double length, const std::vector<float>& tones, float velocity,
               float bright = 0.5f, float spread = 0.5f, float aux = 0.0f);

    // The progression's voicings (pads) and bass notes (sustained), over the grid.
    void Pads(Inst inst, const Grid& g, const Progression& p, float velocity, float bright, float transpose = 0.0f,
              float aux = 0.0f, double overlap = 0.15);
    void Drones(Inst inst, const Grid& g, const Progression& p, float velocity, float transpose = 0.0f);

    // A bass line from a step pattern applied to each chord's bass note; 16 steps per bar of 4
    // beats: 'R' root, 'O' octave up, 'F' fifth up, 'f' fourth up, 'L' octave down, '-' holds
    // the previous note one more step, '.' rest.
    void BassLine(Inst inst, const Grid& g, const Progression& p, const char* pattern, float velocity,
                  float bright = 0.5f, double fromBeat = -1e9, double toBeat = 1e9);

    // Drum steps (16ths), repeated from fromBeat to toBeat: 'X' 1.0, 'x' 0.75, 'o' 0.45, '.' rest.
    void Drums(Inst inst, const Grid& g, double fromBeat, double toBeat, const char* pattern, float velocity,
               float pitch = 60.0f, float bright = 0.5f, float pan = 0.0f, float aux = 0.0f);

    // Arpeggio over the progression: every `step` beats the next digit of `order` picks a tone of
    // the current chord's voicing ('0'..'9', tones above the voicing wrap up an octave; '.' rests).
    void Arp(Inst inst, const Grid& g, const Progression& p, double fromBeat, double toBeat, double step,
             const char* order, float velocity, float bright, float transpose = 12.0f, double gate = 0.9,
             float panWidth = 0.4f);

    // A melody written as "A4/1.5 D5/0.5 r/1 F5+A5/2 | ..." (durations in beats; '|' ignored).
    void Melody(Inst inst, const Grid& g, double fromBeat, const char* text, float velocity, float bright = 0.5f,
                float transpose = 0.0f, double gate = 0.95, float pan = 0.0f);

    // A sweep that is loudest at `peak` (riser, reversed cymbal), `length` seconds long.
    void SwellTo(Inst inst, double peak, double length, float velocity, float pitch = 48.0f, float bright = 0.5f);

    // A hit on the picture: boom, crash and kick at exactly `time`.
    void Hit(double time, float velocity, bool crash = true);

    void Echo(double time, double seconds, float feedback);

private:
    Score& score_;
};

} // namespace synth

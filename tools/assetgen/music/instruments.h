// The instruments of the soundtrack and the note record the score is made of. Each note is
// rendered on its own into a short stereo buffer (the voice), which the mixer then adds to the
// buses at the note's start sample, so the notes are independent of each other.
#pragma once
#include <cstdint>
#include <vector>

namespace synth {

enum class Inst : uint8_t {
    Pad,      // warm detuned saws through a slowly moving low-pass
    Strings,  // brighter ensemble with vibrato
    Air,      // additive choir-like partials with breath
    Bell,     // two-operator FM bell, inharmonic, long ring
    Chime,    // high crystal FM chime, short
    Pluck,    // FM electric-piano / kalimba pluck
    Bass,     // sub sine plus filtered saw
    Sub,      // pure sine drone
    Lead,     // detuned saw lead with delayed vibrato
    Stab,     // brassy saw stab with a fast filter envelope
    Kick,     // pitched sine sweep with a click
    Snare,    // noise band plus tuned body
    Clap,     // three noise bursts and a tail
    HatClosed,
    HatOpen,
    Shaker,
    Tom,      // pitched sine sweep, pitch from the note
    Crash,    // long noisy metallic wash
    Impact,   // deep boom with a noise burst: marks cuts and hits
    Riser,    // noise band sweeping up, loudest at its end
    Reverse,  // reversed cymbal: rises to its end and stops
    Whoosh,   // noise band sweeping down, swelling in the middle
    Count
};

struct Note {
    double time = 0.0;     // show seconds of the onset
    double length = 0.0;   // seconds the key is held; each voice adds its own release
    float pitch = 60.0f;   // MIDI note number (fractions allowed)
    float velocity = 0.8f; // 0..1
    float pan = 0.0f;      // -1 left .. +1 right
    Inst inst = Inst::Pad;
    float bright = 0.5f;   // 0..1, timbre: filter opening, FM depth, noise colour
    float aux = 0.0f;      // instrument-specific shape (attack for pads, decay for drums)
};

// How an instrument sits in the mix.
struct Patch {
    float gain;        // dry level
    float reverbSend;  // 0..1 of the dry signal sent to the reverb
    float delaySend;   // 0..1 sent to the stereo echo
    bool ducked;       // pumped by the kick drum (side-chain)
};
const Patch& PatchOf(Inst inst);

// Renders one note (onset at sample 0, including its release tail) into left/right, which are
// resized to the voice's length. seed varies the noise per note.
void RenderVoice(const Note& note, uint32_t seed, std::vector<float>& left, std::vector<float>& right);

} // namespace synth

// Notation helpers: text and step patterns turned into notes at absolute show times.
#include "music/composer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace synth {

// Returns 12·(octave+1) + pitch class, so C4 gives 60 and A4 gives 69. The letter is
// case-insensitive and may be followed by any run of # and b. For example, "Bb3" gives 48 + 11 - 1
// = 58. The octave must fill the rest of the name and be in -1..9. An empty name fails the letter
// test and throws.
float Pitch(const char* name)
{
    // A typo in the score must stop the generator, in release builds too.
    static const int kClass[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw std::invalid_argument(std::string("bad note name: ") + name);
    int pc = kClass[letter - 'A'];
    const char* p = name + 1;
    while (*p == '#' || *p == 'b') {
        pc += *p == '#' ? 1 : -1;
        ++p;
    }
    char* end = nullptr;
    const long octave = std::strtol(p, &end, 10);
    if (end == p || *end != '\0' || octave < -1 || octave > 9)
        throw std::invalid_argument(std::string("bad note name: ") + name);
    return static_cast<float>(12 * (octave + 1) + pc);
}

// Whitespace-separated note names; any bad token throws through Pitch.
static std::vector<float> Pitches(const char* names)
{
    std::vector<float> out;
    std::istringstream in(names);
    std::string tok;
    while (in >> tok) out.push_back(Pitch(tok.c_str()));
    return out;
}

Chord ChordOf(double beat, double beats, const char* bass, const char* tones)
{
    return {beat, beats, Pitch(bass), Pitches(tones)};
}

// Returns the stored note so the caller can adjust it. The reference stays valid only until the
// next Add, which may reallocate the vector.
Note& Composer::Add(Inst inst, double time, double length, float pitch, float velocity, float pan, float bright,
                    float aux)
{
    Note n;
    n.time = time;
    n.length = length;
    n.pitch = pitch;
    n.velocity = velocity;
    n.pan = pan;
    n.inst = inst;
    n.bright = bright;
    n.aux = aux;
    score_.notes.push_back(n);
    return score_.notes.back();
}

void Composer::Chord(Inst inst, double time, double length, const std::vector<float>& tones, float velocity,
                     float bright, float spread, float aux)
{
    // Pans are spread evenly from -spread to +spread, and a single tone is centred. Velocity is
    // divided by sqrt(n) and scaled by 1.6. A four-note chord thus plays each tone at 0.8 of the
    // given velocity.
    const size_t n = tones.size();
    for (size_t i = 0; i < n; ++i) {
        const float pan = n > 1 ? spread * (2.0f * static_cast<float>(i) / static_cast<float>(n - 1) - 1.0f) : 0.0f;
        Add(inst, time, length, tones[i], velocity / std::sqrt(static_cast<float>(n)) * 1.6f, pan, bright, aux);
    }
}

void Composer::Pads(Inst inst, const Grid& g, const Progression& p, float velocity, float bright, float transpose,
                    float aux, double overlap)
{
    // Each chord's tones are transposed, and the chord is lengthened by overlap past its span. The
    // spread is fixed at 0.6.
    for (const synth::Chord& c : p) {
        std::vector<float> t = c.tones;
        for (float& x : t) x += transpose;
        Chord(inst, g.At(c.beat), c.beats * g.beat + overlap, t, velocity, bright, 0.6f, aux);
    }
}

void Composer::Drones(Inst inst, const Grid& g, const Progression& p, float velocity, float transpose)
{
    // One note per chord on its bass, held 0.05 past the chord's span.
    for (const synth::Chord& c : p) Add(inst, g.At(c.beat), c.beats * g.beat + 0.05, c.bass + transpose, velocity);
}

static const synth::Chord* ChordAt(const Progression& p, double beat)
{
    // Returns the last chord whose span contains beat, or null if none does. The 1e-9 tolerance
    // assigns a beat that lands on a boundary to the chord starting there.
    const synth::Chord* found = nullptr;
    for (const synth::Chord& c : p)
        if (beat >= c.beat - 1e-9 && beat < c.beat + c.beats - 1e-9) found = &c;
    return found;
}

void Composer::BassLine(Inst inst, const Grid& g, const Progression& p, const char* pattern, float velocity,
                        float bright, double fromBeat, double toBeat)
{
    // One pattern character per quarter beat. R, O, F, f and L play the bass at 0, +12, +7, +5 and
    // -12; any other character is a rest. Each accented step (s % 4 == 0) falls on a whole beat
    // from the chord's start.
    const int steps = static_cast<int>(std::string(pattern).size());
    for (const synth::Chord& c : p) {
        const double b0 = std::max(c.beat, fromBeat), b1 = std::min(c.beat + c.beats, toBeat);
        // Steps are counted from the chord's start so every chord begins on the pattern's first step.
        for (int s = 0;; ++s) {
            const double beat = c.beat + s * 0.25;
            // Steps are clipped to the overlap of the chord with fromBeat..toBeat.
            if (beat >= b1 - 1e-9) break;
            if (beat < b0 - 1e-9) continue;
            const char ch = pattern[s % steps];
            float offset;
            switch (ch) {
            case 'R': offset = 0; break;
            case 'O': offset = 12; break;
            case 'F': offset = 7; break;
            case 'f': offset = 5; break;
            case 'L': offset = -12; break;
            default: continue;
            }
            int hold = 1;
            while (pattern[(s + hold) % steps] == '-' && beat + hold * 0.25 < b1 - 1e-9) ++hold;
            const float accent = (s % 4 == 0) ? 1.0f : 0.85f;
            Add(inst, g.At(beat), hold * 0.25 * g.beat * 0.92, c.bass + offset, velocity * accent, 0.0f, bright);
        }
    }
}

void Composer::Drums(Inst inst, const Grid& g, double fromBeat, double toBeat, const char* pattern, float velocity,
                     float pitch, float bright, float pan, float aux)
{
    // Steps count from fromBeat. X, x and o play at 1, 0.75 and 0.45; every other character is a
    // rest. Each hit lasts 0.05.
    const int steps = static_cast<int>(std::string(pattern).size());
    int s = 0;
    for (double beat = fromBeat; beat < toBeat - 1e-9; beat += 0.25, ++s) {
        float v;
        switch (pattern[s % steps]) {
        case 'X': v = 1.0f; break;
        case 'x': v = 0.75f; break;
        case 'o': v = 0.45f; break;
        default: continue;
        }
        // A slight, repeatable variation keeps long runs of hats from sounding mechanical.
        const float wobble = 1.0f - 0.12f * static_cast<float>((s * 7919 + static_cast<int>(beat * 13)) % 5) / 4.0f;
        Add(inst, g.At(beat), 0.05, pitch, velocity * v * wobble, pan, bright, aux);
    }
}

void Composer::Arp(Inst inst, const Grid& g, const Progression& p, double fromBeat, double toBeat, double step,
                   const char* order, float velocity, float bright, float transpose, double gate, float panWidth)
{
    // Digit d picks tone d mod m of the chord sounding at that step, raised an octave for every m.
    // With three tones, '4' gives tones[1] + 12. Steps with no chord, or non-digits, are skipped.
    const int n = static_cast<int>(std::string(order).size());
    int s = 0;
    for (double beat = fromBeat; beat < toBeat - 1e-9; beat += step, ++s) {
        const char ch = order[s % n];
        if (ch < '0' || ch > '9') continue;
        const synth::Chord* c = ChordAt(p, beat);
        if (!c || c->tones.empty()) continue;
        const int idx = ch - '0';
        const int m = static_cast<int>(c->tones.size());
        const float pitch = c->tones[idx % m] + 12.0f * static_cast<float>(idx / m) + transpose;
        // The pan alternates sides each step. Its width cycles 0.5, 0.75, 1 of panWidth every two
        // steps.
        const float pan = panWidth * ((s % 2) ? 1.0f : -1.0f) * (0.5f + 0.5f * static_cast<float>((s / 2) % 3) / 2.0f);
        const float accent = (s % 4 == 0) ? 1.0f : 0.8f;
        Add(inst, g.At(beat), step * g.beat * gate, pitch, velocity * accent, pan, bright);
    }
}

void Composer::Melody(Inst inst, const Grid& g, double fromBeat, const char* text, float velocity, float bright,
                      float transpose, double gate, float pan)
{
    // Tokens are notes/beats; '|' is only a separator, "r" is a rest, and '+' joins notes that
    // start together. For example, "C4+E4/1 r/0.5 G4/0.5" plays C4 and E4 at fromBeat and G4 1.5
    // beats later. A token without '/' throws.
    std::string bars = text;
    for (char& ch : bars)
        if (ch == '|') ch = ' ';
    std::istringstream in(bars);
    std::string tok;
    double beat = fromBeat;
    while (in >> tok) {
        const size_t slash = tok.find('/');
        if (slash == std::string::npos) throw std::invalid_argument("melody note without a duration: " + tok);
        const double dur = std::atof(tok.c_str() + slash + 1);
        const std::string notes = tok.substr(0, slash);
        if (notes != "r") {
            size_t from = 0;
            while (from <= notes.size()) {
                size_t plus = notes.find('+', from);
                if (plus == std::string::npos) plus = notes.size();
                const std::string name = notes.substr(from, plus - from);
                Add(inst, g.At(beat), dur * g.beat * gate, Pitch(name.c_str()) + transpose, velocity, pan, bright);
                from = plus + 1;
            }
        }
        beat += dur;
    }
}

void Composer::SwellTo(Inst inst, double peak, double length, float velocity, float pitch, float bright)
{
    // Starts length before peak, so the swell ends exactly at peak.
    Add(inst, peak - length, length, pitch, velocity, 0.0f, bright);
}

void Composer::Hit(double time, float velocity, bool crash)
{
    // Impact and kick always sound together at pitch 36; the crash is added only on request, at
    // 0.8 of the velocity.
    Add(Inst::Impact, time, 0.1, 36.0f, velocity, 0.0f, 0.4f);
    Add(Inst::Kick, time, 0.1, 36.0f, velocity, 0.0f, 0.8f, 0.3f);
    if (crash) Add(Inst::Crash, time, 0.1, 60.0f, velocity * 0.8f, 0.15f, 0.5f);
}

// Records an echo setting in the score, starting at time.
void Composer::Echo(double time, double seconds, float feedback) { score_.echo.push_back({time, seconds, feedback}); }

} // namespace synth

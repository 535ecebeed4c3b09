// The soundtrack, section by section. Each section has its own tempo grid stretched so its
// downbeats fall exactly on the picture's cuts and hand-overs; one-off events (hits, swells,
// flashes) are placed at their absolute show times.
//
//   0 -   9   opening: drone in D, the grain swell, the logo
//   9 -  34   crystal board, 96 BPM: a chord and a soft boom on every camera jump (each 5 s)
//  34 -  66   fly-over, 109 BPM in half time: the main theme in D minor, swells at 39, 51.6, 64.8
//  66 -  80   garden: D major, one pluck per rising moon
//  80 - 107.37 garden groove building on the cue starts, hit 96.07, stabs 104.94/105.01, hit 107.37
// 107.37-146.54 garden theme, half time from 134.8
// 146.54-186.47 the swinging glass row: echoing arpeggios, warm lift at 173, fly-away riser
// 186.47-226.69 blob: hypnotic sixteenths in D minor, a swell on every zoom cycle
// 226.69-267.44 glass box: driving four-on-the-floor, cuts at 241.96 and 254.33
// 267.44-281.74 the flash sequence: one chord stab on every flash
// 282.17-347   finale in D major with the credits, last chord at 337.5, silent from ~346
#include "music/score.h"

#include "music/composer.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// 0 - 9 s: a low drone fading in, a breath of noise swelling to the grain peak at 5.8 s.
void Opening(Composer& c)
{
    c.Add(Inst::Bell, 0.0, 3.0, Pitch("D5"), 0.55f, -0.2f, 0.3f);
    c.Add(Inst::Bell, 0.0, 3.0, Pitch("A4"), 0.35f, 0.3f, 0.2f);
    c.Add(Inst::Impact, 0.0, 0.1, 36.0f, 0.35f, 0.0f, 0.1f, 0.4f);
    c.Add(Inst::Sub, 0.0, 8.8, Pitch("D2"), 0.7f, 0.0f, 0.5f, 3.0f);
    c.Chord(Inst::Pad, 0.2, 8.6, {Pitch("D3"), Pitch("A3"), Pitch("D4")}, 0.5f, 0.1f, 0.6f, 4.0f);
    c.Add(Inst::Air, 2.0, 6.5, Pitch("A4"), 0.35f, -0.3f, 0.3f, 2.0f);
    c.Add(Inst::Air, 3.4, 5.2, Pitch("E5"), 0.3f, 0.3f, 0.4f, 2.0f);
    c.Add(Inst::Whoosh, 1.8, 8.0, 60.0f, 0.35f, 0.0f, 0.5f); // peaks at 5.8 with the grain
    c.Add(Inst::Chime, 5.8, 1.0, Pitch("A6"), 0.45f, 0.4f, 0.5f);
    c.Add(Inst::Chime, 5.8, 1.0, Pitch("D6"), 0.4f, -0.4f, 0.5f);
    c.Add(Inst::Bell, 5.8, 2.0, Pitch("F5"), 0.3f, 0.0f, 0.3f);
    c.SwellTo(Inst::Reverse, 9.0, 2.5, 0.5f);
    c.SwellTo(Inst::Riser, 9.0, 3.0, 0.35f, 48.0f, 0.3f);
}

// 9 - 34 s: the crystal board, one chord per camera jump (8 beats at 96 BPM = 5 s).
void CrystalBoard(Composer& c)
{
    const Grid g{9.0, 0.625};
    const Progression p = {
        ChordOf(0, 8, "D2", "D3 A3 C4 E4 F4"),
        ChordOf(8, 8, "Bb1", "Bb2 F3 A3 D4 E4"),
        ChordOf(16, 8, "G1", "G3 Bb3 D4 F4 A4"),
        ChordOf(24, 8, "F1", "A3 C4 E4 F4 G4"),
        ChordOf(32, 4, "Bb1", "Bb3 D4 F4 A4 C5"),
        ChordOf(36, 4, "A1", "A3 D4 E4 G4"),
    };
    c.Pads(Inst::Pad, g, p, 0.55f, 0.25f);
    c.Drones(Inst::Sub, g, p, 0.6f, 12.0f);
    c.Pads(Inst::Strings, {g.start + 16 * g.beat, g.beat}, {ChordOf(0, 8, "G1", "D4 F4 A4"), ChordOf(8, 8, "F1", "C4 E4 G4"),
           ChordOf(16, 4, "Bb1", "D4 F4 A4"), ChordOf(20, 4, "A1", "C#4 E4 A4")}, 0.35f, 0.2f, 0.0f, 1.5f);
    // The camera jumps: a soft boom and a crystal chime on each.
    const float chimes[6] = {Pitch("A6"), Pitch("F6"), Pitch("D6"), Pitch("E6"), Pitch("C6"), Pitch("A6")};
    for (int k = 0; k < 5; ++k) {
        const double t = g.At(8.0 * k);
        c.Add(Inst::Impact, t, 0.1, 36.0f, k == 0 ? 0.75f : 0.45f, 0.0f, 0.15f, 0.2f);
        c.Add(Inst::Chime, t, 1.5, chimes[k], 0.5f, k % 2 ? 0.5f : -0.5f, 0.6f);
        c.Add(Inst::Chime, t + 0.01, 1.5, chimes[k] - 5.0f, 0.35f, k % 2 ? -0.3f : 0.3f, 0.6f);
    }
    c.Add(Inst::Crash, g.At(0), 0.1, 60.0f, 0.3f, 0.0f, 0.5f);
    c.SwellTo(Inst::Reverse, g.At(16), 1.6, 0.3f);
    c.SwellTo(Inst::Reverse, g.At(32), 1.6, 0.35f);
    c.SwellTo(Inst::Reverse, 34.0, 2.2, 0.5f);
    // Bell arpeggio: quarters on the first chord, eighths from the second jump on.
    c.Arp(Inst::Bell, g, p, 0, 8, 1.0, "0243", 0.4f, 0.25f, 12.0f, 1.5);
    c.Arp(Inst::Bell, g, p, 8, 40, 0.5, "02413524", 0.36f, 0.3f, 12.0f, 1.6);
    c.Arp(Inst::Pluck, g, p, 24, 40, 0.25, "0.2.4.3.1.3.2.4.", 0.22f, 0.2f, 24.0f, 0.6, 0.7f);
    // A slow tune on the breathy voice from the third jump.
    c.Melody(Inst::Air, g, 16, "Bb4/3 A4/1 D5/4 | C5/3 E5/1 G5/2 E5/2 | F5/4 E5/2 C#5/2", 0.45f, 0.4f, 0.0f, 1.0);
    // A heartbeat and a shaker once the board is alive.
    c.Drums(Inst::Kick, g, 24, 40, "x.....o.........", 0.5f, 36.0f, 0.2f);
    c.Drums(Inst::Shaker, g, 24, 40, "..o...o...o...oo", 0.4f);
    c.Drums(Inst::Tom, g, 38, 40, "..x.x.xx", 0.45f, Pitch("D3"));
}

// 34 - 66 s: the fly-over, 56 beats of 0.55 s up to the third swell at 64.8 (beats 32 and 56
// are the swells at 51.6 and 64.8), the main theme on the lead.
void FlyOver(Composer& c)
{
    const Grid g{34.0, 0.55};
    const Progression p = {
        ChordOf(0, 8, "D2", "D3 A3 E4 F4"),
        ChordOf(8, 8, "Bb1", "Bb2 F3 A3 D4"),
        ChordOf(16, 8, "F2", "F3 C4 E4 A4"),
        ChordOf(24, 8, "E2", "E3 G3 C4 D4"),
        ChordOf(32, 8, "D2", "D3 A3 C4 E4 F4"),
        ChordOf(40, 8, "G1", "Bb3 D4 F4 A4"),
        ChordOf(48, 4, "Bb1", "Bb3 D4 F4 A4 C5"),
        ChordOf(52, 4, "A1", "A3 D4 E4 G4"),
        ChordOf(56, 2, "A1", "A3 C#4 E4 A4"),
    };
    c.Pads(Inst::Pad, g, p, 0.6f, 0.35f);
    c.Pads(Inst::Strings, g, p, 0.4f, 0.3f, 12.0f, 0.8f);
    c.Drones(Inst::Sub, g, p, 0.55f, 12.0f);
    c.BassLine(Inst::Bass, g, p, "R-----O-R---F-O-", 0.55f, 0.25f, 0, 56);
    c.Hit(34.0, 0.7f);
    c.Add(Inst::Chime, 34.0, 1.5, Pitch("D6"), 0.5f, -0.3f, 0.6f);
    c.Add(Inst::Chime, 34.0, 1.5, Pitch("A6"), 0.45f, 0.3f, 0.6f);
    // Drums in half time: kick on one, clap on three.
    c.Drums(Inst::Kick, g, 0, 56, "X.......x..o....", 0.7f, 36.0f, 0.4f);
    c.Drums(Inst::Clap, g, 8, 56, "........x.......", 0.5f);
    c.Drums(Inst::Shaker, g, 0, 56, "o.x.o.x.o.x.o.xo", 0.45f);
    c.Drums(Inst::HatClosed, g, 32, 56, "..x...x...x...x.", 0.4f);
    c.Drums(Inst::Tom, g, 30, 32, "x.x.xxx.", 0.5f, Pitch("A2"));
    c.Arp(Inst::Pluck, g, p, 0, 58, 0.5, "0123210313243120", 0.3f, 0.35f, 12.0f, 0.8);
    // The swells: 39.0 (zoom echo), 51.6 and 64.8.
    c.SwellTo(Inst::Reverse, 39.0, 2.0, 0.45f);
    c.Add(Inst::Bell, 39.0, 2.0, Pitch("F5"), 0.5f, 0.2f, 0.5f);
    c.Add(Inst::Bell, 39.0, 2.0, Pitch("D6"), 0.4f, -0.2f, 0.5f);
    c.SwellTo(Inst::Reverse, 51.6, 2.6, 0.55f);
    c.SwellTo(Inst::Riser, 51.6, 4.0, 0.3f, 50.0f, 0.4f);
    c.Hit(51.6, 0.75f);
    c.SwellTo(Inst::Reverse, 64.8, 2.2, 0.55f);
    c.Hit(64.8, 0.6f);
    // One spiral title line per second (49..52): a rising bell each.
    for (int k = 0; k < 4; ++k) c.Add(Inst::Bell, 49.0 + k, 1.5, Pitch("A5") + (k == 3 ? 5.0f : 2.0f * k), 0.35f, -0.4f + 0.25f * k, 0.4f);
    // The flash along the title letters 65.3 - 65.7: a quick upward run of chimes.
    const char* run[8] = {"A5", "C#6", "E6", "G6", "A6", "C#7", "E7", "A7"};
    for (int k = 0; k < 8; ++k) c.Add(Inst::Chime, 65.3 + 0.05 * k, 0.8, Pitch(run[k]), 0.3f + 0.03f * k, -0.6f + 0.17f * k, 0.7f);
    // The theme, from the third chord (beat 16 = 42.8).
    c.Melody(Inst::Lead, g, 16,
             "A4/1.5 D5/0.5 E5/1 F5/1 | E5/1.5 D5/0.5 C5/2 | G4/1.5 C5/0.5 D5/1 E5/1 | D5/3 r/1 |"
             "F5/1.5 E5/0.5 D5/1 A5/1 | A5/3 r/1 | Bb5/1.5 A5/0.5 G5/1 F5/1 | D5/3 r/1 |"
             "F5/1.5 E5/0.5 D5/1 C5/1 | D5/2 E5/2 | C#5/2",
             0.6f, 0.35f);
    c.Melody(Inst::Air, g, 32, "A4/8 | Bb4/8 | D5/8 | C#5/2", 0.35f, 0.3f, 0.0f, 1.0);
}

// 66 - 80 s: the garden opens in D major; one pluck for every moon that appears.
void GardenOpening(Composer& c)
{
    c.Hit(66.0, 0.75f);
    c.Add(Inst::Sub, 66.0, 7.2, Pitch("D2"), 0.6f, 0.0f, 0.5f, 0.4f);
    c.Chord(Inst::Pad, 66.0, 7.2, {Pitch("D3"), Pitch("A3"), Pitch("E4"), Pitch("F#4"), Pitch("C#5")}, 0.6f, 0.35f, 0.6f, 0.6f);
    c.Chord(Inst::Bell, 66.0, 3.0, {Pitch("D5"), Pitch("F#5"), Pitch("A5")}, 0.55f, 0.4f);
    c.Add(Inst::Sub, 73.2, 3.4, Pitch("G2"), 0.6f);
    c.Chord(Inst::Pad, 73.2, 3.4, {Pitch("G2"), Pitch("B3"), Pitch("D4"), Pitch("F#4"), Pitch("A4")}, 0.55f, 0.35f);
    c.Add(Inst::Sub, 76.6, 3.5, Pitch("A2"), 0.6f);
    c.Chord(Inst::Pad, 76.6, 3.5, {Pitch("A2"), Pitch("E4"), Pitch("F#4"), Pitch("B4"), Pitch("D5")}, 0.55f, 0.4f);
    // Fifteen moons, 66.3 .. 73.5.
    const char* moons[15] = {"D5", "E5", "F#5", "A5", "B5", "A5", "F#5", "E5", "F#5", "A5", "B5", "D6", "E6", "D6", "B5"};
    for (int k = 0; k < 15; ++k)
        c.Add(Inst::Pluck, 66.3 + k * (7.2 / 14.0), 0.4, Pitch(moons[k]), 0.45f, k % 2 ? 0.45f : -0.45f, 0.35f);
    // The particle cloud forming (67 - 69.1): a sparkle of chimes.
    const char* sparkle[10] = {"F#6", "A6", "D7", "C#7", "A6", "E7", "F#7", "D7", "B6", "A7"};
    for (int k = 0; k < 10; ++k) c.Add(Inst::Chime, 67.0 + 0.21 * k, 0.4, Pitch(sparkle[k]), 0.18f, 0.7f * ((k % 3) - 1), 0.5f);
    // The fish backdrop (69.1 - 79.4): a choir breath.
    c.Add(Inst::Air, 69.1, 9.0, Pitch("F#4"), 0.4f, -0.3f, 0.4f, 3.0f);
    c.Add(Inst::Air, 69.6, 8.5, Pitch("A4"), 0.35f, 0.3f, 0.4f, 3.0f);
    c.Add(Inst::Air, 73.2, 5.5, Pitch("D5"), 0.3f, 0.0f, 0.5f, 2.0f);
    c.SwellTo(Inst::Reverse, 80.0, 1.8, 0.4f);
}

// 80 - 98 s: the groove builds on the cue starts (beats 0, 8, 20 of 93.4 BPM), hit 1 at 96.07.
void GardenGroove(Composer& c)
{
    const Grid g{80.0, 0.6425};
    const Progression p = {
        ChordOf(0, 8, "B1", "D4 F#4 A4 C#5"),
        ChordOf(8, 12, "G1", "B3 D4 F#4 A4"),
        ChordOf(20, 5, "E2", "G3 D4 F#4 B4"),
        ChordOf(25, 3, "A1", "A3 D4 E4 A4"),
    };
    c.Pads(Inst::Pad, g, p, 0.6f, 0.35f);
    c.Drones(Inst::Sub, g, p, 0.5f, 12.0f);
    c.BassLine(Inst::Bass, g, p, "R-----R-..O-R---", 0.55f, 0.3f, 0, 25);
    c.Add(Inst::Kick, 80.0, 0.1, 36.0f, 0.85f, 0.0f, 0.5f);
    c.Add(Inst::Bell, 80.0, 2.0, Pitch("F#5"), 0.45f, 0.2f, 0.4f);
    c.Drums(Inst::Kick, g, 0, 25, "x.........x.....", 0.75f, 36.0f, 0.3f);
    c.Drums(Inst::Clap, g, 0, 25, "........x.......", 0.45f);
    c.Drums(Inst::Shaker, g, 8, 25, "o.x.o.x.o.x.o.xx", 0.45f);
    c.Drums(Inst::HatClosed, g, 20, 25, "..x...x...x...x.", 0.45f);
    c.Add(Inst::Crash, g.At(8), 0.1, 60.0f, 0.35f, -0.2f, 0.4f);
    c.Add(Inst::Chime, g.At(8), 1.0, Pitch("B6"), 0.4f, 0.4f, 0.5f);
    c.Add(Inst::Crash, g.At(20), 0.1, 60.0f, 0.4f, 0.2f, 0.4f);
    c.Add(Inst::Chime, g.At(20), 1.0, Pitch("D7"), 0.4f, -0.4f, 0.5f);
    c.Arp(Inst::Pluck, g, p, 0, 25, 0.5, "0123", 0.35f, 0.3f, 12.0f, 0.8);
    c.Arp(Inst::Bell, g, p, 8, 25, 1.0, "3.2.1.0.", 0.3f, 0.25f, 12.0f, 1.5);
    c.Melody(Inst::Air, g, 8, "F#4/6 A4/2 | B4/4 | A4/5", 0.35f, 0.4f, 0.0f, 1.0);
    // Hit 1: camera roll and grain flash.
    c.SwellTo(Inst::Reverse, 96.07, 1.9, 0.5f);
    c.Hit(96.07, 0.9f);
    c.Chord(Inst::Stab, 96.07, 0.6, {Pitch("A3"), Pitch("E4"), Pitch("A4"), Pitch("C#5")}, 0.5f, 0.5f);
    c.Chord(Inst::Bell, 96.07, 2.0, {Pitch("A5"), Pitch("C#6"), Pitch("E6")}, 0.5f, 0.5f);
}

// 98 - 107.37 s: the held break; two short stabs at 104.94 and 105.01; hit 2 at 107.37.
void GardenBreak(Composer& c)
{
    c.Chord(Inst::Pad, 98.0, 3.7, {Pitch("G2"), Pitch("B3"), Pitch("C#4"), Pitch("F#4"), Pitch("A4")}, 0.6f, 0.45f, 0.6f, 0.8f);
    c.Add(Inst::Sub, 98.0, 3.7, Pitch("G2"), 0.6f);
    c.Chord(Inst::Strings, 98.0, 6.9, {Pitch("D5"), Pitch("F#5"), Pitch("A5")}, 0.35f, 0.4f, 0.6f, 2.0f);
    c.Chord(Inst::Pad, 101.7, 3.2, {Pitch("E2"), Pitch("G3"), Pitch("D4"), Pitch("F#4"), Pitch("B4")}, 0.55f, 0.35f, 0.6f, 0.8f);
    c.Add(Inst::Sub, 101.7, 3.2, Pitch("E2"), 0.6f);
    c.Add(Inst::Whoosh, 102.7, 2.2, 60.0f, 0.4f, 0.0f, 0.5f); // the slow-down
    c.Add(Inst::Air, 98.5, 5.5, Pitch("B4"), 0.3f, 0.0f, 0.5f, 2.0f);
    // The stabs: 70 ms apart, the second the longer.
    c.Add(Inst::Snare, 104.94, 0.05, 60.0f, 0.6f, -0.2f, 0.6f);
    c.Add(Inst::Tom, 104.94, 0.05, Pitch("A2"), 0.6f, -0.2f, 0.5f);
    c.Chord(Inst::Stab, 104.94, 0.05, {Pitch("A3"), Pitch("E4"), Pitch("A4")}, 0.45f, 0.4f);
    c.Add(Inst::Tom, 105.01, 0.05, Pitch("D3"), 0.75f, 0.2f, 0.5f);
    c.Add(Inst::Kick, 105.01, 0.05, 36.0f, 0.7f, 0.0f, 0.6f);
    c.Chord(Inst::Stab, 105.01, 0.12, {Pitch("G3"), Pitch("D4"), Pitch("A4"), Pitch("B4")}, 0.6f, 0.5f);
    c.Chord(Inst::Pad, 105.01, 2.2, {Pitch("A2"), Pitch("E3"), Pitch("G3"), Pitch("D4"), Pitch("A4")}, 0.55f, 0.5f, 0.6f, 0.3f);
    c.Add(Inst::Sub, 105.01, 2.3, Pitch("A2"), 0.55f);
    c.SwellTo(Inst::Riser, 107.37, 2.3, 0.45f, 45.0f, 0.6f);
    c.SwellTo(Inst::Reverse, 107.37, 1.6, 0.45f);
}

// 107.37 - 146.54 s: the garden theme (60 beats), half time from beat 42 (134.8).
void GardenTheme(Composer& c)
{
    const Grid g = Grid::Spanning(107.37, 146.54, 60);
    const Progression p = {
        ChordOf(0, 8, "D2", "D3 A3 E4 F#4 C#5"),
        ChordOf(8, 8, "B1", "D4 F#4 A4 C#5"),
        ChordOf(16, 8, "G1", "B3 D4 F#4 A4"),
        ChordOf(24, 4, "E2", "G3 D4 F#4 B4"),
        ChordOf(28, 4, "A1", "A3 C#4 E4 A4"),
        ChordOf(32, 4, "F#1", "A3 D4 E4 A4"),
        ChordOf(36, 4, "G1", "B3 D4 F#4 A4"),
        ChordOf(40, 8, "B1", "A3 D4 E4 F#4"),
        ChordOf(48, 8, "G1", "B3 C#4 F#4 A4"),
        ChordOf(56, 4, "A1", "G3 D4 E4 A4"),
    };
    c.Hit(107.37, 0.95f);
    c.Chord(Inst::Bell, 107.37, 2.0, {Pitch("D5"), Pitch("A5"), Pitch("F#6")}, 0.5f, 0.5f);
    c.Pads(Inst::Pad, g, p, 0.6f, 0.4f);
    c.Pads(Inst::Strings, g, p, 0.3f, 0.35f, 12.0f, 1.0f);
    c.Drones(Inst::Sub, g, p, 0.45f, 12.0f);
    c.BassLine(Inst::Bass, g, p, "R--.R-O-..R-f-R-", 0.55f, 0.35f, 0, 42);
    c.BassLine(Inst::Bass, g, p, "R-------------F-", 0.55f, 0.2f, 42, 60);
    c.Drums(Inst::Kick, g, 0, 42, "X.....x...x.....", 0.8f, 36.0f, 0.4f);
    c.Drums(Inst::Clap, g, 0, 42, "....x.......x...", 0.5f);
    c.Drums(Inst::HatClosed, g, 0, 42, "..x...x...x...xo", 0.45f);
    c.Drums(Inst::Shaker, g, 8, 42, "ox.xox.xox.xox.x", 0.35f);
    c.Drums(Inst::HatOpen, g, 16, 40, "..............x.", 0.3f);
    // Half time: kick on one, snare on three; hats come back at beat 52.
    c.Drums(Inst::Kick, g, 42, 60, "X.......o.......", 0.75f, 36.0f, 0.3f);
    c.Drums(Inst::Snare, g, 42, 60, "........x.......", 0.45f, 60.0f, 0.3f);
    c.Drums(Inst::HatClosed, g, 52, 58, "..o...o...o...o.", 0.4f);
    c.Drums(Inst::Tom, g, 58, 60, "x.x.x.xx", 0.55f, Pitch("A2"));
    c.Arp(Inst::Pluck, g, p, 0, 42, 0.5, "0213243142312031", 0.32f, 0.35f, 12.0f, 0.8);
    c.Arp(Inst::Pluck, g, p, 42, 60, 1.0, "0.2.4.3.", 0.3f, 0.3f, 12.0f, 1.5);
    // The cloud explodes at 113.1.
    c.Add(Inst::Whoosh, 112.3, 2.0, 60.0f, 0.5f, 0.0f, 0.6f);
    c.Add(Inst::Crash, 113.1, 0.1, 60.0f, 0.5f, 0.3f, 0.5f);
    c.Add(Inst::Chime, 113.1, 1.2, Pitch("F#7"), 0.35f, -0.3f, 0.6f);
    // The theme on the lead, beats 16 - 42.
    c.Melody(Inst::Lead, g, 16,
             "B4/1.5 D5/0.5 E5/1 F#5/1 | E5/1.5 D5/0.5 B4/2 | G4/1.5 B4/0.5 D5/1 E5/1 | C#5/3 r/1 |"
             "F#5/1.5 E5/0.5 D5/1 A5/1 | A5/2 G5/1 F#5/1 | F#5/2",
             0.6f, 0.4f);
    // Letters popping in per line.
    const double pops[5] = {130.6, 131.7, 133.7, 134.8, 135.9};
    const char* popNotes[5] = {"A6", "B6", "D7", "F#6", "E7"};
    for (int k = 0; k < 5; ++k) c.Add(Inst::Chime, pops[k], 0.6, Pitch(popNotes[k]), 0.4f, -0.5f + 0.25f * k, 0.6f);
    // The zoom echo at 134.4 opens the half-time.
    c.SwellTo(Inst::Reverse, 134.4, 2.0, 0.5f);
    c.Add(Inst::Crash, 134.4, 0.1, 60.0f, 0.55f, 0.0f, 0.5f);
    c.Add(Inst::Impact, 134.4, 0.1, 36.0f, 0.5f, 0.0f, 0.3f);
    c.Melody(Inst::Air, g, 42, "F#5/6 E5/2 | D5/8 | E5/4", 0.35f, 0.4f, 0.0f, 1.0);
    c.SwellTo(Inst::Reverse, 146.54, 2.0, 0.5f);
}

// 146.54 - 186.47 s: the dolly through the swinging glass row (60 beats): echoing plucks,
// stems growing from 160.6, the warm lift at 173, swell 178.3, fly-away to 186.47.
void GlassRow(Composer& c)
{
    const Grid g = Grid::Spanning(146.54, 186.47, 60);
    const Progression p = {
        ChordOf(0, 8, "G1", "B3 D4 F#4 A4"),
        ChordOf(8, 8, "F#1", "A3 D4 F#4 C#5"),
        ChordOf(16, 8, "E2", "G3 B3 D4 F#4"),
        ChordOf(24, 8, "B1", "A3 D4 F#4 B4"),
        ChordOf(32, 8, "C2", "E3 B3 D4 G4"),
        ChordOf(40, 8, "Bb1", "D4 F4 A4 C5"),
        ChordOf(48, 8, "F1", "A3 C4 E4 G4"),
        ChordOf(56, 4, "A1", "A3 D4 E4 G4"),
    };
    c.Echo(146.54, 0.75 * g.beat, 0.45f);
    c.Hit(146.54, 0.85f);
    c.Pads(Inst::Pad, g, p, 0.55f, 0.4f);
    c.Drones(Inst::Sub, g, p, 0.45f, 12.0f);
    c.BassLine(Inst::Bass, g, p, "R-..R-..O-..R-R-", 0.5f, 0.3f, 0, 56);
    c.Drums(Inst::Kick, g, 0, 54, "X.......x.x.....", 0.75f, 36.0f, 0.4f);
    c.Drums(Inst::Clap, g, 4, 54, "....x.......x...", 0.45f);
    c.Drums(Inst::HatClosed, g, 0, 54, "o.x.o.x.o.x.o.xo", 0.4f);
    c.Drums(Inst::Shaker, g, 20, 54, ".x.x.x.x.x.x.x.x", 0.3f);
    c.Arp(Inst::Pluck, g, p, 0, 56, 0.25, "0123213012321302", 0.26f, 0.4f, 12.0f, 0.7, 0.6f);
    // Hanging strands from 148.6: a high string line.
    c.Pads(Inst::Strings, g, {ChordOf(3, 13, "G1", "F#5 A5"), ChordOf(16, 8, "E2", "F#5 B5"), ChordOf(24, 8, "B1", "F#5 A5")},
           0.3f, 0.4f, 0.0f, 2.5f);
    // Zoom echo at 156.4.
    c.SwellTo(Inst::Reverse, 156.4, 2.0, 0.5f);
    c.Add(Inst::Crash, 156.4, 0.1, 60.0f, 0.5f, -0.2f, 0.5f);
    c.Add(Inst::Impact, 156.4, 0.1, 36.0f, 0.45f, 0.0f, 0.3f);
    // Thirteen stems grow from 160.6: a rising bell line, one note per stem.
    const char* stems[13] = {"D5", "E5", "F#5", "A5", "B5", "D6", "E6", "F#6", "A6", "B6", "D7", "E7", "F#7"};
    for (int k = 0; k < 13; ++k) c.Add(Inst::Bell, 160.6 + 0.65 * k, 1.2, Pitch(stems[k]), 0.32f, -0.6f + 0.1f * k, 0.4f);
    c.Melody(Inst::Lead, g, 24, "F#5/3 E5/1 D5/2 B4/2 | E5/3 D5/1 B4/2 G4/2", 0.5f, 0.35f);
    // The warm sky: lift to B-flat.
    c.Chord(Inst::Strings, g.At(40), 8 * g.beat, {Pitch("F4"), Pitch("A4"), Pitch("D5"), Pitch("F5")}, 0.45f, 0.5f, 0.6f, 0.6f);
    c.Melody(Inst::Lead, g, 40, "F5/3 G5/1 A5/2 C6/2 | A5/3 G5/1 E5/4", 0.55f, 0.4f);
    c.Add(Inst::Chime, g.At(40), 1.0, Pitch("D7"), 0.4f, 0.4f, 0.5f);
    // Swell at 178.3.
    c.SwellTo(Inst::Reverse, 178.3, 2.2, 0.55f);
    c.Hit(178.3, 0.7f);
    // Fly-away: drums drop, snare roll and riser into the blob part.
    c.Drums(Inst::Snare, g, 54, 56, "o.o.o.o.", 0.35f);
    c.Drums(Inst::Snare, g, 56, 60, "oooooooxxxxxXXXX", 0.45f);
    c.Drums(Inst::Kick, g, 56, 60, "x...x...x...x...", 0.7f, 36.0f, 0.4f);
    c.SwellTo(Inst::Riser, 186.47, 3.6, 0.5f, 45.0f, 0.7f);
    c.SwellTo(Inst::Reverse, 186.47, 2.0, 0.45f);
}

// 186.47 - 226.69 s: the blob part, 64 beats of hypnotic sixteenths; a swell on each zoom cycle.
void Blob(Composer& c)
{
    const Grid g = Grid::Spanning(186.47, 226.69, 64);
    const Progression p = {
        ChordOf(0, 8, "D2", "D4 F4 A4 C5 E5"),
        ChordOf(8, 10, "Bb1", "D4 F4 A4 C5 E5"),
        ChordOf(18, 9, "G1", "D4 F4 G4 Bb4 D5"),
        ChordOf(27, 9, "A1", "C#4 E4 G4 A4 E5"),
        ChordOf(36, 8, "D2", "D4 F4 A4 C5 E5"),
        ChordOf(44, 8, "F1", "C4 E4 F4 A4 C5"),
        ChordOf(52, 4, "G1", "D4 F4 G4 Bb4 D5"),
        ChordOf(56, 8, "A1", "C#4 E4 G4 A4 E5"),
    };
    c.Echo(186.47, 0.75 * g.beat, 0.4f);
    c.Hit(186.47, 0.85f);
    c.Pads(Inst::Pad, g, p, 0.5f, 0.3f, -12.0f);
    c.Drones(Inst::Sub, g, p, 0.55f, 12.0f);
    c.BassLine(Inst::Bass, g, p, "R.RORRO.R.RORROR", 0.5f, 0.3f, 0, 64);
    // The ostinato: its brightness follows the picture (panels brighten 211.6 - 217.6).
    c.Arp(Inst::Pluck, g, p, 0, 64, 0.25, "0241302413024130", 0.24f, 0.25f, 0.0f, 0.6, 0.5f);
    c.Drums(Inst::Kick, g, 0, 60, "X...x...x...x...", 0.75f, 36.0f, 0.4f);
    c.Drums(Inst::HatOpen, g, 4, 60, "..x...x...x...x.", 0.3f);
    c.Drums(Inst::HatClosed, g, 8, 60, "o.o.o.o.o.o.o.oo", 0.35f);
    c.Drums(Inst::Clap, g, 16, 60, "....x.......x...", 0.4f);
    c.Drums(Inst::Shaker, g, 36, 56, "xoxoxoxoxoxoxoxo", 0.3f);
    // The three zoom cycles.
    const double cycles[3] = {191.92, 197.75, 203.44};
    const char* cycleNotes[3] = {"A5", "D6", "E6"};
    for (int k = 0; k < 3; ++k) {
        c.SwellTo(Inst::Reverse, cycles[k], 1.8, 0.45f);
        c.Add(Inst::Impact, cycles[k], 0.1, 36.0f, 0.55f, 0.0f, 0.3f);
        c.Add(Inst::Crash, cycles[k], 0.1, 60.0f, 0.35f, k % 2 ? 0.3f : -0.3f, 0.5f);
        c.Add(Inst::Bell, cycles[k], 2.5, Pitch(cycleNotes[k]), 0.45f, 0.0f, 0.5f);
    }
    // Twenty statues build up (206.3 - 207.4): a run of chimes.
    for (int k = 0; k < 20; ++k) {
        const float pitch = Pitch("D6") + static_cast<float>((k * 5) % 12) + (k >= 10 ? 12.0f : 0.0f);
        c.Add(Inst::Chime, 206.3 + k * (1.1 / 19.0), 0.3, pitch, 0.18f, -0.8f + 0.08f * k, 0.5f);
    }
    // Statues circling from 210.4: the air voice and strings.
    c.Melody(Inst::Air, g, 38, "A4/6 C5/6 | D5/6 | C#5/8", 0.35f, 0.4f, 0.0f, 1.0);
    c.Pads(Inst::Strings, g, {ChordOf(38, 6, "D2", "A4 D5 F5"), ChordOf(44, 8, "F1", "A4 C5 F5"),
           ChordOf(52, 4, "G1", "Bb4 D5 G5"), ChordOf(56, 8, "A1", "A4 C#5 E5")}, 0.3f, 0.4f, 0.0f, 2.0f);
    c.Melody(Inst::Lead, g, 44, "A5/1.5 G5/0.5 F5/1 E5/1 | F5/2 C5/2 | D5/3 E5/1 | C#5/4", 0.45f, 0.35f);
    // Panels fade, statues dissolve, the house vanishes; pick-up on the cue at 226.281.
    c.Add(Inst::Whoosh, 224.0, 1.8, 60.0f, 0.4f, 0.0f, 0.5f);
    c.SwellTo(Inst::Riser, 226.69, 2.6, 0.45f, 45.0f, 0.7f);
    c.Add(Inst::Snare, 226.281, 0.05, 60.0f, 0.75f, 0.0f, 0.6f);
    c.Add(Inst::Tom, 226.281, 0.05, Pitch("A2"), 0.7f, 0.0f, 0.5f);
}

// 226.69 - 267.442 s: the glass box. Three grids: to the cut at 241.96, to the cut at 254.33,
// to the first flash at 267.442.
void GlassBox(Composer& c)
{
    // 226.69 - 241.96: the box builds, then the field of view balloons (240.2 - 241.96).
    {
        const Grid g = Grid::Spanning(226.69, 241.96, 24);
        const Progression p = {
            ChordOf(0, 4, "D2", "D4 F4 A4 C5"), ChordOf(4, 4, "Bb1", "D4 F4 Bb4 C5"),
            ChordOf(8, 4, "F1", "C4 F4 A4 C5"), ChordOf(12, 4, "C2", "C4 E4 G4 D5"),
            ChordOf(16, 4, "D2", "D4 F4 A4 E5"), ChordOf(20, 4, "Bb1", "D4 F4 A4 C5"),
        };
        c.Echo(226.69, 0.75 * g.beat, 0.3f);
        c.Hit(226.69, 0.95f);
        c.Pads(Inst::Pad, g, p, 0.55f, 0.5f);
        c.Pads(Inst::Strings, g, p, 0.3f, 0.5f, 12.0f, 0.3f);
        c.BassLine(Inst::Bass, g, p, "R.O.R.OOR.O.R.OR", 0.6f, 0.5f, 0, 22);
        c.Drums(Inst::Kick, g, 0, 22, "X...x...x...x...", 0.85f, 36.0f, 0.5f);
        c.Drums(Inst::Clap, g, 4, 22, "....x.......x...", 0.55f);
        c.Drums(Inst::HatClosed, g, 2, 22, "o.x.o.x.o.x.o.xx", 0.45f);
        c.Drums(Inst::HatOpen, g, 8, 22, "..x...x...x...x.", 0.3f);
        c.Arp(Inst::Pluck, g, p, 0, 22, 0.25, "0123012301230123", 0.25f, 0.5f, 12.0f, 0.6);
        // The cue starts while the sky fades in.
        c.Chord(Inst::Stab, 227.281, 0.2, {Pitch("D4"), Pitch("F4"), Pitch("A4"), Pitch("D5")}, 0.7f, 0.7f);
        c.Add(Inst::Snare, 227.281, 0.05, 60.0f, 0.7f, 0.0f, 0.6f);
        c.Add(Inst::Tom, 227.281, 0.05, Pitch("D3"), 0.6f, 0.0f, 0.5f);
        c.Chord(Inst::Stab, 229.715, 0.2, {Pitch("F4"), Pitch("A4"), Pitch("C5"), Pitch("F5")}, 0.55f, 0.6f);
        c.Add(Inst::Crash, 229.715, 0.1, 60.0f, 0.4f, 0.3f, 0.5f);
        c.Melody(Inst::Lead, g, 8, "C5/1 F5/1 A5/1.5 G5/0.5 | E5/1 G5/1 D5/2 | F5/1.5 E5/0.5 D5/1 A4/1 | F5/2",
                 0.5f, 0.55f);
        c.SwellTo(Inst::Riser, 241.96, 1.8, 0.5f, 50.0f, 0.8f);
        c.SwellTo(Inst::Reverse, 241.96, 1.76, 0.5f);
        c.Add(Inst::Whoosh, 240.2, 1.6, 60.0f, 0.3f, 0.0f, 0.5f);
    }
    // 241.96 - 254.33: the view snaps back; the speed bump on cue 7 (246.86); swell to black.
    {
        const Grid g = Grid::Spanning(241.96, 254.33, 20);
        const Progression p = {
            ChordOf(0, 4, "D2", "D4 F4 A4 C5"), ChordOf(4, 4, "Bb1", "D4 F4 Bb4 C5"),
            ChordOf(8, 4, "G1", "D4 G4 Bb4 D5"), ChordOf(12, 4, "A1", "C#4 E4 A4 E5"),
            ChordOf(16, 4, "Bb1", "D4 F4 A4 C5"),
        };
        c.Echo(241.96, 0.75 * g.beat, 0.3f);
        c.Hit(241.96, 0.95f);
        c.Pads(Inst::Pad, g, p, 0.55f, 0.55f);
        c.BassLine(Inst::Bass, g, p, "R.O.R.OOR.O.R.OR", 0.6f, 0.55f, 0, 17.5);
        c.Drums(Inst::Kick, g, 0, 17.5, "X...x...x...x...", 0.85f, 36.0f, 0.5f);
        c.Drums(Inst::Clap, g, 0, 17.5, "....x.......x...", 0.55f);
        c.Drums(Inst::HatClosed, g, 0, 17.5, "xxXxxxXxxxXxxxXx", 0.4f);
        c.Drums(Inst::Shaker, g, 8, 15, "oxoxoxoxoxoxoxox", 0.35f); // the speed bump
        c.Arp(Inst::Pluck, g, p, 0, 17.5, 0.25, "0213021302130213", 0.25f, 0.55f, 12.0f, 0.6);
        c.Melody(Inst::Lead, g, 0, "A5/1.5 G5/0.5 F5/1 E5/1 | F5/1 D5/1 F5/1 A5/1 | Bb5/1.5 A5/0.5 G5/1 D5/1 | E5/2 C#5/2",
                 0.5f, 0.6f);
        c.Chord(Inst::Stab, 246.86, 0.2, {Pitch("D4"), Pitch("F4"), Pitch("Bb4"), Pitch("D5")}, 0.6f, 0.7f);
        c.Add(Inst::Crash, 246.86, 0.1, 60.0f, 0.45f, -0.3f, 0.5f);
        c.Add(Inst::Kick, 246.86, 0.05, 36.0f, 0.6f, 0.0f, 0.5f);
        c.SwellTo(Inst::Riser, 254.33, 1.9, 0.5f, 50.0f, 0.8f);
        c.SwellTo(Inst::Reverse, 254.33, 1.53, 0.5f);
    }
    // 254.33 - 267.442: the metaball tube, darker; the shards gather from 262.9.
    {
        const Grid g = Grid::Spanning(254.33, 267.442, 20);
        const Progression p = {
            ChordOf(0, 4, "D2", "D4 F4 A4"), ChordOf(4, 4, "Bb1", "D4 F4 Bb4"),
            ChordOf(8, 4, "G1", "D4 G4 Bb4"), ChordOf(12, 8, "A1", "C#4 E4 A4"),
        };
        c.Echo(254.33, 0.75 * g.beat, 0.35f);
        c.Hit(254.33, 0.95f);
        c.Pads(Inst::Pad, g, p, 0.55f, 0.3f);
        c.Pads(Inst::Strings, g, p, 0.3f, 0.3f, 12.0f, 1.0f);
        c.Drones(Inst::Sub, g, p, 0.5f, 12.0f);
        c.BassLine(Inst::Bass, g, p, "R..R..R.R..R.OR.", 0.6f, 0.4f, 0, 20);
        c.Drums(Inst::Kick, g, 0, 20, "X.....x...x.....", 0.8f, 36.0f, 0.4f);
        c.Drums(Inst::Snare, g, 0, 16, "........x.......", 0.5f);
        c.Drums(Inst::HatClosed, g, 0, 16, "x.xxx.xxx.xxx.xx", 0.35f);
        c.Drums(Inst::Tom, g, 6, 16, "...x.....x....x.", 0.45f, Pitch("D2"));
        c.Add(Inst::Whoosh, 255.1, 2.0, 60.0f, 0.4f, 0.0f, 0.4f); // the tube grows in
        c.Arp(Inst::Bell, g, p, 7, 20, 0.5, "0120", 0.3f, 0.4f, 12.0f, 0.9); // the extra field term at 259
        c.SwellTo(Inst::Reverse, 261.7, 1.6, 0.45f);
        c.Add(Inst::Crash, 261.7, 0.1, 60.0f, 0.45f, 0.3f, 0.5f);
        c.Melody(Inst::Air, g, 8, "D5/4 E5/4 C#5/8", 0.35f, 0.5f, 0.0f, 1.0);
        // The shards gather: a snare build into the flash sequence.
        c.Drums(Inst::Snare, g, 16, 18, "o.o.o.o.", 0.4f);
        c.Drums(Inst::Snare, g, 18, 20, "oooxxxXX", 0.5f);
        c.SwellTo(Inst::Riser, 267.442, 3.0, 0.45f, 45.0f, 0.8f);
    }
}

// 267.442 - 282.17 s: the flash sequence. No grid: each flash is a chord stab with a kick and a
// snare; the stabs' top notes make a tune. Pads and a tremolo keep the tension between them.
void Flashes(Composer& c)
{
    struct Flash {
        double time;
        const char* chord;
        const char* bass;
        float weight; // 0..1: phrase openings are heavier
    };
    const Flash kFlashes[] = {
        {267.442, "D4 F4 A4 D5", "D2", 1.0f},  {267.775, "D4 F4 A4 D5", "D2", 0.6f},
        {268.073, "C4 E4 G4 C5", "C2", 0.6f},  {268.5, "Bb3 D4 F4 Bb4", "Bb1", 0.7f},
        {269.141, "A3 C#4 E4 A4", "A1", 0.9f}, {270.858, "Bb3 D4 F4 D5", "Bb1", 0.9f},
        {271.07, "Bb3 D4 F4 D5", "Bb1", 0.6f}, {271.402, "C4 E4 G4 E5", "C2", 0.6f},
        {271.713, "D4 F4 A4 F5", "D2", 0.8f},  {274.329, "D4 F4 A4 D5", "D2", 1.0f},
        {274.765, "C4 E4 A4 C5", "A1", 0.6f},  {275.07, "Bb3 D4 G4 Bb4", "G1", 0.6f},
        {275.402, "A3 D4 F4 A4", "D2", 0.7f},  {276.031, "Bb3 D4 F4 Bb4", "Bb1", 0.8f},
        {276.356, "C4 E4 G4 C5", "C2", 0.6f},  {276.688, "D4 F4 A4 D5", "D2", 0.9f},
        {277.752, "E4 G4 Bb4 E5", "C2", 0.9f}, {277.965, "F4 A4 C5 F5", "F1", 0.6f},
        {278.289, "G4 Bb4 D5 G5", "G1", 0.7f}, {278.595, "A4 C#5 E5 A5", "A1", 0.9f},
        {279.438, "Bb4 D5 F5 Bb5", "Bb1", 0.9f}, {280.102, "A4 C#5 E5 A5", "A1", 0.9f},
        {280.741, "G4 Bb4 D5 G5", "G1", 0.9f}, {281.741, "A4 C#5 E5 A5", "A1", 1.0f},
    };
    c.Echo(267.442, 0.4817, 0.25f);
    // Under the flashes: held harmony that follows the phrases.
    c.Chord(Inst::Pad, 267.442, 3.3, {Pitch("D3"), Pitch("A3"), Pitch("D4"), Pitch("F4")}, 0.5f, 0.4f, 0.6f, 0.2f);
    c.Chord(Inst::Pad, 270.858, 3.4, {Pitch("Bb2"), Pitch("F3"), Pitch("D4"), Pitch("F4")}, 0.5f, 0.45f, 0.6f, 0.3f);
    c.Chord(Inst::Pad, 274.329, 3.4, {Pitch("D3"), Pitch("A3"), Pitch("D4"), Pitch("F4")}, 0.5f, 0.45f, 0.6f, 0.2f);
    c.Chord(Inst::Pad, 277.752, 1.7, {Pitch("C3"), Pitch("G3"), Pitch("E4"), Pitch("G4")}, 0.5f, 0.5f, 0.6f, 0.2f);
    c.Chord(Inst::Pad, 279.438, 2.3, {Pitch("Bb2"), Pitch("F3"), Pitch("D4"), Pitch("F4")}, 0.5f, 0.5f, 0.6f, 0.2f);
    c.Chord(Inst::Strings, 267.442, 14.2, {Pitch("D5"), Pitch("A5")}, 0.3f, 0.5f, 0.6f, 2.0f);
    c.Add(Inst::Sub, 267.442, 14.5, Pitch("D2"), 0.45f, 0.0f, 0.5f, 0.3f);
    // A sixteenth tremolo on one repeated note, kept quiet so the flashes stand out.
    const Grid trem{267.442, 0.3212};
    for (int k = 0; k < 44; ++k) {
        const double t = trem.At(0.5 * k);
        if (t > 281.5) break;
        c.Add(Inst::Pluck, t, 0.1, Pitch(k % 8 < 4 ? "D6" : "A5"), 0.12f, k % 2 ? 0.5f : -0.5f, 0.2f);
    }
    // The ring wobble at 278.9: a bass that bends.
    c.Add(Inst::Bass, 278.9, 0.45, Pitch("A1"), 0.45f, 0.0f, 0.6f);
    c.Add(Inst::Whoosh, 272.2, 2.1, 60.0f, 0.35f, 0.0f, 0.5f); // the long range between phrases
    for (const Flash& f : kFlashes) {
        const std::vector<float> chord = [&] {
            std::vector<float> v;
            std::string s = f.chord;
            size_t from = 0;
            while (from < s.size()) {
                size_t sp = s.find(' ', from);
                if (sp == std::string::npos) sp = s.size();
                v.push_back(Pitch(s.substr(from, sp - from).c_str()));
                from = sp + 1;
            }
            return v;
        }();
        c.Chord(Inst::Stab, f.time, 0.12, chord, 0.55f + 0.3f * f.weight, 0.5f + 0.4f * f.weight);
        c.Add(Inst::Bass, f.time, 0.18, Pitch(f.bass), 0.7f, 0.0f, 0.7f);
        c.Add(Inst::Kick, f.time, 0.05, 36.0f, 0.7f + 0.3f * f.weight, 0.0f, 0.8f, -0.2f);
        c.Add(Inst::Snare, f.time, 0.05, 60.0f, 0.4f + 0.35f * f.weight, 0.0f, 0.7f, -0.2f);
        if (f.weight >= 0.9f) c.Add(Inst::Crash, f.time, 0.1, 60.0f, 0.4f, f.time < 275 ? -0.3f : 0.3f, 0.6f);
    }
    c.Add(Inst::Impact, 267.442, 0.1, 36.0f, 0.8f, 0.0f, 0.5f);
    c.Add(Inst::Impact, 274.329, 0.1, 36.0f, 0.7f, 0.0f, 0.5f);
    // The final glass flash 280.85 - 282.17 swells into the tentacle part.
    c.SwellTo(Inst::Riser, 282.17, 1.3, 0.4f, 50.0f, 0.9f);
    c.SwellTo(Inst::Reverse, 282.17, 1.3, 0.35f);
}

// 282.17 - 347 s: the finale in D major, broad half time (65 BPM): the theme in major, two
// camera cuts (289.55, 296.92), the credits from 318, the last chord at 337.48 fading by ~346.
void Finale(Composer& c)
{
    const Grid g{282.17, (296.92 - 282.17) / 16.0}; // 0.921875 s; beats 8 and 16 are the cuts
    const Progression p = {
        ChordOf(0, 4, "D2", "D3 A3 F#4 A4"),     ChordOf(4, 4, "C#2", "E3 A3 E4 A4"),
        ChordOf(8, 4, "B1", "D3 F#3 A3 D4"),     ChordOf(12, 4, "G1", "D3 G3 B3 D4"),
        ChordOf(16, 4, "F#1", "D3 A3 D4 F#4"),   ChordOf(20, 4, "G1", "D3 F#3 B3 D4"),
        ChordOf(24, 4, "E2", "D3 G3 B3 E4"),     ChordOf(28, 4, "A1", "E3 G3 C#4 E4"),
        ChordOf(32, 4, "D2", "D3 A3 F#4 A4"),    ChordOf(36, 4, "C#2", "E3 A3 E4 A4"),
        ChordOf(40, 4, "B1", "D3 F#3 A3 D4"),    ChordOf(44, 4, "G1", "D3 G3 B3 D4"),
        ChordOf(48, 4, "E2", "D3 G3 B3 F#4"),    ChordOf(52, 4, "G1", "D3 F#3 B3 A4"),
        ChordOf(56, 4, "A1", "D3 E3 G3 A3"),
    };
    c.Echo(282.17, 0.75 * g.beat, 0.38f);
    c.Hit(282.17, 1.0f);
    c.Chord(Inst::Stab, 282.17, 0.4, {Pitch("D4"), Pitch("F#4"), Pitch("A4"), Pitch("D5")}, 0.7f, 0.6f);
    c.Chord(Inst::Bell, 282.17, 3.0, {Pitch("D5"), Pitch("A5"), Pitch("F#6")}, 0.5f, 0.5f);
    c.Pads(Inst::Pad, g, p, 0.6f, 0.45f);
    c.Pads(Inst::Strings, g, p, 0.4f, 0.45f, 12.0f, 0.6f);
    c.Drones(Inst::Sub, g, p, 0.5f, 12.0f);
    c.BassLine(Inst::Bass, g, p, "R-------R---O---", 0.55f, 0.3f, 0, 36);
    c.BassLine(Inst::Bass, g, p, "R---------------", 0.45f, 0.2f, 36, 60);
    // Broad half time until the credits; a breath at the slow-down (308.5 - 310.7).
    c.Drums(Inst::Kick, g, 0, 28, "X.....x.........", 0.8f, 36.0f, 0.3f);
    c.Drums(Inst::Snare, g, 0, 28, "........x.......", 0.5f, 60.0f, 0.5f, 0.0f, 0.4f);
    c.Drums(Inst::HatClosed, g, 0, 28, "o.x.o.x.o.x.o.x.", 0.4f);
    c.Drums(Inst::Shaker, g, 16, 28, "oxoxoxoxoxoxoxox", 0.3f);
    c.Drums(Inst::Tom, g, 30, 32, "x.x.xxxx", 0.5f, Pitch("A2"));
    c.Drums(Inst::Kick, g, 32, 44, "X.......x.......", 0.7f, 36.0f, 0.3f);
    c.Drums(Inst::Snare, g, 32, 44, "........o.......", 0.45f, 60.0f, 0.4f, 0.0f, 0.4f);
    c.Drums(Inst::HatClosed, g, 32, 44, "..o...o...o...o.", 0.35f);
    c.Add(Inst::Crash, g.At(32), 0.1, 60.0f, 0.5f, 0.0f, 0.5f);
    // The camera cuts.
    for (double b : {8.0, 16.0}) {
        c.Add(Inst::Impact, g.At(b), 0.1, 36.0f, 0.6f, 0.0f, 0.3f);
        c.Add(Inst::Crash, g.At(b), 0.1, 60.0f, 0.5f, b == 8.0 ? -0.3f : 0.3f, 0.5f);
        c.SwellTo(Inst::Reverse, g.At(b), 1.6, 0.4f);
    }
    // The theme in D major, then once more an octave up with the strings.
    const char* theme =
        "A4/1.5 D5/0.5 E5/1 F#5/1 | E5/1.5 D5/0.5 C#5/2 | B4/1.5 D5/0.5 F#5/1 A5/1 | G5/3 r/1 |"
        "A5/1.5 F#5/0.5 E5/1 D5/1 | B4/1.5 D5/0.5 G5/2 | F#5/1 E5/1 D5/1 B4/1 | A4/2 E5/2";
    c.Melody(Inst::Lead, g, 0, theme, 0.6f, 0.45f);
    c.Melody(Inst::Lead, g, 32, "A5/1.5 D6/0.5 E6/1 F#6/1 | E6/1.5 D6/0.5 C#6/2 | B5/1.5 D6/0.5 F#6/1 A6/1 | G6/4",
             0.45f, 0.4f);
    c.Melody(Inst::Strings, g, 32, "F#5/4 | E5/4 | D5/4 | D5/4", 0.3f, 0.4f, 0.0f, 1.0);
    c.Arp(Inst::Pluck, g, p, 0, 32, 0.5, "0123", 0.25f, 0.35f, 12.0f, 0.8);
    // Vines with glowing flowers from 306.4: chimes blooming here and there.
    const double flowers[8] = {306.4, 307.3, 308.1, 309.4, 310.2, 311.7, 312.9, 314.6};
    const char* flowerNotes[8] = {"F#6", "A6", "D7", "E6", "B6", "F#6", "C#7", "A6"};
    for (int k = 0; k < 8; ++k) c.Add(Inst::Chime, flowers[k], 0.6, Pitch(flowerNotes[k]), 0.3f, k % 2 ? 0.6f : -0.6f, 0.5f);
    // The credits (318 - 340): the band thins to bells, plucks and pads.
    c.Arp(Inst::Bell, g, p, 44, 60, 1.0, "0213", 0.3f, 0.3f, 12.0f, 1.5);
    c.Melody(Inst::Air, g, 44, "D5/4 | B4/4 | D5/4 | E5/4", 0.4f, 0.4f, 0.0f, 1.0);
    c.Melody(Inst::Pluck, g, 48, "B5/1.5 A5/0.5 F#5/2 | A5/1.5 F#5/0.5 D5/2 | E5/2 A4/2", 0.35f, 0.3f);
    // The last chord: D major ninth from 337.48, ringing out by ~346.
    const double end = g.At(60);
    c.Chord(Inst::Pad, end, 5.6, {Pitch("D3"), Pitch("A3"), Pitch("E4"), Pitch("F#4"), Pitch("A4")}, 0.6f, 0.35f, 0.6f, 0.8f);
    c.Chord(Inst::Strings, end, 5.0, {Pitch("F#5"), Pitch("A5"), Pitch("D6")}, 0.3f, 0.35f, 0.6f, 1.0f);
    c.Add(Inst::Sub, end, 5.4, Pitch("D2"), 0.5f);
    c.Chord(Inst::Bell, end, 4.0, {Pitch("D5"), Pitch("F#5"), Pitch("A5"), Pitch("E6")}, 0.45f, 0.35f);
    c.Add(Inst::Impact, end, 0.1, 36.0f, 0.4f, 0.0f, 0.2f);
    c.Add(Inst::Chime, end + 2.76, 1.5, Pitch("A6"), 0.25f, 0.4f, 0.4f);
    c.Add(Inst::Chime, end + 3.69, 1.5, Pitch("D7"), 0.2f, -0.4f, 0.4f);
}

} // namespace

Score ComposeScore()
{
    Score score;
    score.length = kTrackSeconds;
    Composer c(score);
    c.Echo(0.0, 0.75 * 0.625, 0.35f);
    Opening(c);
    CrystalBoard(c);
    c.Echo(34.0, 0.75 * 0.55, 0.35f);
    FlyOver(c);
    c.Echo(66.0, 0.75 * 0.6425, 0.4f);
    GardenOpening(c);
    GardenGroove(c);
    GardenBreak(c);
    c.Echo(107.37, 0.75 * (146.54 - 107.37) / 60.0, 0.35f);
    GardenTheme(c);
    GlassRow(c);
    Blob(c);
    GlassBox(c);
    Flashes(c);
    Finale(c);
    // The shape of the whole piece: quiet opening, growing garden, full glass box and finale,
    // softer credits. Changes ramp over a second or two, and rise (never fall) into a hand-over.
    score.level = {{0.0, -4.0f},   {33.0, -4.0f},   {34.0, -2.0f},   {65.0, -2.0f},   {66.0, -3.5f},
                   {79.0, -3.5f},  {80.0, -2.5f},   {107.0, -2.5f},  {107.37, -1.5f}, {186.0, -1.5f},
                   {186.47, -1.0f}, {226.0, -1.0f}, {226.69, 0.0f},  {317.0, 0.0f},   {320.0, -1.5f}};
    std::stable_sort(score.echo.begin(), score.echo.end(),
                     [](const EchoSetting& a, const EchoSetting& b) { return a.time < b.time; });
    return score;
}

} // namespace synth

// The show's music: starting the sound layer and loading the track, playing it once from
// position 0, and the per-frame reads the frame driver makes (music time, level, spectrum),
// the seeks, the volume of the closing fade and the shutdown. Used only when music is enabled.
#pragma once
#include "platform/sound.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// Relative to the working folder (the data folder), double slash included.
inline constexpr const char* kMusicFile = "music//[kTRACK] Quillaby.mp3";
inline constexpr int kMusicMixRate = 44100;  // Hz; the developer seeks count in these samples

struct MusicState {
    int sample = 0;            // handle of the decoded track, 0 before it is loaded
    int channel = -1;          // channel it plays on (always 0), -1 before it plays
    bool spectrumOn = false;   // the spectrum analysis was activated
    double musicTime = std::numeric_limits<double>::quiet_NaN();  // read by the last frame, seconds
    bool ended = false;        // the track has played to its end (the frame driver noticed)
};

extern MusicState musicState;

// A start-up failure of the music: the box to show, what failed in plain words (for stderr) and
// the process exit code.
struct MusicFailure {
    const char* text;
    const char* caption;
    int exitCode;
    std::string what;
};

// Start-up failure texts; the single-part development mode captions both boxes "Zorvex - Quillaby".
inline constexpr const char* kNoSoundOutputText = "Problem initializing FMod. \nProgram will now exit.";
inline constexpr const char* kNoSoundOutputCaption = "Project effect 3. Orrinwald !  ";
inline constexpr const char* kNoSoundFileText = "Problem initializing FMod. \nNo sound file.";
inline constexpr const char* kNoSoundFileCaption = "Project ecxcxcxffect 3. Orrinwald !  ";
inline constexpr const char* kSinglePartCaption = "Zorvex - Quillaby";

// Starts decoding the track at `path` in the background, ahead of OpenMusic (which waits for it):
// the decode then runs while the window opens and the first parts load.
void PrefetchMusic(const char* path = kMusicFile);

// OpenMusic, and on failure the information box, what failed on stderr, and the process exit with
// its code.
void StartSound(SoundOutputKind output, bool singlePartCaptions);

// Opens the output at 44 100 Hz, loads the track at `path` (loop off) and activates the spectrum.
// Returns the failure instead of showing it: no output, or no loadable file (both exit 1: the
// show cannot play as asked).
std::optional<MusicFailure> OpenMusic(SoundOutputKind output, bool singlePartCaptions,
                                      const char* path = kMusicFile);

// Plays the track from position 0.
void PlayMusic();

// Play position / channel frequency, seconds. The position is taken as unsigned 32-bit.
double MusicTime();

// True once the play position has reached the end of the track (it stays there).
bool MusicAtEnd();

// Length of the track, seconds.
double MusicLength();

// The show clock follows the music: 5 % of the distance from the clock (before this frame's
// advance) to the music time is added to the frame time. The result may be negative.
double FollowMusic(double frameTime, double musicTime, double showClock);

// Mean of the left and right output levels, 0..1.
double ReadLevels();

// Copies the 512 spectrum bands (0..1, low to high) into `destination`.
void ReadSpectrum(float* destination);

// Moves the music to `samples` (44 100 per second).
void SetMusicPosition(std::uint32_t samples);

// Volume of all output during the closing fade: trunc(255 - 255 * darkness), darkness 0..1.
int FadeVolume(double darkness);
void SetMusicVolume(int volume);

// Offline clock: the virtual output plays on by `seconds`.
void AdvanceMusic(double seconds);

// Offline clock: the virtual output is placed at `seconds` (the show clock), to the sample.
void MoveMusicTo(double seconds);

// Shuts the sound layer down (end of the closing fade).
void CloseMusic();

// The sound layer: one MP3 decoded whole into memory (mpg123, 44 100 Hz, gapless), played once
// through SDL audio or through a virtual output that a caller's frame clock drives (offline
// capture). It reports the position being heard, output levels and a 512-band spectrum.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int kSoundSpectrumBands = 512;  // bands from 0 Hz up to half the mixing rate

enum class SoundOutputKind {
    Device,   // an SDL audio device plays the mix in real time
    Virtual,  // no device: the play position advances only through AdvanceVirtualOutput
};

// Opens the output at `mixRate` Hz (stereo). False when no audio output can be opened; the
// layer is then closed and may be opened again.
bool OpenSoundOutput(int mixRate, SoundOutputKind kind = SoundOutputKind::Device);

// Decodes the whole MP3 at `path` into memory, converted to the mixing rate and stereo, with the
// encoder delay and padding removed. Returns a non-zero sample handle, or 0 when the output is
// not open or the file is missing or holds no decodable audio (the reason goes to stderr). A
// stream that breaks off part way keeps what was decoded before the fault (also reported).
// Loading a new sample replaces the old one.
int LoadSoundSample(const std::string& path);

// Starts decoding `path` for the mixing rate `mixRate` on a thread of its own, so that a later
// LoadSoundSample of the same file at that rate only waits for what is left of the decode (its
// reports still go to stderr at the load). The output need not be open yet.
void PrefetchSoundSample(const std::string& path, int mixRate);

// Number of sample frames of the loaded sample (0 when none).
std::uint32_t SampleLength(int sample);

// Turns the spectrum analysis on or off (off: ReadOutputSpectrum gives zeros).
void EnableSpectrum(bool on);

// Starts `sample` from position 0, once (no loop); returns its channel, 0, or -1 for a bad
// handle. After the last sample frame the position stays at the end and the output is silent.
int PlaySampleOnce(int sample);

// Play position of channel 0 in sample frames: the frame being heard now, i.e. the mixed
// position minus what still waits in the device buffer, run on smoothly between the device's
// requests (PlayClock). 0 before anything plays.
std::uint32_t PlayPosition();

// Moves channel 0 to `position` sample frames (clamped to the end of the sample).
void SetPlayPosition(std::uint32_t position);

// Samples per second of the playing channel: the mixing rate once the output is open, else 0.
int PlayFrequency();

// Peak levels 0..1 of the left and right output over the last 1024 frames heard (the volume
// included); 0 when nothing plays.
void ReadOutputLevels(float& left, float& right);

// Spectrum of the output over the 1024 frames ending at the play position: Hann window, real FFT
// of the mono mix, band k centred on k * mixRate / 1024 Hz, scaled so a full-scale sine centred in
// a band reads 1 there (at most 15 % less between bands), clamped to 0..1. Points at 512 floats
// that stay valid until the next call or until the layer closes.
const float* ReadOutputSpectrum();

// Volume of all output, 0 (silent) .. 255 (full), linear.
void SetOutputVolume(int volume);

// Virtual output only: the play position advances by `seconds` of playing time.
void AdvanceVirtualOutput(double seconds);

// Stops playing, closes the device and frees the sample. Safe to call when not open.
void CloseSoundOutput();

// Name of the SDL audio driver in use ("virtual" for the virtual output, "" when closed).
std::string SoundOutputDriver();

// The music on top of the sound layer. Per-frame calls are not checked: once the start-up
// succeeded, the layer answers every read.
#include "core/music.h"

#include "platform/exit_status.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

MusicState musicState;

std::optional<MusicFailure> OpenMusic(SoundOutputKind output, bool singlePartCaptions, const char* path)
{
    // Resetting the whole state first means a failed open never leaves a handle, channel or
    // spectrum flag from an earlier call.
    musicState = MusicState{};
    if (!OpenSoundOutput(kMusicMixRate, output))
        return MusicFailure{kNoSoundOutputText, singlePartCaptions ? kSinglePartCaption : kNoSoundOutputCaption,
                            kExitFailed, "no audio output could be opened for the music"};
    // The code treats a handle of 0 as a load failure.
    musicState.sample = LoadSoundSample(path);
    if (musicState.sample == 0) {
        std::error_code ec;
        // The overload taking an error_code does not throw; if it fails it yields an empty path,
        // so the message then ends with an empty name.
        const std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
        return MusicFailure{kNoSoundFileText, singlePartCaptions ? kSinglePartCaption : kNoSoundFileCaption,
                            kExitFailed, "the music file is missing or unreadable: " + full.string()};
    }
    // Loop off: the layer plays every sample once.
    EnableSpectrum(true);
    musicState.spectrumOn = true;
    return std::nullopt;
}

void PrefetchMusic(const char* path) { PrefetchSoundSample(path, kMusicMixRate); }

void StartSound(SoundOutputKind output, bool singlePartCaptions)
{
    // OpenMusic is called with the default kMusicFile path; any failure is shown in a box, written
    // to stderr and ends the process with its exit code.
    if (const auto failure = OpenMusic(output, singlePartCaptions)) {
        ShowMessageBox(failure->caption, failure->text, BoxIcon::Information);
        std::fprintf(stderr, "quillaby: %s\n", failure->what.c_str());
        std::fflush(stderr);
        std::exit(failure->exitCode);
    }
}

void PlayMusic()
{
    // Position 0 is set after the sample starts, so playback begins at the start of the track.
    musicState.channel = PlaySampleOnce(musicState.sample);
    SetPlayPosition(0);
}

double MusicTime()
{
    const std::uint32_t position = PlayPosition();
    // For example, position 88200 at a frequency of 44100 gives 2.0 seconds.
    return static_cast<double>(position) / PlayFrequency();
}

bool MusicAtEnd()
{
    const std::uint32_t length = SampleLength(musicState.sample);
    // When the length reads 0, this never reports an end.
    return length > 0 && PlayPosition() >= length;
}

// This divides by the fixed mix rate, not by PlayFrequency as MusicTime does.
double MusicLength() { return static_cast<double>(SampleLength(musicState.sample)) / kMusicMixRate; }

double FollowMusic(double frameTime, double musicTime, double showClock)
{
    // For example, frame 0.02, music 10.5 and clock 10.0 give 0.02 + 0.5 * 0.05 = 0.045.
    return frameTime + (musicTime - showClock) * 0.05;
}

double ReadLevels()
{
    float left = 0.0f, right = 0.0f;
    ReadOutputLevels(left, right);
    return (left + right) * 0.5;
}

void ReadSpectrum(float* destination)
{
    const float* bands = ReadOutputSpectrum();
    // destination must hold kSoundSpectrumBands floats.
    for (int i = 0; i < kSoundSpectrumBands; ++i) destination[i] = bands[i];
}

void SetMusicPosition(std::uint32_t samples) { SetPlayPosition(samples); }

// For example, darkness 0.5 gives 127.5, cast down to 127, and darkness 1 gives 0.
int FadeVolume(double darkness) { return static_cast<int>(255.0 - 255.0 * darkness); }

void SetMusicVolume(int volume) { SetOutputVolume(volume); }

void AdvanceMusic(double seconds) { AdvanceVirtualOutput(seconds); }

void MoveMusicTo(double seconds)
{
    // Negative times clamp to sample 0, and the rest round to the nearest sample: 1.5 s gives
    // 66150.
    SetPlayPosition(static_cast<std::uint32_t>(std::lround(std::max(seconds, 0.0) * kMusicMixRate)));
}

void CloseMusic() { CloseSoundOutput(); }

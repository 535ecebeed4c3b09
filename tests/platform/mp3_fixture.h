// Small MP3 fixtures for the sound and music tests, encoded at test time with our own writer
// into a per-process temporary folder.
#pragma once
#include "writers/mp3_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace mp3_fixture {

inline constexpr int kRate = 44100;

// Band k of the 512-band spectrum is centred on k * 44100 / 1024 Hz.
inline double BandHz(int k) { return k * static_cast<double>(kRate) / 1024.0; }

// Made on first use and removed when the test process exits (by that process only, not by a
// child it forks). Never destroyed, so the removal at exit still has the name.
inline std::filesystem::path Folder()
{
    static const std::filesystem::path* dir = new std::filesystem::path([] {
        auto path = std::filesystem::temp_directory_path() / ("quillaby_mp3_fixtures_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        static const pid_t creator = ::getpid();
        std::atexit([] {
            if (::getpid() != creator) return;
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return path;
    }());
    return *dir;
}

// Writes `seconds` of stereo audio, sample(frame, channel) in -1..1, as `name` in Folder().
inline std::string Make(const std::string& name, double seconds, const std::function<float(std::size_t, int)>& sample)
{
    const std::size_t frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c) pcm[i * 2 + c] = sample(i, c);
    const std::string path = (Folder() / name).string();
    Mp3Options options;
    options.bitrateKbps = 256;
    std::string error;
    EXPECT_TRUE(WriteMp3(path, pcm.data(), frames, options, &error)) << error;
    return path;
}

inline float Sine(int band, double amplitude, std::size_t frame)
{
    return static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * BandHz(band) * static_cast<double>(frame) / kRate));
}

// One second of a sine centred in band 40 (left at amplitude 0.9, right at 0.45), then one
// second of silence.
inline const std::string& SineThenSilence()
{
    static const std::string path = Make("sine_then_silence.mp3", 2.0, [](std::size_t i, int c) {
        return i < static_cast<std::size_t>(kRate) ? Sine(40, c == 0 ? 0.9 : 0.45, i) : 0.0f;
    });
    return path;
}

}  // namespace mp3_fixture

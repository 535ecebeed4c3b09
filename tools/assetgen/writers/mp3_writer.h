// MP3 encoding with LAME for the soundtrack and the test fixtures. The stream starts with a
// LAME/Xing "Info" frame that records the encoder delay and padding, so a gapless decoder
// (mpg123's default) returns exactly the samples that went in: decoded sample 0 = input sample 0.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Mp3Options {
    int sampleRate = 44100;  // Hz
    int channels = 2;        // 1 or 2; input is interleaved
    int bitrateKbps = 192;   // constant bit rate
    int quality = 2;         // LAME's algorithm quality, 0 (best, slowest) .. 9
};

// Encodes `frames` sample frames (channels values each) into a complete MP3 stream in `mp3`.
// Float input is -1..1 (values outside are clipped by the encoder); a NaN or infinity is refused
// with the frame it sits at. Returns false and sets `error` (when given) if the input or the
// settings are refused or LAME fails.
bool EncodeMp3(const std::int16_t* interleaved, std::size_t frames, const Mp3Options& options,
               std::vector<std::uint8_t>& mp3, std::string* error = nullptr);
bool EncodeMp3(const float* interleaved, std::size_t frames, const Mp3Options& options,
               std::vector<std::uint8_t>& mp3, std::string* error = nullptr);

// Encodes and writes the stream to `path` (replacing the file). Reports failures through `error`.
bool WriteMp3(const std::string& path, const std::int16_t* interleaved, std::size_t frames,
              const Mp3Options& options = {}, std::string* error = nullptr);
bool WriteMp3(const std::string& path, const float* interleaved, std::size_t frames,
              const Mp3Options& options = {}, std::string* error = nullptr);

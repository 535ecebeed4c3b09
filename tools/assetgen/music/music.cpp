// The soundtrack step of the generator: compose, render, and write the MP3 (or a WAV for
// listening and tests). Prints the time of each stage, since the build runs it.
#include "music/music.h"

#include "music/dsp.h"
#include "music/mixer.h"
#include "music/score.h"
#include "writers/mp3_writer.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// LAME's algorithm quality (0 best .. 9 fastest): 2 is near the best and keeps the whole music
// step well inside a minute on two cores.
constexpr int kEncoderQuality = 2;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Processor seconds of the whole process (all threads): on a busy build machine the wall time
// says little about the cost.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

bool ComposeAndRender(synth::StereoMix& mix)
{
    const auto t0 = Clock::now();
    synth::Score score;
    try {
        score = synth::ComposeScore();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillaby-assetgen: the score does not parse: %s\n", e.what());
        return false;
    }
    const double composeSeconds = Since(t0);
    const auto t1 = Clock::now();
    const double cpu = CpuSeconds();
    mix = synth::RenderScore(score, 2);
    std::printf("music: composed %zu notes in %.2f s, rendered %.1f s of audio in %.2f s (%.2f s processor time), "
                "raw peak %.2f, limited %.1f s\n",
                score.notes.size(), composeSeconds, score.length, Since(t1), CpuSeconds() - cpu, mix.peakBeforeLimiter,
                mix.limitedSeconds);
    return true;
}

void PutU32(std::FILE* f, uint32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void PutU16(std::FILE* f, uint16_t v)
{
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

} // namespace

bool GenerateMusic(const std::string& outDir)
{
    synth::StereoMix mix;
    if (!ComposeAndRender(mix)) return false;
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(outDir) / "music";
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "quillaby-assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    const std::string path = (dir / "[kTRACK] Quillaby.mp3").string();
    const auto t0 = Clock::now();
    const double cpu = CpuSeconds();
    std::vector<float> interleaved(2 * mix.left.size());
    for (size_t i = 0; i < mix.left.size(); ++i) {
        interleaved[2 * i] = mix.left[i];
        interleaved[2 * i + 1] = mix.right[i];
    }
    Mp3Options options; // 44 100 Hz stereo, 192 kbit/s, gapless tag
    options.quality = kEncoderQuality;
    std::string error;
    if (!WriteMp3(path, interleaved.data(), mix.left.size(), options, &error)) {
        std::fprintf(stderr, "quillaby-assetgen: cannot write %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    std::printf("music: encoded %s in %.2f s (%.2f s processor time)\n", path.c_str(), Since(t0), CpuSeconds() - cpu);
    return true;
}

bool WriteMusicWav(const std::string& wavPath)
{
    synth::StereoMix mix;
    if (!ComposeAndRender(mix)) return false;
    std::FILE* f = std::fopen(wavPath.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "quillaby-assetgen: cannot write %s\n", wavPath.c_str());
        return false;
    }
    const uint32_t frames = static_cast<uint32_t>(mix.left.size());
    const uint32_t dataBytes = frames * 4;
    std::fwrite("RIFF", 1, 4, f);
    PutU32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutU32(f, 16);
    PutU16(f, 1); // PCM
    PutU16(f, 2);
    PutU32(f, synth::kSampleRate);
    PutU32(f, synth::kSampleRate * 4);
    PutU16(f, 4);
    PutU16(f, 16);
    std::fwrite("data", 1, 4, f);
    PutU32(f, dataBytes);
    std::vector<int16_t> pcm(2 * static_cast<size_t>(frames));
    for (uint32_t i = 0; i < frames; ++i) {
        pcm[2 * i] = static_cast<int16_t>(std::lrint(std::fmax(-1.0f, std::fmin(1.0f, mix.left[i])) * 32767.0f));
        pcm[2 * i + 1] = static_cast<int16_t>(std::lrint(std::fmax(-1.0f, std::fmin(1.0f, mix.right[i])) * 32767.0f));
    }
    // WAV is little-endian, as is every machine this builds on.
    const bool ok = std::fwrite(pcm.data(), sizeof(int16_t), pcm.size(), f) == pcm.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "quillaby-assetgen: writing %s failed\n", wavPath.c_str());
        return false;
    }
    return true;
}

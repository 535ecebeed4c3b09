// How closely the show clock follows the music heard on a real-time output, and what the music
// reads cost per frame. MusicSync runs the frame driver's clock arithmetic at 60 frames/s against
// an SDL audio device (headless: SDL_AUDIODRIVER=dummy or disk) and reports
// |showClock - MusicTime| as the frame driver sees it (the clock before the frame's advance,
// the music time read in the same frame), after the first two seconds, with the worst frame's
// timer steps: the correction compares the music with the clock of the frame before, so a frame
// that wakes late moves the lag by as much as it was late, whatever the music clock does.
//   QUILLABY_SYNC_SECONDS  length of the run (default 20)
//   QUILLABY_SYNC_TRACK    MP3 to play (default: a generated 40 s chord)
#include "core/music.h"
#include "writers/mp3_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string TrackPath()
{
    if (const char* track = std::getenv("QUILLABY_SYNC_TRACK")) return track;
    const auto path = std::filesystem::temp_directory_path() / "quillaby_sync_bench.mp3";
    if (std::filesystem::exists(path)) return path.string();
    const std::size_t frames = 40 * kMusicMixRate;
    std::vector<float> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kMusicMixRate;
        const float v = static_cast<float>(0.2 * (std::sin(2 * std::numbers::pi * 220 * t) +
                                                  std::sin(2 * std::numbers::pi * 277.2 * t) +
                                                  std::sin(2 * std::numbers::pi * 329.6 * t)));
        pcm[2 * i] = pcm[2 * i + 1] = v;
    }
    std::string error;
    if (!WriteMp3(path.string(), pcm.data(), frames, {}, &error)) std::fprintf(stderr, "%s\n", error.c_str());
    return path.string();
}

double EnvSeconds(const char* name, double fallback)
{
    const char* v = std::getenv(name);
    return v ? std::atof(v) : fallback;
}

void MusicSync(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const double runSeconds = EnvSeconds("QUILLABY_SYNC_SECONDS", 20.0);
    const std::string track = TrackPath();
    for (auto _ : state) {
        if (const auto failure = OpenMusic(SoundOutputKind::Device, false, track.c_str())) {
            state.SkipWithError(failure->text);
            return;
        }
        PlayMusic();
        const std::string driver = SoundOutputDriver();
        // The clocks are reset right after the music starts, as at the end of the initialisation.
        const auto start = Clock::now();
        auto lastReading = start;
        double showClock = 0.0, lastStep = 0.0, lastMusic = 0.0;
        double worst = 0.0, sum = 0.0, firstHalf = 0.0, secondHalf = 0.0;
        double worstStep = 0.0, worstLastStep = 0.0, worstMusicStep = 0.0, worstAt = 0.0;
        int measured = 0, firstCount = 0, secondCount = 0, over = 0, lateFrames = 0;
        const double frame = 1.0 / 60.0;
        for (int k = 1;; ++k) {
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(k * frame)));
            const auto now = Clock::now();
            const double step = std::chrono::duration<double>(now - lastReading).count();
            lastReading = now;
            const double music = MusicTime();
            const double lag = showClock - music;
            const double frameTime = FollowMusic(step, music, showClock);
            if (showClock > 2.0) {
                const double a = std::fabs(lag);
                if (a > worst) {
                    worst = a;
                    worstAt = showClock;
                    worstStep = step;
                    worstLastStep = lastStep;
                    worstMusicStep = music - lastMusic;
                }
                sum += a;
                ++measured;
                over += a > frame;
                // This loop woke late or early: the lag then moves by the change of the step.
                lateFrames += std::fabs(step - lastStep) > 0.004;
                if (showClock < 2.0 + (runSeconds - 2.0) / 2) { firstHalf += lag; ++firstCount; }
                else { secondHalf += lag; ++secondCount; }
            }
            showClock += frameTime;
            lastStep = step;
            lastMusic = music;
            if (showClock >= runSeconds) break;
        }
        CloseMusic();
        const double drift = (secondCount && firstCount) ? secondHalf / secondCount - firstHalf / firstCount : 0.0;
        state.counters["maxLagMs"] = worst * 1000.0;
        state.counters["meanLagMs"] = measured ? sum / measured * 1000.0 : 0.0;
        state.counters["driftMs"] = drift * 1000.0;  // mean signed lag, second half minus first
        state.counters["framesOver"] = over;
        std::printf("music sync over %.0f s on '%s' at 60 frames/s: |showClock - MusicTime| after 2 s: max %.2f ms, "
                    "mean %.2f ms, %d of %d frames over 16.7 ms; mean lag moved by %+.2f ms between the halves\n",
                    runSeconds, driver.c_str(), worst * 1000.0, measured ? sum / measured * 1000.0 : 0.0, over,
                    measured, drift * 1000.0);
        std::printf("  worst at %.2f s: timer step %.1f ms after %.1f ms, music moved %.1f ms; "
                    "%d frames woke more than 4 ms off the pace of the one before\n",
                    worstAt, worstStep * 1000.0, worstLastStep * 1000.0, worstMusicStep * 1000.0, lateFrames);
    }
}
BENCHMARK(MusicSync)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The per-frame music reads of the frame driver: time, level and the 512-band spectrum.
void MusicReadsPerFrame(benchmark::State& state)
{
    const std::string track = TrackPath();
    if (OpenMusic(SoundOutputKind::Virtual, false, track.c_str())) {
        state.SkipWithError("cannot open the track");
        return;
    }
    PlayMusic();
    float spectrum[kSoundSpectrumBands];
    for (auto _ : state) {
        AdvanceMusic(1.0 / 60.0);
        if (MusicTime() > 30.0) SetMusicPosition(0);
        benchmark::DoNotOptimize(MusicTime());
        benchmark::DoNotOptimize(ReadLevels());
        ReadSpectrum(spectrum);
        benchmark::ClobberMemory();
    }
    CloseMusic();
}
BENCHMARK(MusicReadsPerFrame)->Unit(benchmark::kMicrosecond);

// Decoding the whole track into memory at start-up.
void DecodeTrack(benchmark::State& state)
{
    const std::string track = TrackPath();
    OpenSoundOutput(kMusicMixRate, SoundOutputKind::Virtual);
    for (auto _ : state) benchmark::DoNotOptimize(LoadSoundSample(track));
    state.counters["seconds"] = static_cast<double>(SampleLength(1)) / kMusicMixRate;
    CloseSoundOutput();
}
BENCHMARK(DecodeTrack)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// Sound layer on mpg123 (decoding), SDL2 audio (playback) and kissfft (spectrum).
// The SDL callback mixes on SDL's audio thread; everything else runs on the main thread and
// touches the shared play state only under the device lock.
#include "platform/sound.h"

#include "platform/play_clock.h"

#include <SDL.h>
#include <kiss_fftr.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numbers>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kDeviceBufferFrames = 1024;  // frames per SDL callback (23 ms at 44.1 kHz)
constexpr int kAnalysisFrames = 1024;      // frames the levels and the spectrum look at
constexpr int kSampleHandle = 1;           // the one sample slot

struct SoundState {
    bool open = false;
    SoundOutputKind kind = SoundOutputKind::Device;
    int mixRate = 0;
    SDL_AudioDeviceID device = 0;
    int bufferFrames = 0;   // frames per callback as the device granted
    int latencyFrames = 0;  // frames still queued ahead of the one heard when a callback runs

    std::vector<std::int16_t> samples;  // the decoded sample, interleaved stereo
    std::uint32_t length = 0;           // frames

    // Shared with the callback (device lock).
    bool playing = false;
    std::int64_t mixPosition = 0;  // next frame the callback mixes; runs on past the end in silence
    int volume = 255;
    PlayClock heard;                 // the frame being heard, filtered from the callback times
    std::uint32_t lastReported = 0;  // the heard position never steps back except on a seek

    double virtualPosition = 0.0;  // frames, virtual output

    bool spectrumOn = false;
    kiss_fftr_cfg fft = nullptr;
    float window[kAnalysisFrames] = {};
    float spectrum[kSoundSpectrumBands] = {};
};

// Never destroyed: the show may exit while SDL's audio thread still mixes from it, and static
// destruction must not pull the sample away underneath that thread.
SoundState& g = *new SoundState;

double CounterSeconds()
{
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void MixCallback(void*, Uint8* stream, int bytes)
{
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int frames = bytes / static_cast<int>(2 * sizeof(std::int16_t));
    if (g.playing) g.heard.OnBlock(CounterSeconds(), g.mixPosition);
    for (int i = 0; i < frames; ++i) {
        if (g.playing && g.mixPosition < g.length) {
            const std::int16_t* s = &g.samples[static_cast<std::size_t>(g.mixPosition) * 2];
            out[2 * i] = static_cast<std::int16_t>(s[0] * g.volume / 255);
            out[2 * i + 1] = static_cast<std::int16_t>(s[1] * g.volume / 255);
        } else {
            out[2 * i] = out[2 * i + 1] = 0;
        }
        if (g.playing) ++g.mixPosition;
    }
}

struct DeviceLock {
    DeviceLock() { if (g.device) SDL_LockAudioDevice(g.device); }
    ~DeviceLock() { if (g.device) SDL_UnlockAudioDevice(g.device); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

std::uint32_t HeardPosition()
{
    if (g.kind == SoundOutputKind::Virtual)
        return g.playing ? static_cast<std::uint32_t>(std::min<double>(g.virtualPosition, g.length)) : 0;
    DeviceLock lock;
    if (!g.playing) return g.lastReported;
    const std::int64_t frame = std::clamp<std::int64_t>(g.heard.Position(CounterSeconds()), 0, g.length);
    g.lastReported = std::max(g.lastReported, static_cast<std::uint32_t>(frame));
    return g.lastReported;
}

// Copies the mono mix (0..1 full scale, volume applied) of the kAnalysisFrames frames ending at
// the heard position into `mono`, and the left/right peaks; silence before the start.
void AnalysisWindow(float* mono, float& peakLeft, float& peakRight)
{
    peakLeft = peakRight = 0.0f;
    std::fill(mono, mono + kAnalysisFrames, 0.0f);
    if (!g.playing || g.length == 0) return;
    const std::int64_t end = HeardPosition();
    if (end >= g.length) return;  // the sample has ended: the channel is silent
    const float gain = static_cast<float>(g.volume) / (255.0f * 32768.0f);
    for (int i = 0; i < kAnalysisFrames; ++i) {
        const std::int64_t frame = end - kAnalysisFrames + i;
        if (frame < 0) continue;
        const std::int16_t* s = &g.samples[static_cast<std::size_t>(frame) * 2];
        const float l = s[0] * gain, r = s[1] * gain;
        peakLeft = std::max(peakLeft, std::fabs(l));
        peakRight = std::max(peakRight, std::fabs(r));
        mono[i] = 0.5f * (l + r);
    }
}

// Converts interleaved stereo 16-bit audio from `from` Hz to `to` Hz.
bool Resample(std::vector<std::int16_t>& pcm, int from, int to)
{
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, from, AUDIO_S16SYS, 2, to);
    if (!stream) return false;
    // The converter holds back the last part of its filter even on a flush: feed silence after
    // the audio and cut the result to the converted length.
    const std::size_t frames = static_cast<std::size_t>(
        std::llround(static_cast<double>(pcm.size() / 2) * to / from));
    pcm.resize(pcm.size() + 2 * 8192, 0);
    bool ok = SDL_AudioStreamPut(stream, pcm.data(), static_cast<int>(pcm.size() * sizeof(std::int16_t))) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    std::vector<std::int16_t> out(ok ? SDL_AudioStreamAvailable(stream) / sizeof(std::int16_t) : 0);
    ok = ok && SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(std::int16_t))) >= 0;
    SDL_FreeAudioStream(stream);
    out.resize(std::min(out.size(), frames * 2));
    if (ok) pcm = std::move(out);
    return ok;
}

// A decoded track: interleaved stereo at the mixing rate (empty when it failed) and what went
// wrong on the way, in order, for stderr.
struct DecodedSample {
    std::vector<std::int16_t> pcm;
    std::vector<std::string> reports;

    void Report(const std::string& path, const char* what, const char* detail)
    {
        reports.push_back("sound: " + path + ": " + what + (detail ? ": " : "") + (detail ? detail : ""));
    }
};

// Decodes the whole MP3 at `path` and converts it to `mixRate`. Touches no state of the layer, so
// it may run on a thread of its own.
DecodedSample DecodeSample(const std::string& path, int mixRate)
{
    DecodedSample out;
    int error = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &error);
    if (!mh) {
        out.Report(path, "cannot start the MP3 decoder", mpg123_plain_strerror(error));
        return out;
    }
    mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_STEREO | MPG123_QUIET, 0.0);
    // Decode at the file's own rate (mpg123 resamples only by 2 and 4); SDL converts below.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open(mh, path.c_str()) != MPG123_OK) {
        out.Report(path, "cannot open", mpg123_strerror(mh));
        mpg123_delete(mh);
        return out;
    }
    std::vector<std::int16_t>& pcm = out.pcm;
    if (const off_t expected = mpg123_length(mh); expected > 0) pcm.reserve(static_cast<std::size_t>(expected) * 2);
    std::vector<unsigned char> buffer(1 << 16);
    long fileRate = 0;
    for (;;) {
        size_t got = 0;
        const int rc = mpg123_read(mh, buffer.data(), buffer.size(), &got);
        const auto* s = reinterpret_cast<const std::int16_t*>(buffer.data());
        pcm.insert(pcm.end(), s, s + got / sizeof(std::int16_t));
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mh, &rate, &channels, &encoding);
            if (fileRate != 0 && rate != fileRate) {
                out.Report(path, "the sample rate changes inside the file", nullptr);
                break;
            }
            fileRate = rate;
        }
        if (rc == MPG123_DONE) break;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
            if (!pcm.empty()) {
                const std::string at = "decoding stopped after frame " + std::to_string(pcm.size() / 2);
                out.Report(path, at.c_str(), mpg123_strerror(mh));
            } else {
                out.Report(path, "no decodable MP3 audio", mpg123_strerror(mh));
            }
            break;
        }
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    if (pcm.size() < 2) {
        if (pcm.empty()) out.Report(path, "no decodable MP3 audio", nullptr);
        pcm.clear();
        return out;
    }
    if (fileRate != mixRate && !Resample(pcm, static_cast<int>(fileRate), mixRate)) {
        out.Report(path, "cannot convert the sample rate", SDL_GetError());
        pcm.clear();
    }
    return out;
}

// A decode started ahead of the load (PrefetchSoundSample), finished on its own thread.
struct Prefetch {
    std::string path;
    int mixRate = 0;
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    DecodedSample result;
};

std::shared_ptr<Prefetch> gPrefetch;  // main thread only; the decoding thread holds its own copy

// The prefetched decode of `path` at `mixRate`, waited for, if one was started; else a decode now.
DecodedSample TakeDecodedSample(const std::string& path, int mixRate)
{
    const std::shared_ptr<Prefetch> prefetch = std::move(gPrefetch);
    if (!prefetch || prefetch->path != path || prefetch->mixRate != mixRate) return DecodeSample(path, mixRate);
    std::unique_lock<std::mutex> hold(prefetch->lock);
    prefetch->finished.wait(hold, [&] { return prefetch->done; });
    return std::move(prefetch->result);
}

}  // namespace

bool OpenSoundOutput(int mixRate, SoundOutputKind kind)
{
    CloseSoundOutput();
    g.kind = kind;
    g.mixRate = mixRate;
    if (kind == SoundOutputKind::Device) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "sound: no audio output: %s\n", SDL_GetError());
            return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = mixRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kDeviceBufferFrames;
        want.callback = MixCallback;
        // SDL converts to whatever the device takes; only the block size may differ.
        g.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (g.device == 0) {
            std::fprintf(stderr, "sound: cannot open an audio device: %s\n", SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        g.bufferFrames = have.samples;
        // The dummy and disk drivers "play" a block while they wait for the next one; a real
        // device still holds about one block ahead of the one it is playing.
        const std::string driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
        g.latencyFrames = (driver == "dummy" || driver == "disk") ? 0 : g.bufferFrames;
        g.heard.Configure(mixRate, g.bufferFrames, g.latencyFrames);
        SDL_PauseAudioDevice(g.device, 0);
    }
    for (int i = 0; i < kAnalysisFrames; ++i)  // periodic Hann: sums to kAnalysisFrames / 2
        g.window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kAnalysisFrames));
    g.fft = kiss_fftr_alloc(kAnalysisFrames, 0, nullptr, nullptr);
    g.open = true;
    return true;
}

void PrefetchSoundSample(const std::string& path, int mixRate)
{
    auto prefetch = std::make_shared<Prefetch>();
    prefetch->path = path;
    prefetch->mixRate = mixRate;
    try {
        // Detached: a process that ends before the load (a failed start) does not wait for it.
        std::thread([prefetch] {
            DecodedSample decoded = DecodeSample(prefetch->path, prefetch->mixRate);
            const std::lock_guard<std::mutex> hold(prefetch->lock);
            prefetch->result = std::move(decoded);
            prefetch->done = true;
            prefetch->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return;  // no thread to spare: the load decodes the file itself
    }
    gPrefetch = std::move(prefetch);
}

int LoadSoundSample(const std::string& path)
{
    if (!g.open) return 0;
    DecodedSample decoded = TakeDecodedSample(path, g.mixRate);
    for (const std::string& report : decoded.reports) std::fprintf(stderr, "%s\n", report.c_str());
    if (decoded.pcm.empty()) return 0;
    DeviceLock lock;
    g.playing = false;
    g.mixPosition = 0;
    g.lastReported = 0;
    g.samples = std::move(decoded.pcm);
    g.length = static_cast<std::uint32_t>(g.samples.size() / 2);
    return kSampleHandle;
}

std::uint32_t SampleLength(int sample) { return sample == kSampleHandle ? g.length : 0; }

void EnableSpectrum(bool on)
{
    g.spectrumOn = on;
    std::fill(std::begin(g.spectrum), std::end(g.spectrum), 0.0f);
}

int PlaySampleOnce(int sample)
{
    if (!g.open || sample != kSampleHandle || g.length == 0) return -1;
    DeviceLock lock;
    g.playing = true;
    g.mixPosition = 0;
    g.heard.Restart(0);
    g.lastReported = 0;
    g.virtualPosition = 0.0;
    return 0;
}

std::uint32_t PlayPosition() { return g.open ? HeardPosition() : 0; }

void SetPlayPosition(std::uint32_t position)
{
    if (!g.open) return;
    DeviceLock lock;
    position = std::min(position, g.length);
    g.mixPosition = position;
    g.heard.Restart(position);
    g.lastReported = position;
    g.virtualPosition = position;
}

int PlayFrequency() { return g.open ? g.mixRate : 0; }

void ReadOutputLevels(float& left, float& right)
{
    float mono[kAnalysisFrames];
    AnalysisWindow(mono, left, right);
}

const float* ReadOutputSpectrum()
{
    if (!g.spectrumOn || !g.fft) {
        std::fill(std::begin(g.spectrum), std::end(g.spectrum), 0.0f);
        return g.spectrum;
    }
    float mono[kAnalysisFrames];
    float left = 0.0f, right = 0.0f;
    AnalysisWindow(mono, left, right);
    for (int i = 0; i < kAnalysisFrames; ++i) mono[i] *= g.window[i];
    kiss_fft_cpx bins[kAnalysisFrames / 2 + 1];
    kiss_fftr(g.fft, mono, bins);
    // A sine of amplitude A centred on a bin gives |X| = A * N / 4 under the Hann window.
    const float scale = 4.0f / kAnalysisFrames;
    for (int k = 0; k < kSoundSpectrumBands; ++k)
        g.spectrum[k] = std::min(1.0f, std::hypot(bins[k].r, bins[k].i) * scale);
    return g.spectrum;
}

void SetOutputVolume(int volume)
{
    if (!g.open) return;
    DeviceLock lock;
    g.volume = std::clamp(volume, 0, 255);
}

void AdvanceVirtualOutput(double seconds)
{
    if (!g.open || g.kind != SoundOutputKind::Virtual || !g.playing) return;
    g.virtualPosition = std::clamp<double>(g.virtualPosition + seconds * g.mixRate, 0.0, g.length);
}

void CloseSoundOutput()
{
    if (g.device) {
        SDL_CloseAudioDevice(g.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (g.fft) kiss_fftr_free(g.fft);
    g = SoundState{};
}

std::string SoundOutputDriver()
{
    if (!g.open) return "";
    if (g.kind == SoundOutputKind::Virtual) return "virtual";
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

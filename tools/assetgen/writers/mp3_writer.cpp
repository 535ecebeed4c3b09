// LAME encoder wrapper. LAME reserves an empty frame at the head of the stream when the
// VBR/Info tag is on; after the flush, lame_get_lametag_frame gives the finished tag (delay,
// padding, length) and we write it over that reserved frame.
#include "writers/mp3_writer.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Lets unique_ptr call lame_close, so every early Fail return releases the encoder.
struct LameDeleter {
    void operator()(lame_global_flags* gf) const { lame_close(gf); }
};
using LamePtr = std::unique_ptr<lame_global_flags, LameDeleter>;

// Stores the message only when error is non-null and always returns false, so callers can write
// return Fail(...).
bool Fail(std::string* error, const std::string& message)
{
    if (error) *error = message;
    return false;
}

// Encoding goes in blocks so the output buffer stays small; LAME's worst case is
// 1.25 * samples + 7200 bytes per call.
constexpr int kBlockFrames = 8192;

// Holds the steps shared by both sample types. encodeBlock supplies the LAME call that matches the
// sample type and the channel count.
template <typename Sample, typename EncodeBlock>
bool Encode(const Sample* interleaved, std::size_t frames, const Mp3Options& options,
            std::vector<std::uint8_t>& mp3, std::string* error, EncodeBlock encodeBlock)
{
    mp3.clear();
    if (options.channels != 1 && options.channels != 2)
        return Fail(error, "mp3: channels must be 1 or 2");
    // A null pointer is accepted with zero frames; the stream then holds only the flush output and
    // the tag frame.
    if (frames > 0 && !interleaved) return Fail(error, "mp3: no samples");

    LamePtr gf(lame_init());
    if (!gf) return Fail(error, "mp3: lame_init failed");
    lame_set_num_channels(gf.get(), options.channels);
    lame_set_in_samplerate(gf.get(), options.sampleRate);
    lame_set_out_samplerate(gf.get(), options.sampleRate);
    lame_set_mode(gf.get(), options.channels == 2 ? JOINT_STEREO : MONO);
    // Bitrate mode is constant. Enabling the VBR tag below therefore produces an Info frame rather
    // than a Xing one.
    lame_set_VBR(gf.get(), vbr_off);
    lame_set_brate(gf.get(), options.bitrateKbps);
    lame_set_quality(gf.get(), options.quality);
    lame_set_bWriteVbrTag(gf.get(), 1);           // the Info frame carrying delay and padding
    lame_set_write_id3tag_automatic(gf.get(), 0);  // the stream starts with that frame
    if (lame_init_params(gf.get()) < 0) return Fail(error, "mp3: LAME rejects the settings");

    // Worst case for one block: 1.25*8192+7200 = 17440 bytes. The flush reuses the same buffer.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(1.25 * kBlockFrames) + 7200);
    for (std::size_t done = 0; done < frames;) {
        // Blocks are at most kBlockFrames long; for example, 20000 frames go in as 8192, 8192 and
        // 3616.
        const int n = static_cast<int>(std::min<std::size_t>(kBlockFrames, frames - done));
        // The input is interleaved, so the offset is done*channels values.
        const int written = encodeBlock(gf.get(), interleaved + done * options.channels, n,
                                        buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0) return Fail(error, "mp3: encoding failed (" + std::to_string(written) + ")");
        mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
        done += static_cast<std::size_t>(n);
    }
    const int flushed = lame_encode_flush(gf.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0) return Fail(error, "mp3: flush failed");
    mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + flushed);

    std::vector<unsigned char> tag(4096);
    const std::size_t tagSize = lame_get_lametag_frame(gf.get(), tag.data(), tag.size());
    // A reported size larger than the 4096-byte buffer, or larger than the stream itself, is
    // refused rather than copied.
    if (tagSize == 0 || tagSize > tag.size() || tagSize > mp3.size())
        return Fail(error, "mp3: no LAME tag frame");
    // Overwrites the empty frame that LAME reserved at the head of the stream with the finished
    // tag.
    std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(tagSize), mp3.begin());
    return true;
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return Fail(error, "mp3: cannot open " + path + " for writing");
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Both a short write and a failed close turn into false with the message.
    return (std::fclose(f) == 0 && ok) || Fail(error, "mp3: cannot write " + path);
}

}  // namespace

bool EncodeMp3(const std::int16_t* interleaved, std::size_t frames, const Mp3Options& options,
               std::vector<std::uint8_t>& mp3, std::string* error)
{
    // Stereo uses the interleaved call, which takes a non-const short pointer. Mono passes the
    // same pointer for both channel arguments.
    return Encode(interleaved, frames, options, mp3, error,
                  [&](lame_global_flags* gf, const std::int16_t* pcm, int n, unsigned char* out, int size) {
                      if (options.channels == 2)
                          return lame_encode_buffer_interleaved(gf, const_cast<short*>(pcm), n, out, size);
                      return lame_encode_buffer(gf, pcm, pcm, n, out, size);
                  });
}

bool EncodeMp3(const float* interleaved, std::size_t frames, const Mp3Options& options,
               std::vector<std::uint8_t>& mp3, std::string* error)
{
    // LAME aborts the process (an assertion in its psychoacoustic model) on a non-number.
    if (interleaved && options.channels > 0) {
        for (std::size_t i = 0; i < frames * static_cast<std::size_t>(options.channels); ++i) {
            if (!std::isfinite(interleaved[i])) {
                mp3.clear();
                // Value index i maps to frame i/channels and channel i%channels; with 2 channels,
                // i = 7 is frame 3, channel 1. mp3 is cleared so no earlier output remains.
                return Fail(error, "mp3: sample " + std::to_string(i / options.channels) + " (channel " +
                                       std::to_string(i % options.channels) + ") is not a finite number");
            }
        }
    }
    return Encode(interleaved, frames, options, mp3, error,
                  [&](lame_global_flags* gf, const float* pcm, int n, unsigned char* out, int size) {
                      if (options.channels == 2)
                          return lame_encode_buffer_interleaved_ieee_float(gf, pcm, n, out, size);
                      return lame_encode_buffer_ieee_float(gf, pcm, pcm, n, out, size);
                  });
}

bool WriteMp3(const std::string& path, const std::int16_t* interleaved, std::size_t frames,
              const Mp3Options& options, std::string* error)
{
    std::vector<std::uint8_t> mp3;
    // The stream is built in memory first; the && means no file is opened when encoding fails.
    return EncodeMp3(interleaved, frames, options, mp3, error) && WriteFile(path, mp3, error);
}

bool WriteMp3(const std::string& path, const float* interleaved, std::size_t frames,
              const Mp3Options& options, std::string* error)
{
    std::vector<std::uint8_t> mp3;
    // Same sequence as the int16 overload, including its float finiteness check through EncodeMp3.
    return EncodeMp3(interleaved, frames, options, mp3, error) && WriteFile(path, mp3, error);
}

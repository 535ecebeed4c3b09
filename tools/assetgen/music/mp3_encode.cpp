// LAME encoding of the finished mix, with the tag frame written back over the frame LAME
// reserves at the start of the stream.
#include "music/mp3_encode.h"

#include "music/dsp.h"

#include <lame/lame.h>

#include <cstdio>
#include <memory>

namespace synth {

// Encodes planar float stereo with LAME at fixed 192 kbit/s constant bit rate, feeding 8192-frame
// chunks into the file, then flushing and seeking back to overwrite the stream's first frame with
// the tag LAME builds once all audio is known. Any failure stops further writes, still closes the
// file and prints one message.
bool EncodeMp3(const std::string& path, const std::vector<float>& left, const std::vector<float>& right)
{
    // lame_close runs on every return path.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> gf(lame_init(), lame_close);
    if (!gf) {
        std::fprintf(stderr, "quillaby-assetgen: cannot start the MP3 encoder\n");
        return false;
    }
    lame_set_in_samplerate(gf.get(), kSampleRate);
    lame_set_out_samplerate(gf.get(), kSampleRate);
    lame_set_num_channels(gf.get(), 2);
    lame_set_mode(gf.get(), JOINT_STEREO);
    lame_set_VBR(gf.get(), vbr_off);
    lame_set_brate(gf.get(), 192);
    lame_set_quality(gf.get(), 5);
    lame_set_bWriteVbrTag(gf.get(), 1);
    if (lame_init_params(gf.get()) < 0) {
        std::fprintf(stderr, "quillaby-assetgen: MP3 encoder rejected its settings\n");
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "quillaby-assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    constexpr int kChunk = 8192;
    // LAME's worst case for one call is 1.25 × samples + 7200 bytes, so each chunk and the flush
    // fit.
    std::vector<unsigned char> out(kChunk * 5 / 4 + 7200);
    bool ok = true;
    const size_t n = left.size();
    for (size_t i = 0; i < n && ok; i += kChunk) {
        // The last chunk is shorter: 20000 frames give 8192, 8192, 3616.
        const int count = static_cast<int>(std::min<size_t>(kChunk, n - i));
        const int bytes = lame_encode_buffer_ieee_float(gf.get(), left.data() + i, right.data() + i, count, out.data(),
                                                        static_cast<int>(out.size()));
        // LAME may buffer and return 0 bytes; writing nothing still counts as success.
        ok = bytes >= 0 && std::fwrite(out.data(), 1, static_cast<size_t>(bytes), f) == static_cast<size_t>(bytes);
    }
    if (ok) {
        const int bytes = lame_encode_flush(gf.get(), out.data(), static_cast<int>(out.size()));
        ok = bytes >= 0 && std::fwrite(out.data(), 1, static_cast<size_t>(bytes), f) == static_cast<size_t>(bytes);
    }
    if (ok) {
        std::vector<unsigned char> tag(4096);
        // A tag of 0 bytes or one larger than the buffer counts as failure.
        const size_t tagBytes = lame_get_lametag_frame(gf.get(), tag.data(), tag.size());
        ok = tagBytes > 0 && tagBytes <= tag.size() && std::fseek(f, 0, SEEK_SET) == 0 &&
             std::fwrite(tag.data(), 1, tagBytes, f) == tagBytes;
    }
    // fclose comes first so the file is closed even when an earlier step failed.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "quillaby-assetgen: writing %s failed\n", path.c_str());
    return ok;
}

} // namespace synth

// A track shorter than the show, as someone who swaps in their own music meets it: once the music
// has ended the clock runs on by itself, the show still ends at 347 s, and one line on stderr
// says when the music ended.
#include "e2e/child_process.h"
#include "e2e/data_folder.h"
#include "e2e/trace_lines.h"
#include "writers/mp3_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// `seconds` of a quiet 22.05 kHz mono tone: small and quick to encode. Empty on failure.
std::string ShortTrack(double seconds)
{
    Mp3Options options;
    options.sampleRate = 22050;
    options.channels = 1;
    options.bitrateKbps = 64;
    options.quality = 7;
    const std::size_t frames = static_cast<std::size_t>(seconds * options.sampleRate);
    std::vector<float> pcm(frames);
    for (std::size_t i = 0; i < frames; ++i) pcm[i] = static_cast<float>(0.1 * std::sin(0.3 * double(i)));
    std::vector<std::uint8_t> mp3;
    std::string error;
    if (!EncodeMp3(pcm.data(), frames, options, mp3, &error)) {
        ADD_FAILURE() << error;
        return "";
    }
    return std::string(mp3.begin(), mp3.end());
}

TEST(MusicEnd, AShortTrackEndsAndTheShowStillEndsByItselfAt347)
{
    const e2e::DataFolder data("music_end_data");
    const std::string track = ShortTrack(285.0);
    ASSERT_FALSE(track.empty());
    data.Replace(e2e::kTrack, track);
    const std::string out = e2e::FreshFolder("music_end_frames");
    const std::string trace = fs::absolute("music_end.jsonl").string();
    // From the last scene (279.7 s) at one frame a second: the music ends after six frames.
    e2e::Child child(
        {e2e::Program(), "--data", data.Path(), "--scene", "5", "--capture", out, "--fps", "1", "--trace", trace},
        e2e::Headless("music_end"));
    ASSERT_EQ(child.Wait(std::chrono::seconds(300)), 0) << "a clock stuck at the music's end never reaches 347";

    const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(trace));
    ASSERT_GE(lines.size(), 60u);
    EXPECT_GT(e2e::NumberField(lines.back(), "showClock"), 347.0);
    EXPECT_LT(e2e::NumberField(lines.back(), "showClock"), 348.0 + 1e-9);
    // One second a frame all the way (the parts scale the frame time they pass on, not the clock).
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NEAR(e2e::NumberField(lines[i], "showClock"), 279.7 + double(i), 1e-9) << lines[i];
    EXPECT_NEAR(e2e::NumberField(lines.back(), "musicTime"), 285.0, 1e-3) << "the music stays at its end";

    const std::string err = e2e::ReadFile("music_end.err");
    const std::string notice = "quillaby: the music ended early, at 285.00 s; the show runs on to 347 s without it\n";
    EXPECT_NE(err.find(notice), std::string::npos) << err;
    EXPECT_EQ(err.find(notice), err.rfind(notice)) << "said once";
}

}  // namespace

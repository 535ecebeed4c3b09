// Offline runs on the offscreen driver: PNG captures with a trace, without and with the music
// (the clock exactly frame / rate either way), videos in the containers ffmpeg writes, and a
// trace or a frame that cannot be written.
#include "e2e/child_process.h"
#include "e2e/trace_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> PngSize(const std::string& path)
{
    const std::string data = e2e::ReadFile(path);
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        return int((unsigned char)data[at] << 24 | (unsigned char)data[at + 1] << 16 |
                   (unsigned char)data[at + 2] << 8 | (unsigned char)data[at + 3]);
    };
    return {be32(16), be32(20)};
}

TEST(Capture, TenFramesPerSecondForThreeSecondsGivesThirtyFramesAndAnExactClock)
{
    // An existing folder takes PNG frames whatever its name looks like.
    const std::string out = e2e::FreshFolder("capture_frames.v1");
    const std::string trace = fs::absolute("capture.jsonl").string();
    e2e::Child child({e2e::Program(), "--no-music", "--capture", out, "--fps", "10", "--to", "3", "--trace", trace},
                     e2e::Headless("capture"));
    ASSERT_EQ(child.Wait(std::chrono::seconds(300)), 0) << e2e::ReadFile("capture.err");

    std::vector<std::string> frames;
    for (const auto& entry : fs::directory_iterator(out)) frames.push_back(entry.path().filename().string());
    std::sort(frames.begin(), frames.end());
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames.front(), "frame_000000.png");
    EXPECT_EQ(frames.back(), "frame_000029.png");
    for (const char* name : {"frame_000000.png", "frame_000029.png"})
        EXPECT_EQ(PngSize(out + "/" + name), std::make_pair(800, 600)) << name;

    const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(trace));
    ASSERT_EQ(lines.size(), 30u);
    double previous = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(e2e::NumberField(lines[i], "frame"), double(i + 1));
        const double clock = e2e::NumberField(lines[i], "showClock");
        EXPECT_NEAR(clock - previous, 0.1, 1e-9) << lines[i];
        EXPECT_NEAR(e2e::NumberField(lines[i], "frameTime"), 0.1, 1e-9);
        previous = clock;
        for (const char* field : {"\"partsDrawnBits\":", "\"aux\":", "\"cue\":", "\"fovOffset\":",
                                  "\"camera\":{\"eye\":[", "\"hangingActive\":", "\"tentacleLate\":",
                                  "\"localTime\":{"})
            EXPECT_NE(lines[i].find(field), std::string::npos) << field;
    }
}

TEST(Capture, WithTheMusicTheClockIsExactlyTheFrameOverTheRate)
{
    const std::string out = e2e::FreshFolder("capture_music_frames");
    const std::string trace = fs::absolute("capture_music.jsonl").string();
    e2e::Child child({e2e::Program(), "--capture", out, "--fps", "10", "--to", "5", "--trace", trace},
                     e2e::Headless("capture_music"));
    ASSERT_EQ(child.Wait(std::chrono::seconds(300)), 0) << e2e::ReadFile("capture_music.err");
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 50);
    const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(trace));
    ASSERT_EQ(lines.size(), 50u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(e2e::NumberField(lines[i], "showClock"), double(i + 1) / 10) << lines[i];
        EXPECT_EQ(e2e::NumberField(lines[i], "frameTime"), 0.1) << lines[i];
        // The music is read before the frame's advance: where the clock was a frame earlier.
        EXPECT_NEAR(e2e::NumberField(lines[i], "musicTime"), double(i) / 10, 1e-9) << lines[i];
    }
}

TEST(Capture, EveryVideoNameGoesThroughFfmpegWithTheMusic)
{
    if (!e2e::ToolAvailable("ffmpeg") || !e2e::ToolAvailable("ffprobe")) GTEST_SKIP() << "ffmpeg is needed";
    for (const char* extension : {".avi", ".webm"}) {
        SCOPED_TRACE(extension);
        const std::string video = fs::absolute(std::string("capture_video") + extension).string();
        fs::remove_all(video);
        e2e::Child child({e2e::Program(), "--capture", video, "--fps", "5", "--to", "0.4"},
                         e2e::Headless("capture_video"));
        ASSERT_EQ(child.Wait(std::chrono::seconds(300)), 0) << e2e::ReadFile("capture_video.err");
        ASSERT_TRUE(fs::is_regular_file(video));
        std::string streams;
        e2e::RunTool({"ffprobe", "-v", "error", "-count_frames", "-show_entries", "stream=codec_type,nb_read_frames",
                      "-of", "csv=p=0", video},
                     &streams);
        EXPECT_NE(streams.find("video,2"), std::string::npos) << streams;
        EXPECT_NE(streams.find("audio,"), std::string::npos) << streams;
    }
}

TEST(Capture, ATraceThatCannotBeWrittenEndsTheRunWithCodeOne)
{
    e2e::Child child({e2e::Program(), "--no-music", "--fps", "5", "--to", "1", "--trace", "/dev/full"},
                     e2e::Headless("trace_full"));
    EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 1);
    const std::string err = e2e::ReadFile("trace_full.err");
    EXPECT_NE(err.find("quillaby: cannot write the trace /dev/full: No space left on device"), std::string::npos)
        << err;
}

// A disk that fills up in the middle of a frame: the run ends with code 1 and the frame's name
// never holds a picture cut short (nor does a temporary file stay behind). Frames are written
// behind the show, so the failure is found by a later frame, or, for the last frame, at the end.
TEST(Capture, AFrameThatCannotBeWrittenWholeLeavesNothingUnderItsName)
{
    for (const char* to : {"1", "0.01"}) {
        SCOPED_TRACE(std::string("--to ") + to);
        const std::string out = e2e::FreshFolder("capture_full_frames");
        e2e::ChildOptions options = e2e::Headless("capture_full");
        options.setEnv.push_back("MESA_SHADER_CACHE_DISABLE=true");
        options.fileSizeLimit = 100000;  // a frame of the opening takes several times that
        e2e::Child child({e2e::Program(), "--no-music", "--capture", out, "--fps", "5", "--to", to}, options);
        EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 1);
        const std::string err = e2e::ReadFile("capture_full.err");
        EXPECT_NE(err.find("quillaby: cannot write capture frame 0 to " + out + ": File too large"), std::string::npos)
            << err;
        for (const auto& entry : fs::directory_iterator(out)) ADD_FAILURE() << entry.path() << " left behind";
    }
}

}  // namespace

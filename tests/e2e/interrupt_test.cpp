// SIGINT and SIGTERM in the middle of a run, as a terminal's Ctrl-C or a service manager sends
// them: the program stops between two frames, keeps what it has written (a complete trace, whole
// PNG frames, a video closed cleanly with its sound as long as its picture), says a capture was
// cut short, and exits with 128 + the signal.
#include "e2e/child_process.h"
#include "e2e/trace_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Waits until `ready` holds (the run is under way) while the child runs, up to four minutes for
// the show to load.
template <class Ready>
bool WaitUntil(e2e::Child& child, Ready ready)
{
    // Polls every 50 ms for up to 240 s. It returns true only if `ready` holds and the child is
    // still running, so a child that has exited on its own is never signalled and fails the
    // assertion instead.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!ready() && child.Running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ready() && child.Running();
}

TEST(Interrupt, ARealTimeRunEndedBySigtermLeavesACompleteTraceAndExits143)
{
    const std::string trace = fs::absolute("sigterm.jsonl").string();
    fs::remove(trace);
    // With no capture, the show runs on its real-time clock.
    e2e::Child child({e2e::Program(), "--no-music", "--windowed", "--trace", trace}, e2e::Headless("sigterm"));
    ASSERT_TRUE(WaitUntil(child, [&] { return e2e::Lines(e2e::ReadFile(trace)).size() >= 5; }))
        << e2e::ReadFile("sigterm.err");
    child.Signal(SIGTERM);
    // 143 = 128 + 15, the number of SIGTERM.
    EXPECT_EQ(child.Wait(std::chrono::seconds(30)), 143) << e2e::ReadFile("sigterm.err");

    const std::string text = e2e::ReadFile(trace);
    ASSERT_FALSE(text.empty());
    // A final newline, and braces at both ends of each line, show that no line was cut off
    // mid-write.
    EXPECT_EQ(text.back(), '\n');
    for (const std::string& line : e2e::Lines(text)) {
        EXPECT_EQ(line.front(), '{');
        EXPECT_EQ(line.back(), '}');
    }
}

TEST(Interrupt, APngCaptureEndedBySigtermKeepsWholeFramesAndSaysItWasCutShort)
{
    const std::string out = e2e::FreshFolder("sigterm_frames");
    e2e::Child child({e2e::Program(), "--no-music", "--capture", out, "--fps", "10"}, e2e::Headless("sigterm_png"));
    // Counts every entry in the folder, not just PNG files.
    const auto frames = [&] { return std::distance(fs::directory_iterator(out), fs::directory_iterator()); };
    ASSERT_TRUE(WaitUntil(child, [&] { return frames() >= 5; })) << e2e::ReadFile("sigterm_png.err");
    child.Signal(SIGTERM);
    EXPECT_EQ(child.Wait(std::chrono::seconds(30)), 143);
    const std::string err = e2e::ReadFile("sigterm_png.err");
    EXPECT_TRUE(std::regex_search(err, std::regex("quillaby: interrupted: the capture .*sigterm_frames was cut "
                                                  "short at [0-9.]+ s of show time \\([0-9]+ frames\\)")))
        << err;

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
    // Sorted so that the zero-padded names line up with their index: with five frames, names[3]
    // must be frame_000003.png, and any gap or stray file breaks the match.
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 5u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "frame_%06zu.png", i);
        EXPECT_EQ(names[i], expected) << "frames numbered from 0, nothing else in the folder";
        const std::string png = e2e::ReadFile(out + "/" + names[i]);
        ASSERT_GT(png.size(), 12u);
        // A PNG ends in its IEND chunk: a zero length, the type IEND and a four-byte CRC. The
        // eight bytes starting twelve from the end are therefore the length and the type, and a
        // file cut short fails here.
        EXPECT_EQ(png.substr(png.size() - 12, 8), std::string("\0\0\0\0IEND", 8)) << names[i] << " is whole";
    }
}

// ffprobe's duration of each stream, by codec type.
std::map<std::string, double> StreamDurations(const std::string& video)
{
    std::string out;
    // csv=p=0 prints one line per stream, such as "video,2.1", and each line is split at its first
    // comma. A line without a comma is skipped, a second stream of the same type overwrites the
    // first, and a duration atof cannot read becomes 0.
    e2e::RunTool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,duration", "-of", "csv=p=0", video},
                 &out);
    std::map<std::string, double> durations;
    for (const std::string& line : e2e::Lines(out)) {
        const auto comma = line.find(',');
        if (comma != std::string::npos) durations[line.substr(0, comma)] = std::atof(line.c_str() + comma + 1);
    }
    return durations;
}

TEST(Interrupt, CtrlCToTheWholeProcessGroupLeavesAPlayableVideoWithSoundAsLongAsThePicture)
{
    if (!e2e::ToolAvailable("ffmpeg") || !e2e::ToolAvailable("ffprobe")) GTEST_SKIP() << "ffmpeg is needed";
    const std::string folder = e2e::FreshFolder("sigint_video");
    const std::string video = folder + "/show.mp4";
    const std::string trace = folder + "/show.jsonl";
    e2e::ChildOptions options = e2e::Headless("sigint_video");
    // Its own process group lets SignalGroup reach the program and everything in its group, as a
    // terminal's Ctrl-C does, without signalling the test itself.
    options.ownProcessGroup = true;
    // Music is left on so the video has an audio stream.
    e2e::Child child({e2e::Program(), "--capture", video, "--fps", "10", "--trace", trace}, options);
    // Twenty traced frames at 10 fps are 2 s of show time, which matches the 2.0 s the picture
    // must reach.
    ASSERT_TRUE(WaitUntil(child, [&] { return e2e::Lines(e2e::ReadFile(trace)).size() >= 20; }))
        << e2e::ReadFile("sigint_video.err");
    child.SignalGroup(SIGINT);
    // 130 = 128 + 2, the number of SIGINT.
    EXPECT_EQ(child.Wait(std::chrono::seconds(60)), 130);
    const std::string err = e2e::ReadFile("sigint_video.err");
    EXPECT_NE(err.find("was cut short"), std::string::npos) << err;

    const std::map<std::string, double> durations = StreamDurations(video);
    ASSERT_EQ(durations.count("video"), 1u) << err;
    ASSERT_EQ(durations.count("audio"), 1u) << err;
    EXPECT_GE(durations.at("video"), 2.0);
    EXPECT_NEAR(durations.at("audio"), durations.at("video"), 0.1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
        << "the video and the trace, no temporary file";
}

}  // namespace

// --scene N as a user runs it: the show starts at the scene's time with its flags, the scenes
// before it never draw, the music starts there too, and the show still ends by itself at 347 s.
#include "e2e/child_process.h"
#include "e2e/trace_lines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct SceneRun {
    int code;
    std::vector<std::string> trace;
    std::size_t frames;  // PNG files written
    std::string err;
};

SceneRun RunScene(const std::string& name, std::vector<std::string> args)
{
    const std::string out = e2e::FreshFolder(name + "_frames");
    const std::string trace = fs::absolute(name + ".jsonl").string();
    std::vector<std::string> argv = {e2e::Program(), "--capture", out, "--trace", trace};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Child child(argv, e2e::Headless(name));
    SceneRun run;
    run.code = child.Wait(std::chrono::seconds(600));
    run.trace = e2e::Lines(e2e::ReadFile(trace));
    run.frames = std::distance(fs::directory_iterator(out), fs::directory_iterator());
    run.err = e2e::ReadFile(name + ".err");
    return run;
}

TEST(SceneOption, TheBlobSceneStartsWarmingUpAndTheScenesBeforeItNeverDraw)
{
    const SceneRun run = RunScene("scene3", {"--scene", "3", "--no-music", "--fps", "5", "--to", "187"});
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.frames, run.trace.size()) << "frames numbered from 0, one per traced frame";
    const std::string& first = run.trace.front();
    EXPECT_NEAR(e2e::NumberField(first, "showClock"), 182.44, 1e-9);
    EXPECT_TRUE(e2e::BoolField(first, "blobPrepare"));
    EXPECT_FALSE(e2e::BoolField(first, "blobActive"));
    EXPECT_FALSE(e2e::BoolField(first, "hangingActive"));

    double activeAt = -1.0;
    for (const std::string& line : run.trace) {
        const int bits = int(e2e::NumberField(line, "partsDrawnBits"));
        EXPECT_EQ(bits & 3, 0) << "crystal or garden drew: " << line;
        if (activeAt < 0.0 && e2e::BoolField(line, "blobActive")) activeAt = e2e::NumberField(line, "showClock");
    }
    EXPECT_GE(activeAt, 186.47 - 1e-9);
    EXPECT_LT(activeAt, 186.47 + 0.2 + 1e-9);
}

TEST(SceneOption, TheMusicStartsAtTheScenesTimeAndTheShowEndsByItselfAt347)
{
    const SceneRun run = RunScene("scene5", {"--scene", "5", "--fps", "2"});
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_GE(run.trace.size(), 3u);
    EXPECT_NEAR(e2e::NumberField(run.trace[0], "showClock"), 279.7, 1e-9);
    EXPECT_TRUE(e2e::BoolField(run.trace[0], "tentaclePrepare"));
    // The music is read before each frame's advance: in the second frame it is where the first
    // frame's clock was.
    EXPECT_NEAR(e2e::NumberField(run.trace[1], "musicTime"), 279.7, 1e-4);
    EXPECT_GT(e2e::NumberField(run.trace.back(), "showClock"), 347.0) << "ended by itself, past the end";
}

}  // namespace

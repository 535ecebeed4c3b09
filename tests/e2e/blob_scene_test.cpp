// The blob scene run from its start (--scene 3) through its first zoom capture: it warms up while
// blobPrepare is up, starts with blobActive, its clock starts gently and runs faster than the show
// for its first seconds, and the first capture of the endless zoom comes at about 191.96.
#include "e2e/child_process.h"
#include "e2e/trace_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>

namespace fs = std::filesystem;

namespace {

// The blob part's time in a trace line's "localTime" object.
double BlobTime(const std::string& line)
{
    const std::regex re("\"localTime\":\\{[^}]*\"BlobPart\":(-?[0-9.eE+-]+)");
    std::smatch m;
    return std::regex_search(line, m, re) ? std::stod(m[1]) : NAN;
}

TEST(BlobScene, WarmsUpStartsAndTakesItsFirstCapture)
{
    const std::string frames = e2e::FreshFolder("blob_frames");
    const std::string trace = fs::absolute("blob.jsonl").string();
    e2e::Child child({e2e::Program(), "--scene", "3", "--no-music", "--fps", "5", "--to", "192.6", "--capture", frames,
                      "--trace", trace},
                     e2e::Headless("blob"));
    ASSERT_EQ(child.Wait(std::chrono::seconds(600)), 0) << e2e::ReadFile("blob.err");
    const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(trace));
    ASSERT_GT(lines.size(), 40u);

    double activeAt = -1, captureAt = -1, previousT = 0;
    int warmUpFrames = 0, activeFrames = 0;
    for (const std::string& line : lines) {
        const double clock = e2e::NumberField(line, "showClock");
        const int bits = int(e2e::NumberField(line, "partsDrawnBits"));
        const double T = BlobTime(line);
        if (e2e::BoolField(line, "blobPrepare")) {
            ++warmUpFrames;
            EXPECT_EQ(bits & 4, 4) << line;
        }
        if (!e2e::BoolField(line, "blobActive")) continue;
        EXPECT_EQ(bits & 4, 0) << "only warm-up frames set the blob's bit: " << line;
        if (activeAt < 0) activeAt = clock;
        ++activeFrames;
        EXPECT_DOUBLE_EQ(e2e::NumberField(line, "aux"), T);
        // 0.2 s frames: the first active one moves 0.64 of 0.9 x 1.35 of it, the second 0.85.
        if (activeFrames == 1) {
            EXPECT_NEAR(T, 0.2 * 0.9 * 1.35 * 0.64, 1e-9);
        } else if (activeFrames == 2) {
            EXPECT_NEAR(T - previousT, 0.2 * 0.9 * (1 + 0.35 * (1 - previousT * 0.3333)) * 0.85, 1e-9);
        }
        if (captureAt < 0 && e2e::NumberField(line, "blobCaptures") == 1) captureAt = clock;
        EXPECT_FALSE(e2e::BoolField(line, "glassActive"));
        previousT = T;
    }
    EXPECT_GT(warmUpFrames, 15);
    EXPECT_NEAR(activeAt, 186.5, 0.2);
    EXPECT_NEAR(captureAt, 191.96, 0.21);
    EXPECT_EQ(std::distance(fs::directory_iterator(frames), fs::directory_iterator()), std::ptrdiff_t(lines.size()));
}

}  // namespace

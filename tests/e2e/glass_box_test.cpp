// The glass box scene as a user starts it (--scene 4): it draws from the first frame, its clock runs
// at its speed profile on the frame time the fading blob part leaves it, the trace carries its
// time and echo count, and the tunnel is on screen within the second.
#include "e2e/child_process.h"
#include "e2e/trace_lines.h"

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Mean brightness of a captured frame, 0..255 (-1 when it cannot be read).
double MeanBrightness(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1.0;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return -1.0;
    double sum = 0.0;
    for (png_byte v : rgb) sum += v;
    return sum / double(rgb.size());
}

TEST(GlassBoxScene, StartsAtItsTimeAndRunsItsClock)
{
    const std::string out = e2e::FreshFolder("glass_frames");
    const std::string trace = fs::absolute("glass.jsonl").string();
    e2e::Child child({e2e::Program(), "--scene", "4", "--no-music", "--capture", out, "--fps", "5", "--to", "228.5",
                      "--trace", trace},
                     e2e::Headless("glass"));
    ASSERT_EQ(child.Wait(std::chrono::seconds(600)), 0) << e2e::ReadFile("glass.err");
    const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(trace));
    ASSERT_GE(lines.size(), 9u);

    double previous = 0.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        SCOPED_TRACE(line);
        EXPECT_TRUE(e2e::BoolField(line, "glassActive"));
        EXPECT_FALSE(e2e::BoolField(line, "tentaclePrepare"));
        EXPECT_EQ(int(e2e::NumberField(line, "partsDrawnBits")), 8);
        const double t = e2e::NumberField(line, "GlassBoxPart");
        EXPECT_DOUBLE_EQ(e2e::NumberField(line, "aux"), t);
        EXPECT_EQ(e2e::NumberField(line, "glassEchoCount"), 1.0);
        // Each 0.2 s frame: x 0.9364 for the blob part, x 1.14 for the tunnel's own rate.
        EXPECT_NEAR(t - previous, 0.2 * 1.02 * 1.02 * 0.9 * 1.14, 1e-9);
        previous = t;
    }
    EXPECT_NEAR(e2e::NumberField(lines.front(), "showClock"), 226.69, 1e-9);
    const double first = MeanBrightness(out + "/frame_000000.png");
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 0.2) << "the first frame is all but black";
    EXPECT_GT(MeanBrightness(out + "/frame_000008.png"), 2.0) << "the sky fading in by 228.3";
}

}  // namespace

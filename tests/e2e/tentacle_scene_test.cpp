// The closing scene as a user starts it (--scene 5): its warm-up shows nothing, it takes over at
// 282.2 s, and its two camera cuts land at 289.6 s and 296.9 s, as the trace and the captured
// frames show.
#include "e2e/child_process.h"
#include "e2e/trace_lines.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Sum of all colour bytes of a captured PNG frame; -1 when it cannot be read.
long Brightness(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
    long sum = 0;
    for (png_byte b : pixels) sum += b;
    return sum;
}

TEST(TentacleScene, WarmsUpUnseenTakesOverAt282AndCutsAt289And297)
{
    const std::string out = e2e::FreshFolder("tentacle_frames");
    const std::string trace = fs::absolute("tentacle.jsonl").string();
    e2e::Child child(
        {e2e::Program(), "--scene", "5", "--no-music", "--fps", "5", "--to", "298", "--capture", out, "--trace", trace},
        e2e::Headless("tentacle"));
    ASSERT_EQ(child.Wait(std::chrono::seconds(600)), 0) << e2e::ReadFile("tentacle.err");
    const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(trace));
    ASSERT_GT(lines.size(), 80u);

    double activeAt = -1, cut1 = -1, cut2 = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const double clock = e2e::NumberField(line, "showClock");
        const bool drawn = int(e2e::NumberField(line, "partsDrawnBits")) & 16;
        const int shot = int(e2e::NumberField(line, "shot"));
        if (activeAt < 0 && e2e::BoolField(line, "tentacleActive")) activeAt = clock;
        if (cut1 < 0 && shot == 1) cut1 = clock;
        if (cut2 < 0 && shot == 2) cut2 = clock;
        EXPECT_EQ(drawn, activeAt >= 0) << line;
        if (activeAt < 0) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%06zu.png", i);
            EXPECT_EQ(Brightness(out + name), 0) << "warm-up frame " << i << " is not black";
        }
    }
    EXPECT_NEAR(activeAt, 282.2, 0.2);
    EXPECT_NEAR(cut1, 289.6, 0.2);
    EXPECT_NEAR(cut2, 296.9, 0.2);
    // The part's own time: four steps on its first frame (0.95 x 0.2 s each), then one a frame.
    for (const std::string& line : lines)
        if (e2e::NumberField(line, "showClock") == activeAt) {
            EXPECT_NEAR(e2e::NumberField(line, "TentaclePart"), 4 * 0.95 * 0.2, 1e-6);
            EXPECT_NEAR(e2e::NumberField(line, "aux"), 4 * 0.95 * 0.2, 1e-6);
        }
    EXPECT_FALSE(e2e::BoolField(lines.back(), "tentacleLate"));
}

}  // namespace

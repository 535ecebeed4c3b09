// Full screen on a bare X server (Xvfb, no window manager): the window covers the screen and the
// show's picture reaches across its whole width, with black bars above and below where the
// screen is taller than 4:3.
#include "e2e/child_process.h"
#include "e2e/trace_lines.h"
#include "e2e/x_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1280, kHeight = 1024;  // 5:4: a 4:3 picture of 1280 x 960, bars of 32 rows

struct Screenshot {
    std::string rgb;  // kWidth * kHeight * 3 bytes, top row first

    bool Lit(int x, int y) const
    {
        const std::size_t at = (std::size_t(y) * kWidth + x) * 3;
        return (unsigned char)rgb[at] + (unsigned char)rgb[at + 1] + (unsigned char)rgb[at + 2] > 24;
    }

    // Pixels that are not black in the rectangle [x0, x1) x [y0, y1).
    int LitIn(int x0, int y0, int x1, int y1) const
    {
        int lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) lit += Lit(x, y);
        return lit;
    }
};

TEST(Fullscreen, WithoutAWindowManagerThePictureFillsTheScreenWidthWithItsAspectKept)
{
    if (!e2e::ToolAvailable("Xvfb") || !e2e::ToolAvailable("xdotool") || !fs::exists("/usr/bin/import"))
        GTEST_SKIP() << "Xvfb, xdotool and ImageMagick are needed (scripts/install-deps.sh installs them)";
    e2e::XServer x;
    ASSERT_TRUE(x.Start(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24"));

    const std::string trace = fs::absolute("fullscreen.jsonl").string();
    fs::remove(trace);
    e2e::Child show({e2e::Program(), "--fullscreen", "--no-music", "--trace", trace}, x.Options("fullscreen"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (e2e::Lines(e2e::ReadFile(trace)).size() < 20 && show.Running() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(show.Running()) << e2e::ReadFile("fullscreen.err");

    const std::string window = x.Tool({"xdotool", "search", "--name", "Quillaby"});
    std::map<std::string, int> geometry;
    std::stringstream lines(x.Tool({"xdotool", "getwindowgeometry", "--shell", window.substr(0, window.find('\n'))}));
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            geometry[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    EXPECT_EQ(geometry["X"], 0);
    EXPECT_EQ(geometry["Y"], 0);
    EXPECT_EQ(geometry["WIDTH"], kWidth);
    EXPECT_EQ(geometry["HEIGHT"], kHeight);

    const std::string shot = fs::absolute("fullscreen.rgb").string();
    x.Tool({"/usr/bin/import", "-silent", "-window", "root", "-depth", "8", "rgb:" + shot});
    Screenshot screen{e2e::ReadFile(shot)};
    ASSERT_EQ(screen.rgb.size(), std::size_t(kWidth) * kHeight * 3);
    // The opening's picture reaches both sides in its middle rows; outside the 4:3 picture
    // nothing is drawn.
    EXPECT_GT(screen.LitIn(0, 300, 40, 700), 0) << "left edge";
    EXPECT_GT(screen.LitIn(kWidth - 40, 300, kWidth, 700), 0) << "right edge";
    EXPECT_GT(screen.LitIn(kWidth / 2, 600, kWidth, 900), 0) << "lower right, beyond an 800 x 600 corner";
    EXPECT_EQ(screen.LitIn(0, 0, kWidth, 32), 0) << "bar above the picture";
    EXPECT_EQ(screen.LitIn(0, kHeight - 32, kWidth, kHeight), 0) << "bar below the picture";
}

}  // namespace

// The hanging garden as a user starts it: from --scene 2 its clock runs from the first frame at
// its own speed and it draws every frame; without its model the show does not start.
#include "e2e/child_process.h"
#include "e2e/trace_lines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Reads the number after the "HangingGardenPart": key of a trace line with std::stod, which skips
// leading spaces and stops at the comma or brace that follows. It returns -1 when the key is
// absent, while a value that is not a number throws std::invalid_argument.
double GardenTime(const std::string& line)
{
    const std::string key = "\"HangingGardenPart\":";
    const std::size_t at = line.find(key);
    return at == std::string::npos ? -1.0 : std::stod(line.substr(at + key.size()));
}

TEST(Garden, RunsFromSceneTwoAtItsOwnSpeed)
{
    const std::string out = e2e::FreshFolder("garden_frames");
    const std::string trace = fs::absolute("garden.jsonl").string();
    // Scene 2 starts the clock at 66.0 s, and at 5 fps each frame is 0.2 s, so the run from 66.0
    // to 67.4 leaves room for the seven frames asserted below.
    e2e::Child child({e2e::Program(), "--scene", "2", "--no-music", "--fps", "5", "--to", "67.4", "--capture", out,
                      "--trace", trace},
                     e2e::Headless("garden"));
    ASSERT_EQ(child.Wait(std::chrono::seconds(300)), 0) << e2e::ReadFile("garden.err");
    const std::vector<std::string> lines = e2e::Lines(e2e::ReadFile(trace));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_NEAR(e2e::NumberField(lines.front(), "showClock"), 66.0, 1e-9);
    // Because previous starts from 0, the first line must already hold 0.2 x 0.968 = 0.1936: the
    // garden has moved one frame on by its first trace.
    double previous = 0.0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(e2e::BoolField(line, "hangingActive"));
        EXPECT_FALSE(e2e::BoolField(line, "blobPrepare"));
        // Only the bit of value 2 is checked, so other parts may be drawn as well.
        EXPECT_EQ(int(e2e::NumberField(line, "partsDrawnBits")) & 2, 2);
        const double t = GardenTime(line);
        // Each frame of 0.2 s moves the garden on by 0.2 x its speed (0.968 early on).
        EXPECT_NEAR(t - previous, 0.2 * 0.968, 1e-9);
        EXPECT_EQ(e2e::NumberField(line, "aux"), t);
        previous = t;
    }
    // There is one captured file for each traced frame.
    EXPECT_EQ(std::size_t(std::distance(fs::directory_iterator(out), fs::directory_iterator())), lines.size());
}

TEST(Garden, MissingModelStopsTheStart)
{
    // A data folder with everything but meshes/hang.3ds.
    const fs::path data = fs::temp_directory_path() / ("quillaby_no_hang_" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data / "meshes");
    const fs::path build = QUILLABY_BINARY_DIR;
    // The other folders are linked whole, and only if the build has them. meshes is a real folder
    // so that hang.3ds alone can be left out.
    for (const char* folder : {"textures", "cgeffects", "music"})
        if (fs::exists(build / folder)) fs::create_directory_symlink(build / folder, data / folder);
    for (const auto& entry : fs::directory_iterator(build / "meshes"))
        if (entry.path().filename() != "hang.3ds")
            fs::create_symlink(entry.path(), data / "meshes" / entry.path().filename());
    const std::string trace = fs::absolute("garden_missing.jsonl").string();
    // Removed so that a trace from an earlier run cannot stand in for this one.
    fs::remove(trace);
    e2e::Child child({e2e::Program(), "--data", data.string(), "--scene", "2", "--no-music", "--fps", "5", "--to",
                      "66.4", "--capture", e2e::FreshFolder("garden_missing_frames"), "--trace", trace},
                     e2e::Headless("garden_missing"));
    const int code = child.Wait(std::chrono::seconds(120));
    // Cleared before any check, so the folder goes whatever the outcome. Its path is still needed
    // for the expected message.
    fs::remove_all(data);
    const std::string err = e2e::ReadFile("garden_missing.err");
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("3ds: meshes/hang.3ds"), std::string::npos) << err;
    EXPECT_NE(err.find("quillaby: cannot read the model " + (data / "meshes/hang.3ds").string() + "\n"),
              std::string::npos)
        << err;
    EXPECT_TRUE(e2e::Lines(e2e::ReadFile(trace)).empty()) << "no frame is drawn";
}

}  // namespace

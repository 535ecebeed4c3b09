// Start-up failures as a user meets them: a missing, cut-short or corrupt picture, an empty data
// folder, no video driver. Each ends the program with exit code 1 after its box (on stderr when
// headless) and a plain line naming what failed; and a capture asked for in that run leaves the
// video already at its name exactly as it was.
#include "e2e/child_process.h"
#include "e2e/data_folder.h"
#include "e2e/trace_lines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct FailureCase {
    const char* name;
    void (*breakData)(const e2e::DataFolder&);  // null: a data folder with nothing in it
    const char* box;                            // "caption: text" as written to stderr
    std::string plain;                          // the line that says what failed (path appended)
    bool noVideo = false;                       // no usable video driver
};

TEST(StartFailure, ExitsWithOneAfterTheBoxAndLeavesAnExistingVideoAlone)
{
    const FailureCase cases[] = {
        {"missing_picture", [](const e2e::DataFolder& d) { d.Remove("textures/zorvex.jpg"); },
         "Jpg: textures/zorvex.jpg", "quillaby: cannot read the picture $/textures/zorvex.jpg"},
        {"cut_short_picture",
         [](const e2e::DataFolder& d) {
             const std::string bytes = e2e::DataFolder::BuildFile("textures/clouds4.jpg");
             d.Replace("textures/clouds4.jpg", bytes.substr(0, bytes.size() / 2));
         },
         "Jpg !: textures/clouds4.jpg", "quillaby: cannot read the picture $/textures/clouds4.jpg: "},
        {"corrupt_alpha_picture",
         [](const e2e::DataFolder& d) { d.Replace("textures/cr1a.jpg", std::string(5000, '\x5a')); },
         "Jpg !: textures/cr1a.jpg", "quillaby: cannot read the picture $/textures/cr1a.jpg"},
        {"empty_data_folder", nullptr, "Jpg: textures/loading.jpg",
         "quillaby: cannot read the picture $/textures/loading.jpg"},
        {"no_video", [](const e2e::DataFolder&) {}, "ERROR: Failed To Register The Window Class.",
         "quillaby: the show window could not be opened", true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const e2e::DataFolder data(std::string("data_") + c.name, c.breakData != nullptr);
        if (c.breakData) c.breakData(data);
        const std::string videos = e2e::FreshFolder(std::string("videos_") + c.name);
        const std::string video = videos + "/out.mp4";
        const std::string precious = "a video the user made earlier";
        std::ofstream(video, std::ios::binary) << precious;

        e2e::ChildOptions options = e2e::Headless(c.name);
        if (c.noVideo) options.setEnv = {"SDL_VIDEODRIVER=no-such-driver", "SDL_AUDIODRIVER=dummy"};
        e2e::Child child(
            {e2e::Program(), "--data", data.Path(), "--no-music", "--capture", video, "--fps", "5", "--to", "1"},
            options);
        EXPECT_EQ(child.Wait(std::chrono::seconds(120)), 1);
        const std::string err = e2e::ReadFile(std::string(c.name) + ".err");
        EXPECT_NE(err.find(std::string(c.box) + "\n"), std::string::npos) << err;
        std::string plain = c.plain;
        if (const auto at = plain.find('$'); at != std::string::npos) plain.replace(at, 1, data.Path());
        EXPECT_NE(err.find(plain), std::string::npos) << err;

        EXPECT_EQ(e2e::ReadFile(video), precious);
        EXPECT_EQ(std::distance(fs::directory_iterator(videos), fs::directory_iterator()), 1)
            << "nothing but the old video in its folder";
    }
}

}  // namespace

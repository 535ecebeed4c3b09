// The music's start-up failures as a user meets them: no audio output ends the program with exit
// code 1, a missing track with exit code 0, each after its box (on stderr when headless).
#include "e2e/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int code;
    std::string err;
};

ProgramRun RunShow(const std::vector<std::string>& args, const std::string& audioDriver)
{
    e2e::ChildOptions options;
    options.stderrPath = "music_start.err";
    options.setEnv = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=" + audioDriver};
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::string> argv = {e2e::Program(), "--windowed"};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Child child(argv, options);
    const int code = child.Wait(std::chrono::seconds(60));
    return {code, e2e::ReadFile("music_start.err")};
}

TEST(MusicStart, NoAudioOutputEndsWithCodeOne)
{
    const ProgramRun run = RunShow({}, "no-such-driver");
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("Project effect 3. Orrinwald !  : Problem initializing FMod. \nProgram will now exit."),
              std::string::npos)
        << run.err;
}

TEST(MusicStart, MissingTrackEndsWithCodeZero)
{
    // A data folder with everything but the music.
    const fs::path data = fs::temp_directory_path() / ("quillaby_no_music_" + std::to_string(::getpid()));
    fs::create_directories(data);
    for (const char* folder : {"textures", "meshes", "cgeffects"})
        if (fs::exists(fs::path(QUILLABY_BINARY_DIR) / folder) && !fs::exists(data / folder))
            fs::create_directory_symlink(fs::path(QUILLABY_BINARY_DIR) / folder, data / folder);
    const ProgramRun run = RunShow({"--data", data.string()}, "dummy");
    fs::remove_all(data);
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.err.find("Project ecxcxcxffect 3. Orrinwald !  : Problem initializing FMod. \nNo sound file."),
              std::string::npos)
        << run.err;
}

}  // namespace

// The music's start-up failures as a user meets them: no audio output, a missing track and a
// track that is not music each end the program with exit code 1 after its box (on stderr when
// headless), the track's failures with a line naming the file.
#include "e2e/child_process.h"
#include "e2e/data_folder.h"

#include <gtest/gtest.h>

namespace {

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

TEST(MusicStart, AMissingOrUnreadableTrackEndsWithCodeOneAndNamesTheFile)
{
    for (const bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "not music");
        const e2e::DataFolder data("music_start_data");
        if (missing)
            data.Remove(e2e::kTrack);
        else
            data.Replace(e2e::kTrack, std::string(20000, '\x33'));
        const ProgramRun run = RunShow({"--data", data.Path()}, "dummy");
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find("Project ecxcxcxffect 3. Orrinwald !  : Problem initializing FMod. \nNo sound file."),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("quillaby: the music file is missing or unreadable: " + data.Path(e2e::kTrack) + "\n"),
                  std::string::npos)
            << run.err;
    }
}

}  // namespace

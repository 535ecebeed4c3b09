// The command line as a user meets it: --help, --version, and a bad argument (exit code 2 with a
// usage line on stderr, no window), a capture name that is neither a folder nor a video among
// them.
#include "e2e/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Exit code of one run, with everything it wrote to stdout and stderr.
struct ProgramRun {
    int code;
    std::string out, err;
};

// Starts the built program with `args` after its own path, sends both outputs to cli.out and
// cli.err, and waits up to 20 s. The offscreen SDL driver and the unset display variables leave a
// run that did try to open a window with no screen to open it on. Every call uses the same two
// files, so runs go one after another.
ProgramRun RunProgram(const std::vector<std::string>& args)
{
    e2e::ChildOptions options;
    options.stdoutPath = "cli.out";
    options.stderrPath = "cli.err";
    options.setEnv = {"SDL_VIDEODRIVER=offscreen"};
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::string> argv = {e2e::Program()};
    argv.insert(argv.end(), args.begin(), args.end());
    e2e::Child child(argv, options);
    const int code = child.Wait(std::chrono::seconds(20));
    return {code, e2e::ReadFile("cli.out"), e2e::ReadFile("cli.err")};
}

TEST(CommandLine, HelpListsEveryOption)
{
    const ProgramRun run = RunProgram({"--help"});
    EXPECT_EQ(run.code, 0);
    for (const char* option : {"--windowed", "--fullscreen", "--no-music", "--data", "--capture", "--fps",
                               "--to", "--scene", "--trace", "--help", "--version"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, VersionPrintsAVersion)
{
    const ProgramRun run = RunProgram({"--version"});
    EXPECT_EQ(run.code, 0);
    // rfind from position 0 can only match at the start, so this checks that stdout begins with
    // "quillaby ".
    EXPECT_EQ(run.out.rfind("quillaby ", 0), 0u) << run.out;
}

TEST(CommandLine, BadArgumentsExitWithTwoAndAUsageLine)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"}, {"-x"}, {"stray"}, {"--fps", "0"}, {"--fps", "ten"}, {"--to", "-1"},
        {"--capture"}, {"--windowed", "--fullscreen"}, {"--help=yes"}, {"--data", "/nonexistent/folder"},
        {"--scene", "0"}, {"--scene", "6"}, {"--scene", "x"}, {"--scene", "+2"}, {"--scene"},
        {"--fps", " 5"}, {"--fps", "5 "}, {"--capture", "show.avi2"}, {"--capture", "frames.png"},
        {"--capture", "out.MP3"},
    };
    // These are removed first because a folder already holding one of these names would be taken,
    // and then the case would not test the name.
    const char* const refused[] = {"show.avi2", "frames.png", "out.MP3"};
    for (const char* name : refused) std::filesystem::remove_all(name);  // an existing folder would be taken
    for (const auto& args : cases) {
        const ProgramRun run = RunProgram(args);
        // args[0] labels a failure, so {"--fps", "0"} is reported as --fps.
        EXPECT_EQ(run.code, 2) << args[0];
        EXPECT_NE(run.err.find("Usage: quillaby"), std::string::npos) << args[0] << ": " << run.err;
    }
    // No refused name may exist afterwards, so the refusal has to come before any output is made.
    for (const char* name : refused) EXPECT_FALSE(std::filesystem::exists(name)) << name << " made nonetheless";
}

}  // namespace

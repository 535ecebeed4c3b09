// Start-up: settings forced, the dialog asked (or answered by the command line), the window opened
// (which runs the whole show initialisation), then the message loop until the quit message.
#include "shell/entry.h"

#include "core/music.h"
#include "platform/exit_status.h"
#include "platform/frame_capture.h"
#include "platform/interrupts.h"
#include "platform/setup_dialog.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "shell/command_line.h"
#include "shell/show_window.h"
#include "shell/window_proc.h"
#include "show/frame_driver.h"
#include "show/scene_start.h"
#include "show/shell_state.h"
#include "show/trace.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#ifndef QUILLABY_VERSION
#define QUILLABY_VERSION "0"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kEscapeKey = 27;
constexpr int kF1Key = 112;

struct RunOptions {
    double stopAt = -1.0;  // show-clock seconds; < 0 = never
    bool capture = false;
};

fs::path ExecutableFolder(const char* argv0)
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return exe.parent_path();
}

// A process that ends on a failure path (a picture or the music missing) still leaves a
// complete trace; a capture cut off that way never replaces the target.
void FinishOutputs()
{
    CloseTrace();
    AbandonFrameCapture();
}

// Progress of an offline capture on stderr, about once a second.
class CaptureProgress {
public:
    explicit CaptureProgress(double endClock) : end_(endClock) {}

    void Update(double showClock, int frames)
    {
        const auto now = Clock::now();
        const double sinceLast = std::chrono::duration<double>(now - last_).count();
        if (sinceLast < 1.0) return;
        const double rate = (frames - lastFrames_) / sinceLast;
        const double clockRate = (showClock - lastClock_) / sinceLast;  // show seconds per second
        last_ = now;
        lastFrames_ = frames;
        lastClock_ = showClock;
        const double left = clockRate > 0.0 ? (end_ - showClock) / clockRate : 0.0;
        std::fprintf(stderr, "\rcapture: show %.1f s of %.1f s, %.1f frames/s, about %d:%02d left   ",
                     showClock, end_, rate, int(left) / 60, int(left) % 60);
        std::fflush(stderr);
        shown_ = true;
    }

    ~CaptureProgress()
    {
        if (shown_) std::fputc('\n', stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    double end_;
    Clock::time_point last_ = Clock::now();
    int lastFrames_ = 0;
    double lastClock_ = 0.0;
    bool shown_ = false;
};

// Repeats until the quit message: events first; with the queue empty one frame, the fade armed on
// Escape, and the buffers presented (also while minimised). Returns the exit code: the quit
// message's, kExitFailed when an output could not be written, kExitSignalBase + the signal when
// SIGINT or SIGTERM stopped it (between two frames).
int MainLoop(const RunOptions& options)
{
    ShellState& shell = shellState;
    std::vector<std::uint8_t> pixels;
    if (options.capture) pixels.resize(std::size_t(kShowFrameWidth) * kShowFrameHeight * 4);
    CaptureProgress progress(options.stopAt >= 0.0 ? options.stopAt : kShowEnd);

    for (;;) {
        if (const int signal = PendingInterrupt()) return kExitSignalBase + signal;
        WindowEvent event;
        if (PollWindowEvent(event)) {
            ShowWindowProc(event);
            if (shell.quitPosted) break;
            continue;
        }
        clockState.timer.AdvanceFixedStep();
        if (shell.active && !RunFrame()) break;  // the show is over
        if (TraceFailed()) return kExitFailed;
        if (shell.keys[kEscapeKey] && !shell.fading) {
            shell.fading = true;
            shell.fadeStart = clockState.showClock;
        }
        if (options.capture) {
            ReadShowFrame(pixels.data());
            if (!CaptureFrame(pixels.data())) return kExitFailed;
            progress.Update(clockState.showClock, CapturedFrames());
        }
        PresentShowFrame();
        if (shell.keys[kF1Key]) shell.keys[kF1Key] = false;
        if (options.stopAt >= 0.0 && clockState.showClock >= options.stopAt) break;
    }
    return shell.quitCode;
}

}  // namespace

int QuillabyMain(int argc, char** argv)
{
    const char* program = "quillaby";
    // Until the show has loaded a signal ends the process at once (nothing is written yet); then
    // the main loop takes it between two frames.
    LeaveInterruptsToTheShow();
    const CommandLine cl = ParseCommandLine(argc, argv);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, cl.error.c_str());
        PrintUsageHint(program);
        return kExitUsage;
    }
    if (cl.help) {
        PrintUsage(program);
        return kExitDone;
    }
    if (cl.version) {
        std::printf("quillaby %s\n", QUILLABY_VERSION);
        return kExitDone;
    }
    // Output paths are taken relative to where the program was started, before it moves into
    // the data folder (the show's own paths are relative to that folder).
    std::error_code ec;
    const fs::path capturePath = cl.capture.empty() ? fs::path() : fs::absolute(cl.capture, ec);
    const fs::path tracePath = cl.trace.empty() ? fs::path() : fs::absolute(cl.trace, ec);
    if (!cl.capture.empty() && ClassifyCaptureTarget(capturePath.string()) == CaptureKind::Unknown) {
        std::fprintf(stderr, "%s: cannot capture to '%s': give a folder for PNG frames or a video file (%s)\n", program,
                     cl.capture.c_str(), VideoExtensions());
        PrintUsageHint(program);
        return kExitUsage;
    }

    ShellSettings& settings = shellSettings;
    if (settings.releaseBuild) {
        settings.showDialog = true;
        settings.fadeRate = 0.8;
        settings.musicEnabled = true;
        settings.partMode = 1;
        settings.wheelResync = false;
    }
    if (!cl.any && (settings.releaseBuild || settings.showDialog)) {
        if (SetupDialogAvailable()) {
            const SetupAnswer answer = RunSetupDialog();
            if (!answer.run) std::exit(kExitDone);
            settings.musicEnabled = answer.music;
            settings.fullscreen = !answer.windowed;
        } else {
            std::fprintf(stderr, "%s: no display for the setup dialog; playing with its defaults "
                                 "(music, full screen). See --help.\n", program);
            settings.fullscreen = true;
        }
    } else if (cl.any) {
        settings.musicEnabled = !cl.noMusic;
        settings.startAtScene = cl.scene;
        // An offline capture needs no full-screen window unless asked for one.
        settings.fullscreen = cl.fullscreen || (!cl.windowed && cl.capture.empty());
    }

    const fs::path dataDir = cl.dataDir.empty() ? ExecutableFolder(argv[0]) : fs::path(cl.dataDir);
    if (!fs::is_directory(dataDir, ec) || ::chdir(dataDir.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot use the data folder '%s'\n", program, dataDir.c_str());
        if (cl.dataDir.empty()) return kExitFailed;
        PrintUsageHint(program);
        return kExitUsage;
    }

    RunOptions options;
    options.stopAt = cl.to;
    if (cl.fps > 0) {
        shellState.fixedStep = 1.0 / cl.fps;
        shellState.fixedRate = cl.fps;
        shellState.captureMode = !cl.capture.empty();
    }
    CaptureOptions capture;
    if (!capturePath.empty()) {
        capture.output = capturePath.string();
        capture.fps = cl.fps;
        if (settings.musicEnabled) {
            capture.audioFile = (fs::current_path() / "music" / "[kTRACK] Quillaby.mp3").string();
            if (cl.scene > 1) capture.audioStart = kSceneStarts[cl.scene - 1].showTime;
        }
        if (!CaptureTargetUsable(capture)) return kExitFailed;
        options.capture = true;
        if (options.stopAt < 0.0) options.stopAt = kShowEnd;
    }
    std::atexit(FinishOutputs);
    if (!tracePath.empty() && !OpenTrace(tracePath.string())) return kExitFailed;
    if (settings.musicEnabled) PrefetchMusic();

    if (!OpenShowWindow(ShowWindowTitle(settings.smallRender), 800, 600, 32, settings.fullscreen)) {
        std::fprintf(stderr, "%s: the show window could not be opened\n", program);
        return kExitFailed;
    }
    CatchInterrupts();
    // The capture starts only now that everything has loaded: a failed start leaves an existing
    // video or folder as it was.
    if (options.capture && !OpenFrameCapture(capture)) {
        CloseShowWindow();
        return kExitFailed;
    }

    int code = MainLoop(options);
    CloseShowWindow();
    if (code >= kExitSignalBase && options.capture)
        std::fprintf(stderr, "%s: interrupted: the capture %s was cut short at %.2f s of show time (%d frames)\n",
                     program, capture.output.c_str(), clockState.showClock, CapturedFrames());
    bool written = CloseTrace();
    if (options.capture) written = CloseFrameCapture() && written;
    if (!written) code = kExitFailed;
    return code;
}

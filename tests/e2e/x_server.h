// A private Xvfb server for the tests that drive real X windows: a display number nobody uses,
// no window manager, stopped with the object.
#pragma once
#include "e2e/child_process.h"

#include <filesystem>
#include <string>
#include <thread>

namespace e2e {

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // False when Xvfb is not installed or would not start. `screen` is "WIDTHxHEIGHTxDEPTH".
    bool Start(const std::string& screen)
    {
        namespace fs = std::filesystem;
        if (!ToolAvailable("Xvfb")) return false;
        // The X socket and lock files tell which displays are taken.
        for (int n = 80 + getpid() % 100; n < 400 && display_.empty(); n += 7) {
            const std::string num = std::to_string(n);
            if (fs::exists("/tmp/.X11-unix/X" + num) || fs::exists("/tmp/.X" + num + "-lock")) continue;
            // -noreset: by default the server resets when its last client leaves, and a program
            // started right after another has ended finds no display while it does.
            xvfb_.Start({"Xvfb", ":" + num, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
            for (int i = 0; i < 200 && xvfb_.Running(); ++i) {
                if (fs::exists("/tmp/.X11-unix/X" + num)) {
                    display_ = ":" + num;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (display_.empty()) xvfb_.Kill();
        }
        return !display_.empty();
    }

    const std::string& Display() const { return display_; }

    // Options for a program on this display (sound on SDL's dummy driver).
    ChildOptions Options(const std::string& name = "") const
    {
        ChildOptions options;
        options.setEnv = {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy"};
        options.unsetEnv = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
        if (!name.empty()) {
            options.stdoutPath = name + ".out";
            options.stderrPath = name + ".err";
        }
        return options;
    }

    // Runs an X tool on this display; its stdout.
    std::string Tool(const std::vector<std::string>& argv) const
    {
        std::string out;
        RunTool(argv, &out, Options());
        return out;
    }

private:
    std::string display_;
    Child xvfb_;
};

}  // namespace e2e

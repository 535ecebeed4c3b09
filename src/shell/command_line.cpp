// Long options with a separate or attached (--opt=VALUE) value; -h and -V as short forms.
#include "shell/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A whole number first..last, digits only (no sign, no blanks).
bool ParseInt(const std::string& text, int first, int last, int& out)
{
    // Digits only, checked before strtol, so "+5", "-1" or " 5", which strtol would take, fail;
    // "007" passes as 7. The errno and end checks then catch a digit string too long for a long,
    // which sets ERANGE.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The range is checked on the long before narrowing, so "1001" fails --fps (1..1000) and
    // cannot wrap when cast to int.
    if (errno != 0 || *end != '\0' || v < first || v > last) return false;
    out = int(v);
    return true;
}

bool ParseSeconds(const std::string& text, double& out)
{
    // Empty text must be caught here: strtod would read nothing, leave end on the terminating null
    // and return 0, which would pass every test below.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // isfinite rejects "inf" and "nan", which strtod parses without error; ERANGE rejects "1e999";
    // "-0" passes, as -0.0 is not below 0.0.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0.0) return false;
    out = v;
    return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine cl;
    // Set from the count alone, so even an argument that later fails counts as one.
    cl.any = argc > 1;
    // The loop stops at the first error, so only that message is kept and later arguments are not
    // read.
    for (int i = 1; i < argc && cl.error.empty(); ++i) {
        std::string arg = argv[i];
        std::string value;
        bool attached = false;
        // Only a "--" word is split at '=': "-h=1" stays whole and ends in the invalid-option
        // branch as 'h=1'.
        if (arg.rfind("--", 0) == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                // arg keeps only the name, so "--fps=60" compares as "--fps" with value "60", and
                // messages name the option without its value.
                arg.resize(eq);
                attached = true;
            }
        }
        // A separate value is the next word whatever it holds: "--data --windowed" takes
        // "--windowed" as the folder, and ++i keeps the loop from reading it again.
        auto takeValue = [&](std::string& into) {
            if (attached) {
                into = value;
            } else if (i + 1 < argc) {
                into = argv[++i];
            } else {
                cl.error = "option '" + arg + "' requires an argument";
                return false;
            }
            // Catches both "--data=" and an empty separate word.
            if (into.empty()) {
                cl.error = "option '" + arg + "' requires a non-empty argument";
                return false;
            }
            return true;
        };
        auto noValue = [&] {
            if (attached) cl.error = "option '" + arg + "' doesn't allow an argument";
            return !attached;
        };

        std::string text;
        // A repeated flag is harmless; a repeated value option keeps its last value.
        if (arg == "--help" || arg == "-h") { if (noValue()) cl.help = true; }
        else if (arg == "--version" || arg == "-V") { if (noValue()) cl.version = true; }
        else if (arg == "--windowed") { if (noValue()) cl.windowed = true; }
        else if (arg == "--fullscreen") { if (noValue()) cl.fullscreen = true; }
        else if (arg == "--no-music") { if (noValue()) cl.noMusic = true; }
        else if (arg == "--data") takeValue(cl.dataDir);
        else if (arg == "--capture") takeValue(cl.capture);
        else if (arg == "--trace") takeValue(cl.trace);
        else if (arg == "--fps") {
            // The && keeps takeValue's own message when the value is missing; only a present value
            // that fails parsing gets this one.
            if (takeValue(text) && !ParseInt(text, 1, 1000, cl.fps))
                cl.error = "invalid frame rate '" + text + "' (a whole number from 1 to 1000)";
        } else if (arg == "--scene") {
            if (takeValue(text) && !ParseInt(text, 1, 5, cl.scene))
                cl.error = "invalid scene '" + text + "' (1 to 5: crystal, garden, blob, glass box, tentacle)";
        } else if (arg == "--to") {
            if (takeValue(text) && !ParseSeconds(text, cl.to))
                cl.error = "invalid time '" + text + "' (seconds of show clock, 0 or more)";
        } else if (arg.rfind("--", 0) == 0) {
            cl.error = "unrecognized option '" + arg + "'";
        } else if (arg.size() > 1 && arg[0] == '-') {
            cl.error = "invalid option -- '" + arg.substr(1) + "'";
        } else {
            cl.error = "unexpected argument '" + arg + "'";
        }
    }
    // Checked after the loop, so the order of the two flags does not matter.
    if (cl.error.empty() && cl.windowed && cl.fullscreen)
        cl.error = "--windowed and --fullscreen exclude each other";
    // Only a capture without --fps gets 30; an explicit rate is kept, and without --capture fps
    // stays 0 (real time) unless given.
    if (cl.error.empty() && !cl.capture.empty() && cl.fps == 0) cl.fps = 30;
    return cl;
}

void PrintUsage(const char* program)
{
    // The %g prints 347.0 as "347".
    std::printf(
        "Usage: %s [OPTION]...\n"
        "Quillaby: a real-time audio-visual show (about six minutes of music and five scenes).\n"
        "Without options the setup dialog asks for music and windowed play. Any option skips\n"
        "the dialog; unanswered, it means music on and full screen.\n"
        "\n"
        "  --windowed         play in an 800 x 600 window\n"
        "  --fullscreen       play full screen (the default)\n"
        "  --no-music         no sound; the show clock runs free and the show does not end\n"
        "                     by itself (Escape fades it out)\n"
        "  --data DIR         folder with textures/, meshes/, cgeffects/ and music/\n"
        "                     (default: the folder of the executable)\n"
        "  --capture OUT      render offline: OUT is a folder of numbered PNG frames\n"
        "                     (frame_000000.png, ...) or a video (.mp4 .mkv .webm .mov .avi,\n"
        "                     through ffmpeg, with the music); windowed unless --fullscreen\n"
        "                     is given. Ctrl-C ends a capture cleanly with what it has\n"
        "  --fps N            offline frame rate: the clock advances by exactly 1/N s per\n"
        "                     frame (default 30 with --capture)\n"
        "  --to T             stop (exit code 0) once the show clock reaches T seconds;\n"
        "                     a capture stops at %g s otherwise\n"
        "  --scene N          start at scene N: 1 crystal (0 s), 2 garden (66 s), 3 blob\n"
        "                     (182.4 s), 4 glass box (226.7 s), 5 tentacle (279.7 s); clock and\n"
        "                     music start there and the scenes before it are skipped. Pictures\n"
        "                     a scene takes over from the one before it (the blob scene's first\n"
        "                     picture is the garden's last frame) start black\n"
        "  --trace FILE       write one JSON object per frame (clock, parts, flags, camera)\n"
        "  -h, --help         show this help and exit\n"
        "  -V, --version      show the version and exit\n"
        "\n"
        "Keys: Escape fades the show out and ends it. The middle mouse button records the\n"
        "viewer values; they are printed and put on the clipboard at the end of the fade.\n"
        "Headless (no display): SDL_VIDEODRIVER=offscreen.\n"
        "\n"
        "Exit status: 0 the show ended, 1 it failed (start-up, or an output that could not be\n"
        "written), 2 bad arguments, 130 or 143 stopped by SIGINT or SIGTERM.\n",
        program, 347.0);
}

void PrintUsageHint(const char* program)
{
    std::fprintf(stderr, "Usage: %s [OPTION]...\nTry '%s --help' for more information.\n", program, program);
}

// Reading what a run of the program leaves: the options of a headless run, and the lines and
// fields of a --trace file (one JSON object per line; fields read by name, no JSON library).
#pragma once
#include "e2e/child_process.h"

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// Offscreen video and the dummy audio driver; stdout and stderr into NAME.out and NAME.err.
inline ChildOptions Headless(const std::string& name)
{
    ChildOptions options;
    options.setEnv = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.stdoutPath = name + ".out";
    options.stderrPath = name + ".err";
    return options;
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A number field of a trace line; NaN when the line has none (or it is null).
inline double NumberField(const std::string& line, const std::string& name)
{
    const std::regex re("\"" + name + "\":(-?[0-9.eE+-]+)");
    std::smatch m;
    if (!std::regex_search(line, m, re)) return NAN;
    return std::stod(m[1]);
}

inline bool BoolField(const std::string& line, const std::string& name)
{
    return line.find("\"" + name + "\":true") != std::string::npos;
}

}  // namespace e2e

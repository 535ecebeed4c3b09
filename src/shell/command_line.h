// The command line, GNU style. With no arguments the show asks the setup dialog; any argument
// skips the dialog, and --windowed/--fullscreen/--no-music answer it.
#pragma once
#include <string>

struct CommandLine {
    bool any = false;           // at least one argument: the dialog is not shown
    bool help = false;
    bool version = false;
    bool windowed = false;
    bool fullscreen = false;
    bool noMusic = false;
    std::string dataDir;        // empty: the folder of the executable
    std::string capture;        // folder of PNG frames, or a video file (.mp4 .mkv .webm .mov .avi)
    int fps = 0;                // offline frame rate; 0 = real time
    double to = -1.0;           // stop once the show clock reaches this; < 0 = no limit
    int scene = 0;              // 1..5: start at that scene; 0 = from the beginning
    std::string trace;          // JSON-lines trace file
    std::string error;          // not empty: a bad argument (exit code 2)
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

void PrintUsage(const char* program);       // the full --help text, to stdout
void PrintUsageHint(const char* program);   // usage line and --help pointer, to stderr

// Offline capture of the show frame: numbered PNG files (frame_000000.png, ...) in a folder, or,
// for an output ending in .mp4/.mkv, raw frames piped to an ffmpeg child process with the music
// muxed in.
#pragma once
#include <cstdint>
#include <string>

struct CaptureOptions {
    std::string output;    // folder, or a .mp4/.mkv file
    int fps = 30;
    int width = 800, height = 600;
    std::string audioFile; // muxed into a video when not empty and present
};

bool CaptureIsVideo(const std::string& output);

// False, with the reason on stderr, when the folder cannot be made or ffmpeg not started.
bool OpenFrameCapture(const CaptureOptions& options);
// rgba: width * height * 4 bytes, top row first. False on a write error (reported once).
bool CaptureFrame(const std::uint8_t* rgba);
// Finishes the output (waits for ffmpeg). Safe to call twice. False when the output is bad.
bool CloseFrameCapture();
int CapturedFrames();

// Writes one RGBA picture (top row first) as an 8-bit RGB PNG (alpha dropped); fast compression.
bool WritePngRgba(const std::string& path, const std::uint8_t* rgba, int width, int height);

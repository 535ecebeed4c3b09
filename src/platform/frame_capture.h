// Offline capture of the show frame: numbered PNG files (frame_000000.png, ...) in a folder, or,
// for a video name (.mp4 .mkv .webm .mov .avi), raw frames piped to an ffmpeg child process with
// the music muxed in.
//
// Nothing is ever left half-written under a final name: each PNG frame is written to a hidden
// temporary name beside it and renamed when complete, and a video is written to a hidden
// temporary file beside the target, which replaces the target only once ffmpeg has finished it.
// ffmpeg runs in a process group of its own, so a Ctrl-C in the terminal reaches only the show,
// which then closes the video cleanly.
#pragma once
#include <cstdint>
#include <string>

enum class CaptureKind {
    Frames,   // a folder of PNG frames: a name without extension, or an existing folder
    Video,    // a video container ffmpeg writes
    Unknown,  // any other name with an extension: refused
};

// By the name and, for an existing folder, the file system.
CaptureKind ClassifyCaptureTarget(const std::string& output);

// The video extensions, for messages: ".mp4 .mkv .webm .mov .avi".
const char* VideoExtensions();

struct CaptureOptions {
    std::string output;        // folder, or a video file
    int fps = 30;
    int width = 800, height = 600;
    std::string audioFile;     // muxed into a video when not empty and present
    double audioStart = 0.0;   // seconds into audioFile at the video's first frame
};

// Checks, before the show loads, what can be checked without writing: a folder target must not
// be a file, a video's folder must exist. False with the reason on stderr.
bool CaptureTargetUsable(const CaptureOptions& options);

// Makes the folder or starts ffmpeg. False, with the reason on stderr, when the folder cannot be
// made or ffmpeg not started.
bool OpenFrameCapture(const CaptureOptions& options);
// rgba: width * height * 4 bytes, top row first. False on a write error (reported once). PNG
// frames are compressed and written on a thread of their own, up to two frames behind: a frame
// that cannot be written fails a later call, or CloseFrameCapture.
bool CaptureFrame(const std::uint8_t* rgba);
// Finishes the output: writes the PNG frames still waiting, or waits for ffmpeg and puts the
// video in place of the target. False when a frame could not be written or the output is bad (a
// video's target is then left as it was). Safe to call twice.
bool CloseFrameCapture();
// Stops the capture without finishing it: ffmpeg is stopped, its temporary file removed and the
// target left as it was. For an exit in the middle of a capture. Safe to call twice.
void AbandonFrameCapture();
bool FrameCaptureOpen();
int CapturedFrames();

// Writes one RGBA picture (top row first) as an 8-bit RGB PNG (alpha dropped); fast compression.
bool WritePngRgba(const std::string& path, const std::uint8_t* rgba, int width, int height);

// The developer performance log: one frame-rate sample per tenth of a second of show clock, kept
// in the engine context, smoothed and written when the window closes.
#pragma once
#include "core/show_context.h"

// The developer file of the log, relative to the working folder (its folder is not created),
// and the show time it covers, seconds.
inline constexpr const char* kPerfLogFile = "c://logs//Quillaby post3.log";
inline constexpr double kPerfLogDuration = 310.0;

// Opens the log file (a failed open stays silent) and prepares trunc(duration * 10) samples,
// sample i at time i * 0.1 with fps 0.
void OpenPerfLog(ShowContext& context, const char* fileName, double duration);

// Stores {time, fps, value} in the sample of time's tenth of a second; a later frame in the same
// tenth overwrites an earlier one. Times outside the log are ignored.
void RecordPerfSample(ShowContext& context, double fps, double time, int value);

// Writes the sample count, then smooths the fps values in place with the kernel
// (2 3 6 20 6 3 2) / 42, running forwards so each sample sees its smoothed left neighbours, and
// writes time, fps and value of every sample on lines of their own. Closes the file and frees the
// samples.
void WritePerfLog(ShowContext& context);

// The program's exit codes, and the way out after a failure nothing can mend.
#pragma once
#include <string>

inline constexpr int kExitDone = 0;          // the show ran to its end, or the viewer ended it
inline constexpr int kExitFailed = 1;        // start-up failure, or an output that could not be written
inline constexpr int kExitUsage = 2;         // a bad command line
inline constexpr int kExitSignalBase = 128;  // + the signal number: 130 after SIGINT, 143 after SIGTERM

// Writes "quillaby: <what>" on stderr and ends the process with kExitFailed. The exit handlers
// run (they finish the outputs that are open).
[[noreturn]] void ExitAfterFailure(const std::string& what);

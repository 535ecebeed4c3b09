// SIGINT and SIGTERM while the show runs. Until start-up is over they end the process at once
// (nothing has been written yet); from then on the first one is only noted, so that the main
// loop can stop at a frame boundary and finish its outputs (a capture closed cleanly, the trace
// complete), and a second one ends the process at once.
#pragma once

// Before SDL starts: SDL must not turn the signals into quit requests of its own, which could
// not be told apart from the window's close box.
void LeaveInterruptsToTheShow();

// After start-up: the first SIGINT or SIGTERM is noted from here on.
void CatchInterrupts();

// The signal noted (SIGINT or SIGTERM), or 0 when none came.
int PendingInterrupt();

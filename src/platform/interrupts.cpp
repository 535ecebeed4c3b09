// Signal handlers that only note the signal; the second one restores the default and re-raises.
#include "platform/interrupts.h"

#include <SDL.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t gPending = 0;

void OnInterrupt(int signal)
{
    if (gPending != 0) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    gPending = signal;
}

}  // namespace

void LeaveInterruptsToTheShow() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

void CatchInterrupts()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a write to the encoder or a PNG file simply goes on
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int PendingInterrupt() { return gPending; }

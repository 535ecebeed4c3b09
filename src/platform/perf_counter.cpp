// SDL's performance counter (CLOCK_MONOTONIC underneath); usable before SDL_Init.
#include "platform/perf_counter.h"

#include <SDL.h>

std::uint64_t ReadPerformanceCounter() { return SDL_GetPerformanceCounter(); }

std::uint64_t PerformanceFrequency() { return SDL_GetPerformanceFrequency(); }

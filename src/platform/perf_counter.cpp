// SDL's performance counter (CLOCK_MONOTONIC underneath); usable before SDL_Init.
#include "platform/perf_counter.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

std::uint64_t ReadPerformanceCounter() { return SDL_GetPerformanceCounter(); }

std::uint64_t PerformanceFrequency() { return SDL_GetPerformanceFrequency(); }

double SecondsSinceLaunch()
{
    // Field 22 of /proc/self/stat is the start time in clock ticks after boot; the command name
    // (field 2) is in parentheses and may hold spaces, so fields are counted after its ')'.
    static const double launchedAt = [] {
        char text[1024] = "";
        std::FILE* f = std::fopen("/proc/self/stat", "r");
        if (!f) return -1.0;
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        text[n] = '\0';
        const char* p = std::strrchr(text, ')');
        if (!p) return -1.0;
        unsigned long long ticks = 0;
        for (int field = 2; *p && field < 22; ++p)
            if (*p == ' ') ++field;
        if (std::sscanf(p, "%llu", &ticks) != 1) return -1.0;
        return double(ticks) / double(sysconf(_SC_CLK_TCK));
    }();
    if (launchedAt < 0.0) return 0.0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec) - launchedAt;
}

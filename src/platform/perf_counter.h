// The high-resolution performance counter: a monotonic tick count and its rate. The frame clock
// (ShowTimer) is built on it.
#pragma once
#include <cstdint>

std::uint64_t ReadPerformanceCounter();
std::uint64_t PerformanceFrequency();  // ticks per second

// Seconds since the kernel started this process (10 ms steps): how long the start-up took.
double SecondsSinceLaunch();

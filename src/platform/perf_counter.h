// The high-resolution performance counter: a monotonic tick count and its rate. The frame clock
// (ShowTimer) is built on it.
#pragma once
#include <cstdint>

std::uint64_t ReadPerformanceCounter();
std::uint64_t PerformanceFrequency();  // ticks per second

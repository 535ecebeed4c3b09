// Graphics card classification from the GL vendor and renderer strings: substring tests in a
// fixed order, case-sensitive, a later match overriding an earlier one.
#pragma once
#include <cstdint>

struct GpuClassification {
    std::uint8_t isAti = 0;
    double factor = 1.0;
    int model = 0;
};

// Null strings count as empty.
GpuClassification ClassifyGpuStrings(const char* vendor, const char* renderer);

// True when the GL extension string names fragment programs ("fragment_program" anywhere).
bool HasFragmentPrograms(const char* extensions);

// The classification table. The factors are kept for the record: no part reads them.
#include "core/gpu_classification.h"

#include "core/show_context.h"

#include <epoxy/gl.h>

#include <cstring>

namespace {

bool Contains(const char* text, const char* part) { return text && std::strstr(text, part) != nullptr; }

struct RendererRule {
    const char* substring;
    double factor;  // 0: the rule sets the model instead
    int model;
};

// Applied in this order after the vendor test.
constexpr RendererRule kRendererRules[] = {
    {"5200", 0.0, 5200}, {"59", 1.4, 0},   {"58", 1.2, 0},   {"9600", 1.5, 0},
    {"9700", 2.0, 0},    {"9800", 2.75, 0}, {"X800", 2.95, 0}, {"X600", 1.8, 0},
    {"X300", 1.6, 0},    {"6800", 2.95, 0},
};

}  // namespace

GpuClassification ClassifyGpuStrings(const char* vendor, const char* renderer)
{
    GpuClassification gpu;
    if (Contains(vendor, "ATI")) {
        gpu.isAti = 1;
        gpu.factor = 1.5;
    }
    for (const RendererRule& rule : kRendererRules) {
        if (!Contains(renderer, rule.substring)) continue;
        if (rule.model != 0) gpu.model = rule.model;
        else gpu.factor = rule.factor;
    }
    return gpu;
}

bool HasFragmentPrograms(const char* extensions) { return Contains(extensions, "fragment_program"); }

void ShowContext::ClassifyGpu()
{
    const auto* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const GpuClassification gpu = ClassifyGpuStrings(vendor, renderer);
    gpuIsAti = gpu.isAti;
    gpuFactor = gpu.factor;
    gpuModel = gpu.model;
}

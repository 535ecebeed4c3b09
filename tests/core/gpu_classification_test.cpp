// The graphics classification table and the fragment-program check.
#include "core/gpu_classification.h"

#include <gtest/gtest.h>

namespace {

// Each row runs the strings through ClassifyGpuStrings and checks all three results. The rows
// after the real card names use made-up renderer strings to pin down the order of the rules, so
// reordering the table shows up here.
TEST(GpuClassification, LaterRulesOverrideEarlierOnes)
{
    struct Case {
        const char* vendor;
        const char* renderer;
        bool isAti;
        double factor;
        int model;
    };
    // The last rows trace the order. "9600 59" ends with factor 1.5, not 1.4, because the 9600
    // rule comes later. "5200 9800" keeps model 5200 from one rule and factor 2.75 from another.
    // The lower-case vendor and renderer match nothing, so isAti stays false and the factor stays
    // 1.0.
    const Case cases[] = {
        {"NVIDIA Corporation", "GeForce FX 5200/AGP/SSE2", false, 1.0, 5200},
        {"NVIDIA Corporation", "GeForce FX 5900 Ultra", false, 1.4, 0},
        {"NVIDIA Corporation", "GeForce FX 5800", false, 1.2, 0},
        {"NVIDIA Corporation", "GeForce 6800 GT", false, 2.95, 0},
        {"ATI Technologies Inc.", "RADEON 9600 XT", true, 1.5, 0},
        {"ATI Technologies Inc.", "RADEON 9700 PRO", true, 2.0, 0},
        {"ATI Technologies Inc.", "RADEON 9800 PRO", true, 2.75, 0},
        {"ATI Technologies Inc.", "RADEON X800 XT", true, 2.95, 0},
        {"ATI Technologies Inc.", "RADEON X600", true, 1.8, 0},
        {"ATI Technologies Inc.", "RADEON X300", true, 1.6, 0},
        {"ATI Technologies Inc.", "Radeon 7000", true, 1.5, 0},         // the vendor alone
        {"Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", false, 1.0, 0},    // none matches
        {"ati technologies", "radeon x800", false, 1.0, 0},             // case-sensitive
        {"X", "X800 6800", false, 2.95, 0},                              // both give 2.95
        {"X", "9600 59", false, 1.5, 0},                                 // 9600 is tested after 59
        {"X", "5200 9800", false, 2.75, 5200},                           // model and factor together
        {nullptr, nullptr, false, 1.0, 0},
    };
    for (const Case& c : cases) {
        const GpuClassification gpu = ClassifyGpuStrings(c.vendor, c.renderer);
        // A null renderer is never streamed, because inserting a null char pointer into a stream
        // is undefined.
        const char* name = c.renderer ? c.renderer : "(null)";
        // isAti is compared as non-zero, so any set value counts as true.
        EXPECT_EQ(gpu.isAti != 0, c.isAti) << name;
        EXPECT_DOUBLE_EQ(gpu.factor, c.factor) << name;
        EXPECT_EQ(gpu.model, c.model) << name;
    }
}

TEST(GpuClassification, FragmentProgramsAreFoundAnywhereInTheExtensionString)
{
    EXPECT_TRUE(HasFragmentPrograms("GL_ARB_multitexture GL_ARB_fragment_program GL_ARB_vertex_program"));
    EXPECT_TRUE(HasFragmentPrograms("GL_NV_fragment_program2"));
    EXPECT_FALSE(HasFragmentPrograms("GL_ARB_multitexture GL_ARB_vertex_program"));
    EXPECT_FALSE(HasFragmentPrograms("GL_ARB_FRAGMENT_PROGRAM"));
    EXPECT_FALSE(HasFragmentPrograms(""));
    EXPECT_FALSE(HasFragmentPrograms(nullptr));
}

}  // namespace

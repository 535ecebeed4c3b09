// ShowContext: the one engine record every part works through: the model context (camera,
// light, material, textures, programs, models, pass parameters) and what only the show core
// owns: the frame link, the performance log and the graphics classification. One instance in
// static storage (showContext); nothing in it is allocated per frame.
#pragma once
#include "mesh/model_context.h"

#include <cstdint>
#include <fstream>
#include <vector>

struct FrameInput;

// One performance-log entry: a tenth of a second of show time.
struct PerfSample {
    double time = 0.0;  // seconds of show clock
    double fps = 0.0;   // frames per second (0 while no frame started in this tenth)
    int value = 0;
};

struct ShowContext : ModelContext {
    // --- Frame link: the FrameInput block the drawing part was given, for routines that only
    // receive the context.
    FrameInput* frameInput = nullptr;

    // --- Performance log (see core/perf_log.h)
    std::ofstream perfStream;
    std::vector<PerfSample> perfSamples;  // trunc(perfDuration * 10) entries while open
    double perfDuration = 0.0;            // seconds of show clock covered by the log

    // --- Graphics classification (core/gpu_classification.h), set once by the show
    // initialisation; nothing in the show reads it afterwards.
    std::uint8_t gpuIsAti = 0;
    double gpuFactor = 1.0;
    int gpuModel = 0;

    // Fills the graphics classification from the current GL context's vendor and renderer.
    void ClassifyGpu();
};

// The one engine context of the process.
extern ShowContext showContext;

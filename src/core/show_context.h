// ShowContext: the one engine record every part and render routine works through: camera and
// light camera, light and material defaults, the loading-progress callback, the performance log,
// the pass parameters, and (added by their subsystems) textures, programs, models and the outline
// font. One instance in static storage (showContext); nothing in it is allocated per frame.
#pragma once
#include <cstdint>
#include <fstream>
#include <vector>

#include "mesh/model_slots.h"
#include "mesh/model_transform.h"
#include "render/cg_program_table.h"
#include "render/mat4.h"
#include "render/outline_text.h"
#include "render/texture_slots.h"
#include "render/vec3.h"

struct FrameInput;

// Eye, target and up of a camera; serves the view camera and the light's point of view alike.
struct CameraRecord {
    Vec3 eye;
    Vec3 target;
    Vec3 up;

    // Each of eye, target and up becomes from + (to - from) * t, with t rounded to float and the
    // Vec3 state rules applied (an undefined vector blends to the origin). from and to may be
    // this record.
    void BlendCamera(double t, const CameraRecord& from, const CameraRecord& to);
};

// One performance-log entry: a tenth of a second of show time.
struct PerfSample {
    double time = 0.0;  // seconds of show clock
    double fps = 0.0;   // frames per second (0 while no frame started in this tenth)
    int value = 0;
};

struct ShowContext {
    // --- Progress: loaders report each resource through Present; the show initialisation
    // installs the loading screen's redraw here. Empty until then.
    void (*progressCallback)(double step) = nullptr;

    // --- Frame link: the FrameInput block the drawing part was given, for routines that only
    // receive the context.
    FrameInput* frameInput = nullptr;

    // --- Window: opaque handle of the window layer, kept for building the outline font.
    void* deviceContext = nullptr;

    // --- Outline font (render/outline_text.h): metrics of codes 0..122 (the rest stay zero), em
    // units; the glyph of code c is display list fontListBase + c.
    GlyphMetricsFloat glyphMetrics[kGlyphListCount] = {};
    unsigned fontListBase = 0;

    // --- Light
    Vec3 lightDirection{1.0f, 0.0f, 0.0f};      // directional light, towards the light
    double lightAmbient[3] = {1.0, 1.0, 1.0};   // light-model ambient, 0..1

    // --- Camera: rewritten by each part before it draws.
    CameraRecord camera{Vec3(0.0f, 2.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 1.0f)};
    Vec3 spareVectors[3];  // not used by the show
    CameraRecord lightCamera;  // the light's point of view for shadowed model drawing

    // --- Material colours, 0..1
    double materialAmbient[3] = {0.1, 0.1, 0.1};
    double materialDiffuse[3] = {0.3, 0.6, 1.0};

    // --- Model drawing state (mesh/model_renderer.h): scenes set what they rely on before
    // drawing; those that change onlyMesh or drawFraction put them back to -1 and 1.0.
    ModelTransform modelTransform;
    std::vector<Mat4> meshTransforms;  // not used by the show
    double materialAlpha = 1.0;  // alpha of ApplyMaterial's colours and of model faces
    GLenum modelBlendFactor = GL_ONE_MINUS_SRC_ALPHA;
    double modelTime = 0.0;      // animation time of model draws, 0..1; nothing changes it
    int onlyMesh = -1;           // -1 draws every mesh, else only the mesh of that index
    float drawFraction = 1.0f;   // share of each mesh's faces drawn, 0..1, leading faces first
    int modelSpareIndices[3] = {-1, -1, -1};  // not used by the show
    std::uint8_t modelSpareFlags = 0;          // not used by the show

    // --- Performance log (see core/perf_log.h)
    std::ofstream perfStream;
    std::vector<PerfSample> perfSamples;  // trunc(perfDuration * 10) entries while open
    double perfDuration = 0.0;            // seconds of show clock covered by the log

    // --- Programs (render/cg_program_table.h); the constructor starts the first program context.
    CgProgramTable programTable;

    // --- Textures (render/texture_slots.h, loaders in render/texture_loader.h)
    TextureSlots textureSlots;
    int slotBase = 0;  // base of the current part's texture slot numbers; 0 outside parts

    // --- Models (mesh/model_slots.h): filled by LoadModel at start-up.
    ModelSlot modelSlots[kModelSlotCount];

    // --- Pass parameters
    int screenMode = 2;             // 1 = 640x480, 2 = 800x600 inside the 1024x1024 target
    std::uint8_t glowPass = 0;      // set while a glow pass draws
    double fovOffset = 0.0;         // degrees added to the 75-degree vertical field of view
    double nearPlane = 1.5;         // scene projection near plane
    double farPlane = 100.0;        // scene projection far plane
    int captureSize = 512;          // side of the glow captures, pixels

    // --- Graphics classification (core/gpu_classification.h), set once by the show
    // initialisation; nothing in the show reads it afterwards.
    std::uint8_t gpuIsAti = 0;
    double gpuFactor = 1.0;
    int gpuModel = 0;

    ShowContext() = default;
    ShowContext(const ShowContext&) = delete;
    ShowContext& operator=(const ShowContext&) = delete;

    // Calls progressCallback with the step (seconds) if one is installed.
    void Present(double step);
    // Stores eye, target and up as floats, all states 1.
    void SetCamera(double eyeX, double eyeY, double eyeZ, double targetX, double targetY,
                   double targetZ, double upX, double upY, double upZ);
    // gluLookAt with camera.
    void ApplyCamera() const;
    void SetMaterialColours(double ambientR, double ambientG, double ambientB, double diffuseR,
                            double diffuseG, double diffuseB);
    // Light 0 as a directional light along lightDirection; light-model ambient = lightAmbient;
    // lighting and light 0 enabled.
    void ApplyLight() const;
    // Front ambient and diffuse from the material colours with materialAlpha, set through colour
    // material (which is left disabled).
    void ApplyMaterial() const;
    // Fills the graphics classification from the current GL context's vendor and renderer.
    void ClassifyGpu();
};

// The one engine context of the process.
extern ShowContext showContext;

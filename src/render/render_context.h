// RenderContext: the render kit's share of the engine context: the loading-progress callback,
// camera and light camera, light and material defaults, the outline font, the texture slot table
// with its slot base, the program table and the pass parameters. The model renderer extends it
// (mesh/model_context.h) and the show's engine context extends that (core/show_context.h), so
// every routine takes the narrowest record it needs and a part passes its ShowContext to all.
#pragma once
#include "render/cg_program_table.h"
#include "render/outline_text.h"
#include "render/scene_slots.h"
#include "render/texture_slots.h"
#include "render/vec3.h"

#include <cstdint>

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

struct RenderContext {
    // --- Progress: loaders report each resource through Present; the show initialisation
    // installs the loading screen's redraw here. Empty until then.
    void (*progressCallback)(double step) = nullptr;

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

    // --- Material colours, 0..1, and the alpha of ApplyMaterial's colours and of model faces
    double materialAmbient[3] = {0.1, 0.1, 0.1};
    double materialDiffuse[3] = {0.3, 0.6, 1.0};
    double materialAlpha = 1.0;

    // --- Programs (render/cg_program_table.h); the constructor starts the first program context.
    CgProgramTable programTable;

    // --- Textures (render/texture_slots.h, loaders in render/texture_loader.h)
    TextureSlots textureSlots;
    int slotBase = 0;  // base of the current part's texture slot numbers; 0 outside parts
    // The slots the part now loading owns (render/slot_map.h); the loaders check them in debug
    // builds. Every slot while nothing is loading.
    const SceneSlots* loadingSlots = &kAnySlots;

    // --- Pass parameters
    int screenMode = 2;             // 1 = 640x480, 2 = 800x600 inside the 1024x1024 target
    std::uint8_t glowPass = 0;      // set while a glow pass draws
    double fovOffset = 0.0;         // degrees added to the 75-degree vertical field of view
    double nearPlane = 1.5;         // scene projection near plane
    double farPlane = 100.0;        // scene projection far plane
    int captureSize = 512;          // side of the glow captures, pixels

    RenderContext() = default;
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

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
};

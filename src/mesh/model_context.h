// ModelContext: the render context with the model renderer's share added: the loaded models and
// the state model draws read (transform, blend factor, animation time, mesh selection). The show's
// engine context extends it (core/show_context.h).
#pragma once
#include "mesh/model_slots.h"
#include "mesh/model_transform.h"
#include "render/mat4.h"
#include "render/render_context.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

struct ModelContext : RenderContext {
    // --- Model drawing state (mesh/model_renderer.h): scenes set what they rely on before
    // drawing; those that change onlyMesh or drawFraction put them back to -1 and 1.0.
    ModelTransform modelTransform;
    std::vector<Mat4> meshTransforms;  // not used by the show
    GLenum modelBlendFactor = GL_ONE_MINUS_SRC_ALPHA;
    double modelTime = 0.0;      // animation time of model draws, 0..1; nothing changes it
    int onlyMesh = -1;           // -1 draws every mesh, else only the mesh of that index
    float drawFraction = 1.0f;   // share of each mesh's faces drawn, 0..1, leading faces first
    int modelSpareIndices[3] = {-1, -1, -1};  // not used by the show
    std::uint8_t modelSpareFlags = 0;          // not used by the show

    // --- Models (mesh/model_slots.h): filled by LoadModel at start-up.
    ModelSlot modelSlots[kModelSlotCount];
};

// Model slots of the engine context: a loaded 3DS model with the table that tells the renderer
// which texture each mesh uses, and LoadModel, which fills a slot and loads the materials'
// pictures from meshes/ into texture slots reserved for it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh3ds_reader.h"

struct ModelContext;

inline constexpr int kModelSlotCount = 1000;
inline constexpr int kModelTextureIndices = 50;  // texture indices per model slot, 0..49

// Texture slots of model slot r (absolute slot numbers): colour picture and bump (normal) map of
// texture index k.
constexpr int ModelColourSlot(int r, int k) { return 100000 + 100 * r + k; }
constexpr int ModelBumpSlot(int r, int k) { return 100000 + 100 * r + k + 50; }

// One mesh's arrays in GL buffer objects: positions, normals, tangents and texture coordinates
// one after another in `vertices` (byte offsets below), the index triples in `indices`.
struct MeshBuffers {
  unsigned vertices = 0, indices = 0;
  std::size_t normalOffset = 0, tangentOffset = 0, texCoordOffset = 0;
};

struct ModelSlot {
  Mesh3dsReader reader;
  // One entry per material reference of the whole model; the first N hold the texture index of
  // each textured reference in order, so entry j is mesh j's texture when every mesh has one.
  std::vector<std::int32_t> materialTextureTable;
  // The reader's meshes in buffer objects (model_renderer.h), made from the contents with
  // loadNumber buffersOf; other contents get theirs made when next drawn.
  std::vector<MeshBuffers> meshBuffers;
  std::uint64_t buffersOf = 0;
};

// What LoadModel loads for one texture index.
struct ModelTextureLoad {
  int index = 0;              // texture index k
  std::string colourPath;     // "meshes/" + name
  std::string alphaPath;      // "meshes/alpha" + name for a BLEND picture, else empty
  std::string bumpPath;       // "meshes/" + bump name, or empty
};

struct ModelTexturePlan {
  std::vector<std::int32_t> table;       // materialTextureTable
  std::vector<ModelTextureLoad> loads;   // in load order
  std::vector<std::string> refused;      // names not loaded, with the reason
};

// The texture indices and the pictures of a loaded model: textured material references in mesh
// order, equal NameHash sharing the index of its first occurrence, pictures only for names that
// contain "JPG". Names that could leave meshes/ (a path separator or "..") and indices beyond the
// slot's 50 are refused.
ModelTexturePlan PlanModelTextures(const MeshSource& model);

// Loads path into model slot r, multiplies every vertex position by scale, and loads the model's
// pictures into ModelColourSlot / ModelBumpSlot of r. A model that does not load stays empty and
// loads no picture.
void LoadModel(ModelContext& context, int r, double scale, const char* path);

// LoadModel and its texture plan. Names come from the model file, so they are checked before they
// become paths.
#include "mesh/model_slots.h"

#include <cassert>
#include <cstdio>
#include <utility>

#include "render/load_list.h"
#include "mesh/model_context.h"
#include "mesh/model_renderer.h"
#include "mesh/name_hash.h"
#include "render/texture_loader.h"

namespace {

// Case-sensitive substring test.
bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A name from a model file must stay a file name inside meshes/.
bool SafeFileName(const std::string& name) {
  // "WOOD.JPG" passes; "../WOOD.JPG", "TEX/WOOD.JPG" and even "A..JPG" are refused.
  return !Contains(name, "/") && !Contains(name, "\\") && !Contains(name, "..");
}

// One material reference whose first texture map's name hashes to nonzero, with the bump map's
// name beside it.
struct TexturedRef {
  std::string name;
  std::string bump;
  std::uint32_t hash;
};

}  // namespace

ModelTexturePlan PlanModelTextures(const MeshSource& model) {
  ModelTexturePlan plan;
  std::size_t refCount = 0;
  for (const Mesh& mesh : model.meshes) refCount += mesh.materialRefs.size();
  // One zeroed entry per material reference of every mesh; entries past the textured references
  // stay 0.
  plan.table.assign(refCount, 0);

  std::vector<TexturedRef> refs;
  for (const Mesh& mesh : model.meshes)
    for (std::int32_t m : mesh.materialRefs) {
      // References to missing materials and untextured ones add nothing to refs.
      if (m < 0 || m >= static_cast<std::int32_t>(model.materials.size())) continue;
      const MeshMaterial& material = model.materials[m];
      std::uint32_t hash = NameHash(material.textureMap1.fileName);
      if (hash != 0) refs.push_back({material.textureMap1.fileName, material.bumpMap.fileName, hash});
    }

  std::vector<std::int32_t> index(refs.size());
  for (std::size_t n = 0; n < refs.size(); ++n) index[n] = static_cast<std::int32_t>(n);
  // Each reference takes the position of the first reference with the same hash: hashes A, B, A
  // give 0, 1, 0.
  for (std::size_t n = 0; n < refs.size(); ++n)
    for (std::size_t m = n + 1; m < refs.size(); ++m)
      if (refs[m].hash == refs[n].hash) index[m] = index[n];
  for (std::size_t n = 0; n < refs.size(); ++n) plan.table[n] = index[n];

  std::vector<bool> handled(refs.size(), false);
  for (std::size_t n = 0; n < refs.size(); ++n) {
    const std::int32_t k = index[n];
    // Each distinct name is planned once, from its first reference.
    if (handled[k]) continue;
    handled[k] = true;
    const TexturedRef& ref = refs[k];  // the first reference with this name
    // Only names containing "JPG", in capitals, are loaded; others are skipped without a refusal.
    if (!Contains(ref.name, "JPG")) continue;
    if (!SafeFileName(ref.name)) {
      plan.refused.push_back(ref.name + ": not a file name inside meshes/");
      continue;
    }
    // k is also the texture index the slots are chosen by, so a first reference at position
    // kModelTextureIndices or beyond has no slot.
    if (k >= kModelTextureIndices) {
      plan.refused.push_back(ref.name + ": more than 50 textures in one model");
      continue;
    }
    ModelTextureLoad load;
    load.index = k;
    load.colourPath = "meshes/" + ref.name;
    // "GLASSBLEND.JPG" also loads "meshes/alphaGLASSBLEND.JPG" as its alpha.
    if (Contains(ref.name, "BLEND")) load.alphaPath = "meshes/alpha" + ref.name;
    if (!ref.bump.empty()) {
      if (SafeFileName(ref.bump)) {
        load.bumpPath = "meshes/" + ref.bump;
      } else {
        // A refused bump still leaves the colour texture to load.
        plan.refused.push_back(ref.bump + ": not a file name inside meshes/");
      }
    }
    plan.loads.push_back(load);
  }
  return plan;
}

void LoadModel(ModelContext& context, int r, double scale, const char* path) {
  assert(r >= 0 && r < kModelSlotCount && "model slot out of range");
  if (r < 0 || r >= kModelSlotCount) return;
  CheckSlotOwned(*context.loadingSlots, SlotKind::Model, r);
  ModelSlot& slot = context.modelSlots[r];
  context.Present(0.2);
  slot.reader.Load(path);
  AddLoadRecord(path, r, 0, 0, kLoadKindModel);
  // Scaling comes before MakeModelBuffers, which copies positions into the buffers; scale 0.5
  // turns (2, 4, -6) into (1, 2, -3).
  for (Mesh& mesh : slot.reader.meshes)
    for (Float3& p : mesh.positions)
      for (float& c : p) c = static_cast<float>(c * scale);
  // With no meshes nothing is made here; DrawModel's CurrentBuffers makes them when needed.
  if (!slot.reader.meshes.empty()) MakeModelBuffers(slot);

  ModelTexturePlan plan = PlanModelTextures(slot.reader);
  slot.materialTextureTable = plan.table;
  context.Present(0.03);
  // Refusals are reported and the load goes on without those textures.
  for (const std::string& refused : plan.refused) std::fprintf(stderr, "%s: texture %s\n", path, refused.c_str());
  // The model's pictures go into its own texture slots, which come with the model slot.
  const SceneSlots modelPictures{context.loadingSlots->owner,
                                 {{ModelColourSlot(r, 0), ModelBumpSlot(r, kModelTextureIndices - 1)}, {}}, {}, {}};
  // modelPictures spans this slot's colour and bump texture slots, so the texture loaders'
  // ownership checks accept them; the previous set is restored at the end, before the local goes
  // out of scope.
  const SceneSlots* partSlots = std::exchange(context.loadingSlots, &modelPictures);
  for (const ModelTextureLoad& load : plan.loads) {
    if (load.alphaPath.empty()) {
      LoadTexture(context, load.colourPath.c_str(), ModelColourSlot(r, load.index));
    } else {
      LoadTextureWithAlpha(context, load.colourPath.c_str(), load.alphaPath.c_str(), ModelColourSlot(r, load.index));
    }
    if (!load.bumpPath.empty()) LoadNormalMap(context, load.bumpPath.c_str(), ModelBumpSlot(r, load.index));
  }
  context.loadingSlots = partSlots;
}

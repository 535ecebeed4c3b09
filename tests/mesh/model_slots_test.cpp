// Model materials: NameHash, the texture plan of a model (shared names, BLEND pictures, bump maps,
// names that could leave meshes/), and LoadModel filling the slots from scrambled pictures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/load_statistics.h"
#include "core/show_context.h"
#include "fixtures.h"
#include "gl_context.h"
#include "mesh/model_slots.h"
#include "mesh/name_hash.h"
#include "writers/jpeg_writer.h"
#include "writers/scramble.h"

namespace {

TEST(NameHash, KnownValues) {
  struct Case {
    const char* text;
    std::uint32_t hash;
  } cases[] = {
      {"", 0},
      // 0x89A1897F is the non-inverted CRC-32/POSIX of the standard check string.
      {"123456789", 0x89A1897Fu ^ 9u},
      {"a", 0xA864DB20u ^ 1u},
      {"WALL.JPG", 0x9F942205u ^ 8u},
  };
  for (const Case& c : cases) EXPECT_EQ(NameHash(c.text), c.hash) << c.text;
  EXPECT_NE(NameHash("WALL.JPG"), NameHash("WALL.JPH"));
}

// A model of one quad per material name, each mesh naming its own material.
MeshSource* ModelWith(Mesh3dsReader& reader, const std::vector<mesh3ds::Material>& materials,
                      const std::vector<std::string>& meshMaterials) {
  mesh3ds::Model model;
  model.materials = materials;
  for (std::size_t i = 0; i < meshMaterials.size(); ++i)
    model.meshes.push_back(fixtures::Quad("M" + std::to_string(i), meshMaterials[i]));
  fixtures::AddRestNodes(model);
  EXPECT_TRUE(fixtures::Read(reader, model));
  return &reader;
}

TEST(ModelTexturePlan, SharedBlendBumpAndUntexturedNames) {
  using fixtures::Textured;
  mesh3ds::Material plain;
  plain.name = "PLAIN";
  Mesh3dsReader r;
  ModelWith(r,
            {Textured("STONE", "STONE.JPG", "STONEB.JPG"), Textured("STONE2", "STONE.JPG", "OTHERB.JPG"),
             Textured("WALL", "WALLBLEND.JPG"), Textured("LOWER", "lower.jpg", "LOWERB.JPG"), plain,
             Textured("SKY", "SKY.JPG")},
            {"STONE", "STONE2", "WALL", "LOWER", "PLAIN", "SKY"});
  ModelTexturePlan plan = PlanModelTextures(r);
  // Six references; five textured (PLAIN has no texture): indices 0, 0 (shared), 2, 3, 4.
  EXPECT_EQ(plan.table, (std::vector<std::int32_t>{0, 0, 2, 3, 4, 0}));
  ASSERT_EQ(plan.loads.size(), 3u);
  EXPECT_EQ(plan.loads[0].index, 0);
  EXPECT_EQ(plan.loads[0].colourPath, "meshes/STONE.JPG");
  EXPECT_EQ(plan.loads[0].alphaPath, "");
  EXPECT_EQ(plan.loads[0].bumpPath, "meshes/STONEB.JPG");  // the first reference's bump
  EXPECT_EQ(plan.loads[1].index, 2);
  EXPECT_EQ(plan.loads[1].colourPath, "meshes/WALLBLEND.JPG");
  EXPECT_EQ(plan.loads[1].alphaPath, "meshes/alphaWALLBLEND.JPG");
  EXPECT_EQ(plan.loads[1].bumpPath, "");
  // "lower.jpg" has no "JPG": neither it nor its bump map is loaded.
  EXPECT_EQ(plan.loads[2].index, 4);
  EXPECT_EQ(plan.loads[2].colourPath, "meshes/SKY.JPG");
}

TEST(ModelTexturePlan, NoTexturedMaterialAndNamesThatLeaveTheFolder) {
  mesh3ds::Material plain;
  plain.name = "PLAIN";
  Mesh3dsReader r;
  ModelWith(r, {plain}, {"PLAIN", "PLAIN"});
  ModelTexturePlan none = PlanModelTextures(r);
  EXPECT_EQ(none.table, (std::vector<std::int32_t>{0, 0}));
  EXPECT_TRUE(none.loads.empty());

  using fixtures::Textured;
  Mesh3dsReader h;
  ModelWith(h, {Textured("UP", "../UP.JPG"), Textured("ABS", "/etc/X.JPG"), Textured("WIN", "A\\B.JPG"),
                Textured("OK", "OK.JPG", "../B.JPG")},
            {"UP", "ABS", "WIN", "OK"});
  ModelTexturePlan plan = PlanModelTextures(h);
  ASSERT_EQ(plan.loads.size(), 1u);
  EXPECT_EQ(plan.loads[0].colourPath, "meshes/OK.JPG");
  EXPECT_EQ(plan.loads[0].bumpPath, "");
  EXPECT_EQ(plan.refused.size(), 4u);
}

// Writes a scrambled 8 x 8 picture of one colour.
void WritePicture(const std::string& path, std::uint8_t red) {
  std::vector<std::uint8_t> rgb(8 * 8 * 3, 0);
  for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = red;
  std::vector<std::uint8_t> jpeg = EncodeJpeg(rgb, 8, 8);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_TRUE(WriteScrambledFile(path, jpeg));
}

TEST(LoadModel, FillsTheSlotTexturesAndScales) {
  if (!meshgl::EnsureContext()) return;
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "load_model";
  fs::create_directories(dir / "meshes");
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  WritePicture("meshes/STONE.JPG", 200);
  WritePicture("meshes/STONEB.JPG", 100);
  WritePicture("meshes/WALLBLEND.JPG", 50);
  WritePicture("meshes/alphaWALLBLEND.JPG", 250);
  mesh3ds::Model model;
  model.materials = {fixtures::Textured("STONE", "STONE.JPG", "STONEB.JPG"), fixtures::Textured("WALL", "WALLBLEND.JPG")};
  model.meshes = {fixtures::Quad("A", "STONE"), fixtures::Quad("B", "WALL"), fixtures::Quad("C", "STONE")};
  fixtures::AddRestNodes(model);
  ASSERT_TRUE(mesh3ds::SaveFile("meshes/test.3ds", mesh3ds::Write3ds(model)));

  const int r = 7;
  const std::size_t listed = loadList.size();
  LoadModel(showContext, r, 2.0, "meshes/test.3ds");
  // The model is listed in the load list.
  ASSERT_GT(loadList.size(), listed);
  EXPECT_EQ(loadList[listed].name, "meshes/test.3ds");
  EXPECT_EQ(loadList[listed].slot, r);
  EXPECT_EQ(loadList[listed].kind, kLoadKindModel);
  const ModelSlot& slot = showContext.modelSlots[r];
  ASSERT_EQ(slot.reader.MeshCount(), 3);
  EXPECT_EQ(slot.materialTextureTable, (std::vector<std::int32_t>{0, 1, 0}));
  EXPECT_NE(SlotTexture(showContext, ModelColourSlot(r, 0)), 0u);
  EXPECT_NE(SlotTexture(showContext, ModelBumpSlot(r, 0)), 0u);
  EXPECT_NE(SlotTexture(showContext, ModelColourSlot(r, 1)), 0u);
  EXPECT_EQ(SlotTexture(showContext, ModelBumpSlot(r, 1)), 0u);
  EXPECT_EQ(SlotTexture(showContext, ModelColourSlot(r, 2)), 0u);
  EXPECT_EQ(slot.reader.GetMesh(1).Position(2)[0], 2.0f);
  EXPECT_EQ(slot.reader.GetMesh(1).Position(2)[1], 2.0f);

  // A model that does not load leaves the slot empty and loads nothing.
  LoadModel(showContext, r + 1, 1.0, "meshes/missing.3ds");
  EXPECT_EQ(showContext.modelSlots[r + 1].reader.MeshCount(), 0);
  EXPECT_TRUE(showContext.modelSlots[r + 1].materialTextureTable.empty());
  fs::current_path(previous);
}

}  // namespace

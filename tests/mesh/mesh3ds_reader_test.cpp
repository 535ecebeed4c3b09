// The 3DS reader against files from the writer: bounded primitives, name limits, chunk rules,
// materials, objects, keyframer, and files that lie about their own contents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "fixtures.h"

namespace {

using fixtures::Read;

// Fills buffer and size directly instead of going through LoadBytes, so the primitive reads can be
// tested on a hand-made byte array; size is the buffer length as 32 bits.
Mesh3dsReader WithBuffer(std::vector<std::uint8_t> bytes) {
  Mesh3dsReader r;
  r.buffer = std::move(bytes);
  r.size = static_cast<std::uint32_t>(r.buffer.size());
  return r;
}

// A value reads only when cursor + width is strictly below the size, so in an 8-byte buffer the
// last byte is never handed out: width 4 at 3 ends at 7 and reads, width 4 at 4 ends at 8 and
// fails, and width 1 at 7 fails too.
TEST(Mesh3dsPrimitives, ReadsOnlyWhenTheValueEndsStrictlyBeforeTheBufferEnd) {
  struct Case {
    int width;
    std::uint32_t at;
    bool reads;
  } cases[] = {{1, 6, true}, {1, 7, false}, {2, 5, true}, {2, 6, false},
               {4, 3, true}, {4, 4, false}, {4, 7, false}};
  for (const Case& c : cases) {
    Mesh3dsReader r = WithBuffer({1, 2, 3, 4, 5, 6, 7, 8});
    r.cursor = c.at;
    // A failed read returns 0, sets errorFlag to 1 and leaves the cursor where it was; a good read
    // moves the cursor by the width.
    std::uint32_t v = c.width == 1 ? r.ReadByte() : c.width == 2 ? r.ReadU16() : r.ReadU32();
    SCOPED_TRACE("width " + std::to_string(c.width) + " at " + std::to_string(c.at));
    EXPECT_EQ(r.errorFlag, c.reads ? 0 : 1);
    EXPECT_EQ(r.cursor, c.reads ? c.at + c.width : c.at);
    if (!c.reads) {
      EXPECT_EQ(v, 0u);
    }
  }
  // Little-endian: the bytes 0x34 0x12 read as 0x1234, and ReadS16 then takes 0xFF 0xFF at offset
  // 2 (2 + 2 < 8) as the signed value -1.
  Mesh3dsReader r = WithBuffer({0x34, 0x12, 0xFF, 0xFF, 0, 0, 0, 0});
  EXPECT_EQ(r.ReadU16(), 0x1234);
  EXPECT_EQ(r.ReadS16(), -1);
}

// ReadU32 at 6 fails (6 + 4 = 10 > 8). A seek past the end lands on size - 1 = 7 rather than on
// the size, and any seek clears the error flag; an in-range seek to 3 is kept as given.
TEST(Mesh3dsPrimitives, SeekClampsAndClearsTheErrorFlag) {
  Mesh3dsReader r = WithBuffer({0, 0, 0, 0, 0, 0, 0, 0});
  r.cursor = 6;
  r.ReadU32();
  ASSERT_EQ(r.errorFlag, 1);
  r.Seek(100);
  EXPECT_EQ(r.cursor, 7u);
  EXPECT_EQ(r.errorFlag, 0);
  r.Seek(8);
  EXPECT_EQ(r.cursor, 7u);
  r.Seek(3);
  EXPECT_EQ(r.cursor, 3u);
}

// The limit includes the terminator, so limit 20 stores at most 19 characters. "abc" consumes 4
// bytes with its terminator, an empty name consumes 1, while a 19-character name under limit 20
// stops at 19 with its terminator unread.
TEST(Mesh3dsPrimitives, NameLimitsCountTheTerminator) {
  struct Case {
    std::string text;
    int limit;
    std::string stored;
    std::uint32_t cursor;  // after the read
  } cases[] = {
      {"", 20, "", 1},
      {"abc", 20, "abc", 4},
      {std::string(19, 'n'), 20, std::string(19, 'n'), 19},  // whole, terminator left unread
      {std::string(20, 'n'), 20, std::string(19, 'n'), 19},  // cut inside the name
      {std::string(18, 'n'), 19, std::string(18, 'n'), 18},
  };
  // Each buffer holds the text, its terminator and 8 bytes of 0x55, so no case reaches the strict
  // end-of-buffer rule and only the limit decides where reading stops.
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
    bytes.push_back(0);
    bytes.resize(bytes.size() + 8, 0x55);
    Mesh3dsReader r = WithBuffer(bytes);
    // Larger than any limit in the cases, so the limit, not the array, bounds the copy.
    char name[100];
    r.ReadName(name, c.limit);
    EXPECT_EQ(std::string(name), c.stored) << c.text.size() << " characters, limit " << c.limit;
    EXPECT_EQ(r.cursor, c.cursor) << c.text.size() << " characters, limit " << c.limit;
  }
  // A name that runs into the end of the buffer stops there and stays terminated.
  Mesh3dsReader r = WithBuffer({'a', 'b', 'c'});
  char name[20];
  // 'c' is the last byte and, by the strict end rule, cannot be read, so only "ab" is stored and
  // the error flag is raised.
  r.ReadName(name, 20);
  EXPECT_STREQ(name, "ab");
  EXPECT_EQ(r.errorFlag, 1);
}

// SkipKeyHeader returns the leading U32 and then skips four bytes for each set bit among the top
// five flag bits (0x0800 to 0x8000). 0xC000 has two such bits, giving 8; 0xF800 and 0xFFFF both
// give 20, because the low eleven bits (0x0400 included) count for nothing.
TEST(Mesh3dsPrimitives, KeyHeaderSkipsFourBytesPerHighFlagBit) {
  struct Case {
    std::uint16_t flags;
    std::uint32_t skipped;
  } cases[] = {{0x0000, 0}, {0x0001, 0}, {0x001F, 0}, {0x0400, 0},
               {0x0800, 4}, {0x8000, 4}, {0xC000, 8}, {0xF800, 20}, {0xFFFF, 20}};
  for (const Case& c : cases) {
    mesh3ds::ChunkWriter w;
    w.U32(42);
    w.U16(c.flags);
    // Padding so that even 20 skipped bytes end strictly before the buffer end: 6 + 20 = 26 < 38.
    w.Raw(std::vector<std::uint8_t>(32, 0));
    Mesh3dsReader r = WithBuffer(w.bytes);
    EXPECT_EQ(r.SkipKeyHeader(), 42u);
    EXPECT_EQ(r.cursor, 6 + c.skipped) << std::hex << c.flags;
  }
}

// A chunk header is a U16 id plus a U32 length, 6 bytes, and each length tried here (0, 1, 5) is
// below that; the search must return false, whether the id matches or not.
TEST(Mesh3dsPrimitives, ChunkSearchEndsAtAShortLengthInsteadOfLooping) {
  for (std::uint32_t badLength : {0u, 1u, 5u}) {
    mesh3ds::ChunkWriter w;
    w.U16(0x1234);
    w.U32(badLength);
    w.Raw(std::vector<std::uint8_t>(40, 0));
    Mesh3dsReader r = WithBuffer(w.bytes);
    // The third value is the end of the searched range, here 40, as parentEnd is below.
    ChunkRef parent{0, 0, 40};
    ChunkRef wanted{0x1234};
    EXPECT_FALSE(r.FindChunk(wanted, parent)) << badLength;
    ChunkRef other{0x9999};
    // The first search may have moved the cursor, so it is put back at the chunk before the second
    // search.
    r.Seek(0);
    EXPECT_FALSE(r.FindChunk(other, parent)) << badLength;
  }
}

// Chunk 1 takes 6 + 4 = 10 bytes, so chunk 2 starts at 10 and its contents at 16, which is the
// begin expected below; chunk 2 ends at 18, which is parentEnd, so chunk 3 lies past the parent
// and must not be found.
TEST(Mesh3dsPrimitives, ChunkSearchFindsASiblingAndStopsAtTheParentEnd) {
  mesh3ds::ChunkWriter w;
  w.Begin(0x0001);
  w.U32(7);
  w.End();
  w.Begin(0x0002);
  w.U16(9);
  w.End();
  std::size_t parentEnd = w.bytes.size();
  w.Begin(0x0003);
  w.End();
  w.Raw(std::vector<std::uint8_t>(16, 0));
  Mesh3dsReader r = WithBuffer(w.bytes);
  ChunkRef parent{0, 0, static_cast<std::int64_t>(parentEnd)};
  ChunkRef second{0x0002};
  ASSERT_TRUE(r.FindChunk(second, parent));
  EXPECT_EQ(second.begin, 16);
  EXPECT_EQ(r.ReadU16(), 9);
  r.Seek(0);
  ChunkRef outside{0x0003};
  EXPECT_FALSE(r.FindChunk(outside, parent));
}

// ---- materials -----------------------------------------------------------------------------------

TEST(Mesh3dsMaterials, ColourAndPercentFormsAndClamping) {
  using mesh3ds::Colour;
  using mesh3ds::Percent;
  mesh3ds::Model model;
  mesh3ds::Material a;
  a.name = "ALL FORMS";
  a.ambient = Colour{0x0010, {0.25f, 0.5f, 0.75f}};
  a.diffuse = Colour{0x0011, {1.0f, 0.0f, 0.2f}};
  a.specular = Colour{0x0012, {0.0f, 1.0f, 0.0f}};
  a.shininess = Percent{0x0030, 0.35f};
  a.transparency = Percent{0x0031, 1.7f};  // clamps to 1
  a.shininessStrength = Percent{0x0030, 0.5f};
  a.twoSided = true;
  a.shadingType = 3;
  // Only this map writes its tiling parameters (scale, offset, angle); the other maps carry just
  // an amount and a file name.
  mesh3ds::Map tex{0xA200, 0.8f, std::string("WALL.JPG")};
  tex.writeParameters = true;
  tex.uScale = 2;
  tex.vScale = 3;
  tex.uOffset = 0.25f;
  tex.vOffset = -0.5f;
  tex.angle = 45;
  // The expectations below pair each map id with a slot: 0xA200 textureMap1, 0xA230 bumpMap,
  // 0xA33A textureMap2, 0xA210 opacityMap, 0xA204 specularMap.
  a.maps = {tex, mesh3ds::Map{0xA230, 0.6f, std::string("WALLB.JPG")}, mesh3ds::Map{0xA33A, 1.0f, std::string("T2.JPG")},
            mesh3ds::Map{0xA210, 1.0f, std::string("OP.JPG")}, mesh3ds::Map{0xA204, 1.0f, std::string("SP.JPG")}};
  mesh3ds::Material b;
  b.name = "OTHER";
  b.ambient = Colour{0x0013, {0.1f, 0.2f, 0.3f}};
  b.diffuse = Colour{0x0099, {1, 1, 1}};  // unknown form: black
  b.shininess = Percent{0x0031, -0.5f};   // clamps to 0
  b.transparency = Percent{0x0032, 0.5f};  // unknown form: 0
  b.shadingType = 7;                       // out of range: unchanged
  mesh3ds::Material c;
  c.name = "WIRE";
  c.wireFrame = true;
  model.materials = {a, b, c};
  Mesh3dsReader r;
  ASSERT_TRUE(Read(r, model));
  ASSERT_EQ(r.materials.size(), 3u);
  const MeshMaterial& ma = r.GetMaterial(0);
  EXPECT_EQ(ma.name, "ALL FORMS");
  EXPECT_EQ(ma.ambient, (Float3{0.25f, 0.5f, 0.75f}));
  EXPECT_NEAR(ma.diffuse[0], 1.0f, 1e-6);
  EXPECT_NEAR(ma.diffuse[2], 51 * 0.003921569f, 1e-6);
  EXPECT_NEAR(ma.specular[1], 1.0f, 1e-6);
  EXPECT_NEAR(ma.shininess, 0.35f, 1e-6);
  EXPECT_EQ(ma.transparency, 1.0f);
  EXPECT_EQ(ma.shadingType, 3);
  EXPECT_EQ(ma.textureMap1.fileName, "WALL.JPG");
  EXPECT_NEAR(ma.textureMap1.amount, 0.8f, 1e-6);
  EXPECT_EQ(ma.textureMap1.uScale, 2);
  EXPECT_EQ(ma.textureMap1.vScale, 3);
  EXPECT_EQ(ma.textureMap1.uOffset, 0.25f);
  EXPECT_EQ(ma.textureMap1.vOffset, -0.5f);
  EXPECT_EQ(ma.textureMap1.angle, 45);
  EXPECT_EQ(ma.bumpMap.fileName, "WALLB.JPG");
  EXPECT_NEAR(ma.bumpMap.amount, 0.6f, 1e-6);
  EXPECT_EQ(ma.textureMap2.fileName, "T2.JPG");
  EXPECT_EQ(ma.opacityMap.fileName, "OP.JPG");
  EXPECT_EQ(ma.specularMap.fileName, "SP.JPG");
  const MeshMaterial& mb = r.GetMaterial(1);
  EXPECT_EQ(mb.ambient, (Float3{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(mb.diffuse, (Float3{0, 0, 0}));
  EXPECT_EQ(mb.shininess, 0.0f);
  EXPECT_EQ(mb.transparency, 0.0f);
  // Shading type 7 is out of range and the reader keeps 2, while WIRE, which sets no shading type,
  // reads as 0.
  EXPECT_EQ(mb.shadingType, 2);
  EXPECT_EQ(mb.index, 1u);
  EXPECT_EQ(r.GetMaterial(2).shadingType, 0);
}

// Material names are cut at 30 bytes with the terminator, leaving 29 characters; map file names at
// 20, leaving 19.
TEST(Mesh3dsMaterials, MapNameLimitIsTwentyAndMaterialNameThirty) {
  mesh3ds::Model model;
  mesh3ds::Material m = fixtures::Textured(std::string(35, 'M'), std::string(25, 'T'));
  model.materials = {m};
  Mesh3dsReader r;
  ASSERT_TRUE(Read(r, model));
  EXPECT_EQ(r.GetMaterial(0).name, std::string(29, 'M'));
  EXPECT_EQ(r.GetMaterial(0).textureMap1.fileName, std::string(19, 'T'));
}

// 0xA220 reflection maps follow their own rules: an empty name is stored as "auto", a real name is
// not kept, and a missing name, or a name without the amount before it, drops the whole material.
// LAST is then renumbered so its index stays size - 1, 2 when kept and 1 when dropped.
TEST(Mesh3dsMaterials, ReflectionMapNameRuleAndDrop) {
  struct Case {
    const char* what;
    std::optional<float> amount;
    std::optional<std::string> name;
    bool kept;
    std::string fileName;
  } cases[] = {
      {"empty name becomes auto", 0.4f, std::string(""), true, "auto"},
      {"a real name is not stored", 0.4f, std::string("SKY.JPG"), true, ""},
      {"no name drops the material", 0.4f, std::nullopt, false, ""},
      {"name without amount: the name is taken as the first sub-chunk", std::nullopt, std::string(""), false, ""},
  };
  for (const Case& c : cases) {
    mesh3ds::Model model;
    mesh3ds::Material m;
    m.name = "SHINY";
    m.maps = {mesh3ds::Map{0xA220, c.amount, c.name}};
    model.materials = {fixtures::Textured("FIRST", "A.JPG"), m, fixtures::Textured("LAST", "B.JPG")};
    model.meshes = {fixtures::Quad("Q", "SHINY")};
    fixtures::AddRestNodes(model);
    Mesh3dsReader r;
    ASSERT_TRUE(Read(r, model)) << c.what;
    ASSERT_EQ(r.materials.size(), c.kept ? 3u : 2u) << c.what;
    EXPECT_EQ(r.materials.back().name, "LAST");
    EXPECT_EQ(r.materials.back().index, r.materials.size() - 1);
    if (c.kept) {
      EXPECT_EQ(r.GetMaterial(1).reflectionMap.fileName, c.fileName) << c.what;
      EXPECT_NEAR(r.GetMaterial(1).reflectionMap.amount, 0.4f, 1e-6) << c.what;
    }
    // A group naming a dropped material finds nothing.
    EXPECT_EQ(r.GetMesh(0).MaterialRefCount(), c.kept ? 1 : 0) << c.what;
  }
}

// ---- objects -------------------------------------------------------------------------------------

TEST(Mesh3dsObjects, MeshArraysFacesGroupsAndOtherObjects) {
  // Quad's groups come in order BLUE {0, 1} then RED {1}, so with RED at index 0 and BLUE at 1 the
  // refs read 1 then 0, and face 1 ends on RED because the later group overwrites it. Face 1 is
  // {0, 2, 3}, hence FaceIndices(1)[2] == 3.
  mesh3ds::Model model;
  model.materials = {fixtures::Textured("RED", "R.JPG"), fixtures::Textured("BLUE", "B.JPG")};
  mesh3ds::Mesh quad = fixtures::Quad("Quad", "BLUE");
  quad.groups.push_back({"RED", {1}});
  quad.meshColour = Float3{1, 0, 0};
  mesh3ds::Mesh hidden = fixtures::Quad("Hidden");
  hidden.hiddenFlagFirst = true;
  model.meshes = {quad, hidden};
  mesh3ds::Light light;
  light.name = "Lamp";
  light.position = {1, 2, 3};
  light.colour = mesh3ds::Colour{0x0010, {0.5f, 0.6f, 0.7f}};
  light.spot = true;
  light.target = {4, 5, 6};
  light.hotspot = 20;
  light.falloff = 30;
  light.innerRange = 7;
  light.outerRange = 70;
  mesh3ds::Light plain;
  plain.name = "Plain";
  model.lights = {light, plain};
  mesh3ds::Camera camera;
  camera.name = "Cam";
  camera.position = {0, -10, 0};
  camera.lens = 48;
  camera.ranges = Float2{2, 200};
  mesh3ds::Camera bare;
  bare.name = "Bare";
  bare.lens = 24;
  model.cameras = {camera, bare};
  fixtures::AddRestNodes(model);
  Mesh3dsReader r;
  ASSERT_TRUE(Read(r, model));

  ASSERT_EQ(r.MeshCount(), 1);  // the object with a flag chunk first holds nothing
  const Mesh& m = r.GetMesh(0);
  EXPECT_EQ(m.name, "Quad");
  EXPECT_EQ(m.VertexCount(), 4);
  EXPECT_EQ(m.FaceCount(), 2);
  EXPECT_EQ(m.texCoords2, m.texCoords);
  EXPECT_EQ(m.TexCoord(2)[0], 1.0f);
  EXPECT_EQ(m.TexCoord(2)[1], 1.0f);
  ASSERT_EQ(m.MaterialRefCount(), 2);
  EXPECT_EQ(m.MaterialRef(0), 1);
  EXPECT_EQ(m.MaterialRef(1), 0);
  EXPECT_EQ(m.faces[0].material, 1);
  EXPECT_EQ(m.faces[1].material, 0);  // the later group wins
  EXPECT_EQ(m.FaceIndices(1)[2], 3);

  ASSERT_EQ(r.lights.size(), 2u);
  EXPECT_EQ(r.lights[0].name, "Lamp");
  EXPECT_EQ(r.lights[0].position, (Float3{1, 2, 3}));
  EXPECT_EQ(r.lights[0].colour, (Float3{0.5f, 0.6f, 0.7f}));
  EXPECT_EQ(r.lights[0].target, (Float3{4, 5, 6}));
  EXPECT_EQ(r.lights[0].hotspot, 20);
  EXPECT_EQ(r.lights[0].falloff, 30);
  EXPECT_EQ(r.lights[0].innerRange, 7);
  EXPECT_EQ(r.lights[0].outerRange, 70);
  EXPECT_FALSE(r.lights[0].spot);
  // Plain writes no ranges and reads the defaults 100 and 1000.
  EXPECT_EQ(r.lights[1].innerRange, 100);
  EXPECT_EQ(r.lights[1].outerRange, 1000);
  ASSERT_EQ(r.cameras.size(), 2u);
  // Lens 48 gives a field of view of 50 and lens 24 gives 100; a camera with no ranges gets near
  // 10 and far 10000.
  EXPECT_EQ(r.cameras[0].fieldOfView, 50.0f);
  EXPECT_EQ(r.cameras[0].nearRange, 2);
  EXPECT_EQ(r.cameras[0].farRange, 200);
  EXPECT_EQ(r.cameras[1].fieldOfView, 100.0f);
  EXPECT_EQ(r.cameras[1].nearRange, 10);
  EXPECT_EQ(r.cameras[1].farRange, 10000);
}

// The mapping chunk comes before the vertex list here, yet the texture coordinates (and normals)
// are sized by the vertex count of 4, so the fifth pair is dropped.
TEST(Mesh3dsObjects, MappingBeforeVerticesIsSizedByTheVertexList) {
  mesh3ds::Model model;
  mesh3ds::Mesh m = fixtures::Quad("Q");
  m.uvsBeforeVertices = true;
  m.uvs.push_back({9, 9});  // one more pair than vertices: dropped
  model.meshes = {m};
  fixtures::AddRestNodes(model);
  Mesh3dsReader r;
  ASSERT_TRUE(Read(r, model));
  const Mesh& q = r.GetMesh(0);
  EXPECT_EQ(q.VertexCount(), 4);
  EXPECT_EQ(q.texCoords.size(), 4u);
  EXPECT_EQ(q.normals.size(), 4u);
  EXPECT_EQ(q.TexCoord(3)[1], 1.0f);
  EXPECT_EQ(q.Position(2)[0], 1.0f);
}

TEST(Mesh3dsObjects, NotAModel) {
  mesh3ds::Model model;
  model.meshes = {fixtures::Quad("Q")};
  std::vector<std::uint8_t> good = mesh3ds::Write3ds(model);
  Mesh3dsReader r;
  std::vector<std::uint8_t> notMain = good;
  // 0x4C replaces the low byte of the little-endian 0x4D4D main-chunk id, so the file no longer
  // starts with a main chunk.
  notMain[0] = 0x4C;
  EXPECT_FALSE(Read(r, notMain));
  EXPECT_EQ(r.MeshCount(), 0);
  mesh3ds::ChunkWriter w;  // a main chunk with no editor inside
  w.Begin(0x4D4D);
  w.Begin(0x0002);
  w.U32(3);
  w.End();
  w.End();
  w.Raw(std::vector<std::uint8_t>(16, 0));
  EXPECT_FALSE(Read(r, w.bytes));
  // A zero byte count fails even with a valid buffer behind the pointer.
  EXPECT_FALSE(r.LoadBytes(good.data(), 0, false));
}

// ---- files on disk -------------------------------------------------------------------------------

TEST(Mesh3dsFiles, LoadUnscramblesAndAFailedLoadKeepsTheModel) {
  mesh3ds::Model model;
  model.materials = {fixtures::Textured("M", "A.JPG")};
  model.meshes = {fixtures::Quad("Q", "M")};
  fixtures::AddRestNodes(model);
  std::string path = std::string(::testing::TempDir()) + "quad.3ds";
  ASSERT_TRUE(mesh3ds::SaveFile(path, mesh3ds::Write3ds(model)));
  Mesh3dsReader r;
  // A successful Load leaves the cursor at 0 and the buffer empty, holding only the parsed model.
  ASSERT_TRUE(r.Load(path.c_str()));
  EXPECT_EQ(r.MeshCount(), 1);
  EXPECT_EQ(r.GetMaterial(0).textureMap1.fileName, "A.JPG");
  EXPECT_EQ(r.cursor, 0u);
  EXPECT_TRUE(r.buffer.empty());
  // A file that cannot be opened fails without touching the model loaded before, so one mesh is
  // still there.
  EXPECT_FALSE(r.Load((path + ".missing").c_str()));
  EXPECT_EQ(r.MeshCount(), 1);
  // The plain file is not a model once unscrambled.
  ASSERT_TRUE(mesh3ds::SaveFile(path, mesh3ds::Write3ds(model), true));
  // A file that opens but does not parse fails and clears the model, unlike the missing-file case
  // above.
  EXPECT_FALSE(r.Load(path.c_str()));
  EXPECT_EQ(r.MeshCount(), 0);
  std::remove(path.c_str());
}

// ---- hostile files -------------------------------------------------------------------------------

TEST(Mesh3dsHostile, InconsistentIndicesAreLeftOut) {
  // Faces naming vertex 4 or 65535 in a 4-vertex mesh are dropped, so 2 of the 4 remain; group
  // face numbers 7 and 65535 go past the faces, and NOWHERE names no material, so one material ref
  // remains.
  mesh3ds::Model model;
  model.materials = {fixtures::Textured("M", "A.JPG")};
  mesh3ds::Mesh m = fixtures::Quad("Q", "M");
  m.faces.push_back({0, 1, 4});            // vertex 4 does not exist
  m.faces.push_back({65535, 0, 1});
  m.smoothing = {1, 1, 1, 1};
  m.groups = {{"M", {0, 1, 2, 3, 7, 65535}}, {"NOWHERE", {0}}};
  model.meshes = {m, fixtures::Quad("Q2")};
  mesh3ds::Node only;
  only.name = "Q";
  model.nodes = {only};  // the second mesh has no node
  Mesh3dsReader r;
  ASSERT_TRUE(Read(r, model));
  ASSERT_EQ(r.MeshCount(), 2);
  const Mesh& q = r.GetMesh(0);
  EXPECT_EQ(q.FaceCount(), 2);
  for (const IndexTriple& t : q.indexTriples)
    for (std::uint16_t i : t) EXPECT_LT(i, q.VertexCount());
  EXPECT_EQ(q.MaterialRefCount(), 1);
  // Q2 has no node in the file but still gets one (2 nodes, 1 from the file), and sampling it
  // yields the origin.
  EXPECT_EQ(r.nodes.size(), 2u);
  EXPECT_EQ(r.fileNodeCount, 1u);
  EXPECT_EQ(r.SamplePosition(1, 0.3), (Float3{0, 0, 0}));
  EXPECT_GE(r.problems.size(), 3u);
}

// Each of the 50 objects claims 65535 vertices and 65535 faces with no data behind the counts, and
// the one track claims 0xFFFFFFFF keys. The elements stored must stay within half the file size
// plus 65536, and with a last frame of 5 the frame count is 5.
TEST(Mesh3dsHostile, CountsLargerThanTheFileDoNotGrowWithoutBound) {
  auto file = [](bool longAnimation) {
    mesh3ds::ChunkWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x3D3D);
    for (int i = 0; i < 50; ++i) {
      w.Begin(0x4000);
      w.Name("big");
      w.Begin(0x4100);
      w.Begin(0x4110);
      w.U16(65535);  // and no vertex data behind it
      w.End();
      w.Begin(0x4120);
      w.U16(65535);
      w.End();
      w.End();
      w.End();
    }
    w.End();
    w.Begin(0xB000);
    w.Begin(0xB002);
    w.Begin(0xB010);
    w.Name("big");
    w.End();
    w.Begin(0xB020);
    w.U16(0);
    w.U32(0);
    w.U32(longAnimation ? 0x7FFFFFFF : 5);  // last frame
    w.U32(0xFFFFFFFF);                       // key count
    w.End();
    w.End();
    w.End();
    w.End();
    return w.bytes;
  };
  Mesh3dsReader r;
  std::vector<std::uint8_t> bytes = file(false);
  ASSERT_TRUE(Read(r, bytes));
  EXPECT_EQ(r.MeshCount(), 50);
  std::size_t elements = 0;
  for (const Mesh& m : r.meshes) elements += m.positions.size() + m.faces.size();
  EXPECT_LE(elements, bytes.size() / 2 + 65536);
  EXPECT_EQ(r.frameCount, 5u);

  Mesh3dsReader refused;
  // With a last frame of 0x7FFFFFFF the load is refused outright, leaving no meshes.
  EXPECT_FALSE(Read(refused, file(true)));  // the animation alone would need gigabytes
  EXPECT_EQ(refused.MeshCount(), 0);
}

// Every single-byte corruption and truncation of a full model loads without fault (the sanitizer
// build and the fuzz target go much further; this keeps the common cases in every test run).
TEST(Mesh3dsHostile, CorruptedAndTruncatedCopiesOfAModelLoad) {
  // The model covers material maps, axes, a node with pivot, scale and a last frame, and a light,
  // so that corrupting any byte reaches each of those readers.
  mesh3ds::Model model;
  model.materials = {fixtures::Textured("M", "A.JPG", "AB.JPG")};
  mesh3ds::Mesh m = fixtures::Quad("Q", "M");
  m.axes = mesh3ds::Axes{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3}};
  model.meshes = {m};
  fixtures::AddRestNodes(model);
  model.nodes[0].lastFrame = 10;
  model.nodes[0].pivot = Float3{0.5f, 0, 0};
  model.nodes[0].writeScale = true;
  model.nodes[0].scale = {{0, {1, 1, 1}}};
  mesh3ds::Light light;
  light.name = "L";
  light.colour = mesh3ds::Colour{};
  model.lights = {light};
  const std::vector<std::uint8_t> good = mesh3ds::Write3ds(model);
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Each byte in turn is set to four values; whatever loads must keep every face index below its
    // mesh's vertex count, whether or not the load succeeds.
    for (std::uint8_t value : {0x00, 0xFF, 0x05, 0x80}) {
      std::vector<std::uint8_t> bad = good;
      bad[i] = value;
      Mesh3dsReader r;
      Read(r, bad);
      for (const Mesh& mesh : r.meshes)
        for (const IndexTriple& t : mesh.indexTriples)
          for (std::uint16_t v : t) ASSERT_LT(v, mesh.VertexCount());
    }
    Mesh3dsReader r;
    // Every prefix of the good file is loaded too; the result is ignored, since only a clean
    // return is tested.
    r.LoadBytes(good.data(), i + 1, false);
  }
}

}  // namespace

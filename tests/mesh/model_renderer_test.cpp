// The model renderer on the GL test context: the object matrix on the texture stack (with and
// without replaced axes), the leading fraction of faces and the single-mesh switch drawn through
// fixed-function processing, and a whole shadowed draw through a small program pair.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/show_context.h"
#include "fixtures.h"
#include "gl_context.h"
#include "mesh/model_renderer.h"
#include "render/cg_program_table.h"
#include "writers/png_writer.h"

namespace {

constexpr int kSlot = 30;
constexpr int kNoProgram = 990;  // an empty program slot: parameters set there do nothing

void LoadInto(int r, const mesh3ds::Model& model) {
  ModelSlot& slot = showContext.modelSlots[r];
  slot.reader = Mesh3dsReader();
  ASSERT_TRUE(fixtures::Read(slot.reader, model));
}

std::array<GLfloat, 16> TextureMatrix() {
  std::array<GLfloat, 16> m;
  glGetFloatv(GL_TEXTURE_MATRIX, m.data());
  return m;
}

struct TransformGuard {
  ModelTransform saved = showContext.modelTransform;
  int onlyMesh = showContext.onlyMesh;
  float drawFraction = showContext.drawFraction;
  ~TransformGuard() {
    showContext.modelTransform = saved;
    showContext.onlyMesh = onlyMesh;
    showContext.drawFraction = drawFraction;
  }
};

TEST(ModelRenderer, ObjectMatrixComposesTransformAnimationAndScale) {
  if (!meshgl::EnsureContext()) return;
  TransformGuard guard;
  mesh3ds::Model model;
  model.meshes = {fixtures::Quad("Q")};
  fixtures::AddRestNodes(model);
  model.nodes[0].position = {{0, {10, 0, 0}}};
  LoadInto(kSlot, model);
  ModelTransform& mt = showContext.modelTransform;
  mt = ModelTransform();
  mt.translate = Vec3(1, 2, 3);
  mt.angle = 90;
  mt.axis = Vec3(0, 0, 1);
  mt.scale = Vec3(2, 3, 4);
  SetModelObjectMatrix(showContext, kSlot, 0, 0.0, kNoProgram);
  // T(1,2,3) Rz(90) T(10,0,0) S(2,3,4), column-major.
  const float expected[16] = {0, 2, 0, 0, -3, 0, 0, 0, 0, 0, 4, 0, 1, 12, 3, 1};
  std::array<GLfloat, 16> m = TextureMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5) << i;

  // Replaced axes take the place of the rotation but keep the translation of both steps.
  mt.applyAxes = true;
  mt.axisX = Vec3(0, 0, 1);
  mt.axisY = Vec3(1, 0, 0);
  mt.axisZ = Vec3(0, 1, 0);
  mt.scale = Vec3(1, 1, 1);
  SetModelObjectMatrix(showContext, kSlot, 0, 0.0, kNoProgram);
  m = TextureMatrix();
  const float replaced[16] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 2, 13, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], replaced[i], 1e-5) << i;
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
}

// One triangle per unit cell along x, for a strip of n cells starting at x0.
mesh3ds::Mesh Strip(const std::string& name, int n, float x0) {
  mesh3ds::Mesh m;
  m.name = name;
  for (int i = 0; i < n; ++i) {
    auto base = static_cast<std::uint16_t>(m.vertices.size());
    float x = x0 + i;
    m.vertices.insert(m.vertices.end(), {{x + 0.1f, 0.1f, 0}, {x + 0.9f, 0.1f, 0}, {x + 0.5f, 0.9f, 0}});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {0.5f, 1}});
    m.faces.push_back({base, std::uint16_t(base + 1), std::uint16_t(base + 2)});
  }
  return m;
}

// Which of the cells 0..cells-1 (each 256 / cells pixels wide) show a drawn triangle.
std::vector<bool> LitCells(int cells) {
  std::vector<bool> lit;
  for (int i = 0; i < cells; ++i) {
    GLubyte px[4];
    glReadPixels(int((i + 0.5) * 256 / cells), 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    lit.push_back(px[0] > 128);
  }
  return lit;
}

void DrawStrip(int cells, const FaceChooser* chooser = nullptr) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, cells, 0, 1, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  double t = 0;
  DrawModel(showContext, kSlot, 0, &t, 0, 0, kNoProgram, chooser);
}

TEST(ModelRenderer, DrawsTheLeadingFractionOfFacesAndTheChosenMesh) {
  if (!meshgl::EnsureContext()) return;
  TransformGuard guard;
  showContext.modelTransform = ModelTransform();
  mesh3ds::Model seven;
  seven.meshes = {Strip("Seven", 7, 0)};
  fixtures::AddRestNodes(seven);
  LoadInto(kSlot, seven);
  struct Case {
    float fraction;
    int lit;
  } cases[] = {{1.0f, 7}, {0.5f, 3}, {0.0f, 0}, {0.3f, 2}, {3.0f, 7}, {-1.0f, 0}};
  for (const Case& c : cases) {
    showContext.drawFraction = c.fraction;
    DrawStrip(7);
    std::vector<bool> lit = LitCells(7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(lit[i], i < c.lit) << "fraction " << c.fraction << " cell " << i;
  }
  showContext.drawFraction = 1.0f;

  mesh3ds::Model two;
  two.meshes = {Strip("Left", 2, 0), Strip("Right", 2, 2)};
  fixtures::AddRestNodes(two);
  LoadInto(kSlot, two);
  showContext.onlyMesh = 1;
  DrawStrip(4);
  EXPECT_EQ(LitCells(4), (std::vector<bool>{false, false, true, true}));
  showContext.onlyMesh = -1;
  DrawStrip(4);
  EXPECT_EQ(LitCells(4), (std::vector<bool>{true, true, true, true}));
  // The renderer leaves no array enabled and the texture matrix at the identity.
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
  EXPECT_EQ(TextureMatrix()[12], 0.0f);
}

// A face chooser sends the runs it names, held to the leading fraction, and is told the mesh, the
// leading face count and the matrices of the draw; declining sends the usual faces.
TEST(ModelRenderer, DrawsTheFacesAChooserNames) {
  if (!meshgl::EnsureContext()) return;
  TransformGuard guard;
  showContext.modelTransform = ModelTransform();
  showContext.modelTransform.translate = Vec3(0, 0, 0.25f);
  mesh3ds::Model seven;
  seven.meshes = {Strip("Seven", 7, 0)};
  fixtures::AddRestNodes(seven);
  LoadInto(kSlot, seven);
  struct Case {
    const char* what;
    float fraction;
    bool choose;
    std::vector<FaceRange> ranges;
    std::vector<bool> lit;
  } cases[] = {
      {"two runs", 1.0f, true, {{1, 2}, {4, 2}}, {false, true, true, false, true, true, false}},
      {"none", 1.0f, true, {}, std::vector<bool>(7, false)},
      {"held to the leading faces", 0.5f, true, {{0, 1}, {2, 5}}, {true, false, true, false, false, false, false}},
      {"held to the mesh", 1.0f, true, {{-2, 3}, {6, 9}}, {true, false, false, false, false, false, true}},
      {"declined", 0.5f, false, {{0, 1}}, {true, true, true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    int calls = 0;
    MeshDrawInfo seen;
    const FaceChooser chooser = [&](const MeshDrawInfo& info, std::vector<FaceRange>& ranges) {
      ++calls;
      seen = info;
      ranges = c.ranges;
      return c.choose;
    };
    showContext.drawFraction = c.fraction;
    DrawStrip(7, &chooser);
    EXPECT_EQ(LitCells(7), c.lit) << c.what;
    ASSERT_EQ(calls, 1) << c.what;
    EXPECT_EQ(seen.mesh, 0);
    EXPECT_EQ(seen.source, &showContext.modelSlots[kSlot].reader.GetMesh(0));
    EXPECT_EQ(seen.faceCount, c.fraction == 1.0f ? 7 : 3) << c.what;
    // glOrtho(0, 7, 0, 1, -1, 1): x scaled by 2/7, and the object matrix's translation.
    EXPECT_NEAR(seen.modelViewProj[0], 2.0 / 7.0, 1e-6);
    EXPECT_NEAR(seen.modelViewProj[10], -1.0, 1e-6);
    EXPECT_NEAR(seen.object[14], 0.25, 1e-6);
  }
}

// The meshes are drawn from buffer objects made once per load: new contents of the same size put
// into the slot must be drawn, not the old ones, and client arrays drawn afterwards must still
// read from their pointers.
TEST(ModelRenderer, DrawsTheSlotsPresentContentsAndLeavesNoBufferBound) {
  if (!meshgl::EnsureContext()) return;
  TransformGuard guard;
  showContext.modelTransform = ModelTransform();
  const struct {
    float x0;
    std::vector<bool> lit;
  } loads[] = {{0, {true, true, false, false}}, {2, {false, false, true, true}}, {1, {false, true, true, false}}};
  for (const auto& load : loads) {
    mesh3ds::Model model;
    model.meshes = {Strip("Pair", 2, load.x0)};
    fixtures::AddRestNodes(model);
    LoadInto(kSlot, model);
    DrawStrip(4);
    EXPECT_EQ(LitCells(4), load.lit) << "strip from x = " << load.x0;
    // Drawn twice: the second draw uses the buffers the first one made.
    DrawStrip(4);
    EXPECT_EQ(LitCells(4), load.lit) << "strip from x = " << load.x0 << ", drawn again";
  }
  GLint arrayBuffer = -1, indexBuffer = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
  EXPECT_EQ(arrayBuffer, 0);
  EXPECT_EQ(indexBuffer, 0);
  const GLfloat corners[] = {0, 0, 4, 0, 4, 1, 0, 1};
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, corners);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  EXPECT_EQ(LitCells(4), (std::vector<bool>{true, true, true, true})) << "a client-array quad after the model";
}

const char* const kVertexProgram = R"(#version 120
uniform mat4 ModelViewProj;
uniform mat4 ModelViewObject;
uniform mat4 ModelViewLightProj;
uniform vec3 CameraPos;
uniform vec3 LightPos;
varying vec2 uv;
void main() {
  uv = gl_MultiTexCoord0.xy;
  vec4 world = ModelViewObject * gl_Vertex;
  gl_Position = ModelViewProj * world;
}
)";

const char* const kFragmentProgram = R"(#version 120
uniform sampler2D decal;
uniform sampler2D light;
uniform sampler2D texture2;
varying vec2 uv;
void main() {
  gl_FragColor = vec4(texture2D(texture2, uv).rgb, 1.0);
}
)";

TEST(ModelRenderer, ShadowedDrawPlacesTheModelAndBindsItsTexture) {
  if (!meshgl::EnsureContext()) return;
  TransformGuard guard;
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / "model_renderer";
  fs::create_directories(dir);
  std::ofstream(dir / "vertex_model.glsl") << kVertexProgram;
  std::ofstream(dir / "fragment_model.glsl") << kFragmentProgram;
  mesh3ds::Model model;
  mesh3ds::Material plain;
  plain.name = "PLAIN";
  model.materials = {plain};
  model.meshes = {fixtures::Quad("Q", "PLAIN")};
  fixtures::AddRestNodes(model);
  ASSERT_TRUE(mesh3ds::SaveFile((dir / "quad.3ds").string(), mesh3ds::Write3ds(model)));

  const int p = 940;
  LoadShadowedModel(showContext, (dir / "vertex_model.glsl").c_str(), (dir / "fragment_model.glsl").c_str(),
                    (dir / "quad.3ds").c_str(), kSlot, 86000, 32, p);
  ASSERT_NE(showContext.programTable.programs[p], 0u);
  ASSERT_NE(showContext.programTable.programs[p + 1], 0u);
  EXPECT_NE(SlotTexture(showContext, 86000), 0u);  // the depth texture
  EXPECT_EQ(showContext.modelSlots[kSlot].materialTextureTable, (std::vector<std::int32_t>{0}));
  GLuint red = 0;
  glGenTextures(1, &red);
  glBindTexture(GL_TEXTURE_2D, red);
  const GLubyte texel[4] = {255, 0, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  showContext.textureSlots.names[ModelColourSlot(kSlot, 0)] = red;

  auto draw = [&](float shift) {
    showContext.modelTransform = ModelTransform();
    showContext.modelTransform.translate = Vec3(shift, 0, 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 0.5, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    CameraRecord view{Vec3(0.5f, 0.5f, 2), Vec3(0.5f, 0.5f, 0), Vec3(0, 1, 0)};
    CameraRecord light{Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(0, 1, 0)};
    DrawModelShadowed(showContext, kSlot, 0, 0, p, view, light, 0.0);
    std::vector<GLubyte> px(256 * 256 * 4);
    glReadPixels(0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
  };
  auto at = [](const std::vector<GLubyte>& px, int x, int y) { return px[(y * 256 + x) * 4]; };
  std::vector<GLubyte> centred = draw(0);
  {  // for a look: build/tests/model_shadowed.png (rows flipped to top first)
    std::vector<std::uint8_t> rgb;
    for (int y = 255; y >= 0; --y)
      for (int x = 0; x < 256; ++x)
        for (int k = 0; k < 3; ++k) rgb.push_back(centred[(y * 256 + x) * 4 + k]);
    WritePng("model_shadowed.png", rgb, 256, 256);
  }
  EXPECT_GT(at(centred, 128, 128), 200);  // the quad, red from its colour texture
  EXPECT_LT(at(centred, 5, 5), 50);       // the background
  std::vector<GLubyte> moved = draw(-3);  // the model transform moves it out of view
  EXPECT_LT(at(moved, 128, 128), 50);
  EXPECT_FALSE(ProfileEnabled(ShaderStage::Vertex));
  EXPECT_FALSE(ProfileEnabled(ShaderStage::Fragment));
  glDeleteTextures(1, &red);
  showContext.textureSlots.names[ModelColourSlot(kSlot, 0)] = 0;
}

}  // namespace

// Writes the fuzz target's seed corpus: plain 3DS files from the generator's writer that between
// them reach every chunk the reader handles.
#include <cstdio>
#include <string>

#include "writers/mesh3ds_writer.h"

using namespace mesh3ds;

namespace {

// Four vertices with matching UVs, two triangles sharing vertices 0 and 2, each face in its own
// smoothing group; a non-empty material name gives one group over both faces, while an empty one
// leaves groups unset so the mesh names no material.
Mesh Quad(const std::string& name, const std::string& material) {
  Mesh m;
  m.name = name;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m.faces = {{0, 1, 2}, {0, 2, 3}};
  m.smoothing = {1, 2};
  if (!material.empty()) m.groups = {{material, {0, 1}}};
  return m;
}

// Position and rotation each get keys at frames 0 and 5 (the second position key also carries
// 0x8000 and 7), and writeScale is set so the one scale key is written.
Node NodeFor(const std::string& name, std::uint32_t last) {
  Node n;
  n.name = name;
  n.lastFrame = last;
  n.pivot = Float3{0.5f, 0, 0};
  n.position = {{0, {1, 2, 3}}, {5, {2, 2, 3}, 0x8000, {7}}};
  n.rotation = {{0, 0.5f, {0, 0, 1}}, {5, 0.25f, {0, 1, 0}}};
  n.writeScale = true;
  n.scale = {{0, {1, 1, 1}}};
  return n;
}

}  // namespace

// Exactly one argument, the output directory, is required; otherwise usage goes to stderr with
// exit code 2.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  Model full;
  Material a;
  a.name = "STONE";
  a.ambient = Colour{0x0010, {0.1f, 0.2f, 0.3f}};
  a.diffuse = Colour{0x0011, {1, 0.5f, 0}};
  a.specular = Colour{0x0012, {1, 1, 1}};
  a.shininess = Percent{0x0030, 1.4f};
  a.transparency = Percent{0x0031, 0.2f};
  a.shadingType = 3;
  Map tex{0xA200, 1.0f, std::string("STONE.JPG")};
  tex.writeParameters = true;
  // STONE gets three maps: the first with its parameters written, the last with an empty file
  // name.
  a.maps = {tex, Map{0xA230, 0.5f, std::string("STONEB.JPG")}, Map{0xA220, 0.3f, std::string("")}};
  Material b;
  b.name = "GLASS";
  b.ambient = Colour{0x0013, {0, 0, 0}};
  b.wireFrame = true;
  // The last three maps give only their code.
  b.maps = {Map{0xA200, 1.0f, std::string("WALLBLEND.JPG")}, Map{0xA33A}, Map{0xA210}, Map{0xA204}};
  Material dropped;
  dropped.name = "DROPPED";
  // Its only map has no file name at all (nullopt), unlike STONE's empty string.
  dropped.maps = {Map{0xA220, 0.5f, std::nullopt}};
  full.materials = {a, b, dropped};
  Mesh m1 = Quad("Slab", "STONE");
  m1.axes = Axes{{0, 2, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 3}};
  m1.meshColour = Float3{1, 0, 0};
  Mesh m2 = Quad("Pane", "GLASS");
  // Pane, Hidden and the second node each set one flag that no other entry sets, so the corpus
  // holds both forms.
  m2.uvsBeforeVertices = true;
  Mesh hidden = Quad("Hidden", "");
  hidden.hiddenFlagFirst = true;
  full.meshes = {m1, m2, hidden};
  Light light;
  light.name = "Lamp";
  light.colour = Colour{0x0010, {1, 1, 1}};
  light.spot = true;
  light.innerRange = 5;
  light.outerRange = 50;
  full.lights = {light};
  Camera camera;
  camera.name = "Cam";
  camera.ranges = Float2{1, 100};
  full.cameras = {camera};
  // Hidden gets no node, and Pane's node ends at frame 0.
  full.nodes = {NodeFor("Slab", 10), NodeFor("Pane", 0)};
  full.nodes[1].tracksFirst = true;

  Model small;
  small.meshes = {Quad("Q", "")};
  small.nodes = {NodeFor("Q", 3)};

  Model bare;
  bare.meshes = {Quad("Bare", "")};
  // No keyframer section and no padding, the smallest of the three files.
  bare.writeKeyframer = false;
  bare.padding = 0;

  // The && chain stops at the first failed save, so later files are not attempted.
  bool ok = SaveFile(dir + "/full.3ds", Write3ds(full), true) &&
            SaveFile(dir + "/small.3ds", Write3ds(small), true) &&
            SaveFile(dir + "/bare.3ds", Write3ds(bare), true);
  if (!ok) std::fprintf(stderr, "make_seeds: cannot write into %s\n", dir.c_str());
  return ok ? 0 : 1;
}

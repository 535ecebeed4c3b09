// Writes 3DS chunk files: the show's models (through the generator) and the reader's test fixtures.
// ChunkWriter is the byte-level layer (nested chunks with patched lengths); Write3ds lays out a whole
// Model3ds description the way the program's reader expects it. All values are little-endian.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mesh3ds {

using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;

// Nested chunk builder: Begin writes a header with a placeholder length, End patches it.
class ChunkWriter {
 public:
  void Begin(std::uint16_t id);
  void End();
  void U8(std::uint8_t v) { bytes.push_back(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void S16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
  void F32(float v);
  void Vec(const Float3& v) { F32(v[0]); F32(v[1]); F32(v[2]); }
  void Name(const std::string& text);  // bytes and the terminating zero
  void Raw(const std::vector<std::uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
  // A whole chunk with no content but its header (length 6).
  void Empty(std::uint16_t id) { Begin(id); End(); }

  std::vector<std::uint8_t> bytes;

 private:
  std::vector<std::size_t> open;
};

// Colour sub-chunk form: 0x0010/0x0013 floats, 0x0011/0x0012 bytes (value × 255, rounded).
struct Colour {
  std::uint16_t form = 0x0011;
  Float3 rgb{0, 0, 0};
};

// Percentage sub-chunk form: 0x0030 16-bit integer percent (value × 100, rounded), 0x0031 float.
// value is a fraction (1.0 = 100 %); it may lie outside 0..1.
struct Percent {
  std::uint16_t form = 0x0030;
  float value = 0;
};

struct Map {
  std::uint16_t chunk = 0xA200;  // 0xA200 texture 1, 0xA33A texture 2, 0xA210 opacity, 0xA220
                                 // reflection, 0xA230 bump, 0xA204 specular
  std::optional<float> amount = 1.0f;  // always written as 0x0030 (integer percent)
  std::optional<std::string> fileName;  // 0xA300; absent: no name chunk
  bool writeParameters = false;          // 0xA351 tiling flags and the five floats 0xA354..0xA35C
  float uScale = 1, vScale = 1, uOffset = 0, vOffset = 0, angle = 0;
};

struct Material {
  std::string name;
  std::optional<Colour> ambient, diffuse, specular;
  std::optional<Percent> shininess, transparency, shininessStrength;
  std::optional<std::uint16_t> shadingType;
  bool wireFrame = false;
  bool twoSided = false;
  std::vector<Map> maps;
};

struct Face {
  std::uint16_t a = 0, b = 0, c = 0;
  std::uint16_t flags = 7;  // edge visibility bits, ignored by the reader
};

struct MaterialGroup {
  std::string material;
  std::vector<std::uint16_t> faces;
};

// Local axes of chunk 0x4160: columns X, Y, Z and the origin.
struct Axes {
  Float3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, origin{0, 0, 0};
};

struct Mesh {
  std::string name;
  std::vector<Float3> vertices;             // world space
  std::vector<Float2> uvs;                  // empty: no 0x4140
  std::vector<Face> faces;
  std::vector<MaterialGroup> groups;        // inside the face list
  std::vector<std::uint32_t> smoothing;     // empty: no 0x4150; else one word per face
  std::optional<Axes> axes;                 // absent: no 0x4160
  bool uvsBeforeVertices = false;           // chunk order variation
  bool hiddenFlagFirst = false;             // a 0x4010 flag chunk before 0x4100: the object is lost
  std::optional<Float3> meshColour;         // 0x4165, skipped by the reader
};

struct Light {
  std::string name;
  Float3 position{0, 0, 0};
  std::optional<Colour> colour;
  bool spot = false;
  Float3 target{0, 0, 0};
  float hotspot = 0, falloff = 0;
  std::optional<float> innerRange, outerRange;
};

struct Camera {
  std::string name;
  Float3 position{0, 0, 0}, target{0, 0, 0};
  float bank = 0, lens = 50;
  std::optional<Float2> ranges;  // 0x4720 near, far
};

struct PositionKey {
  std::uint32_t frame = 0;
  Float3 value{0, 0, 0};
  std::uint16_t flags = 0;  // a real 3DS writer puts spline bits here; the show's files use 0
  std::vector<float> extra{};  // floats written between the header and the value (one per flag bit)
};

struct RotationKey {
  std::uint32_t frame = 0;
  float angle = 0;  // radians, relative to the previous key
  Float3 axis{0, 0, 1};
  std::uint16_t flags = 0;
  std::vector<float> extra{};
};

struct ScaleKey {
  std::uint32_t frame = 0;
  Float3 value{1, 1, 1};
  std::uint16_t flags = 0;
};

struct Node {
  std::string name;
  std::optional<Float3> pivot;
  std::uint32_t lastFrame = 0;  // the word behind the position track's flags (0 in many real files)
  std::vector<PositionKey> position;
  std::vector<RotationKey> rotation;
  std::vector<ScaleKey> scale;
  bool writePosition = true, writeRotation = true, writeScale = false;
  bool tracksFirst = false;  // chunk order variation: tracks before the header and pivot
  std::int16_t parent = -1;
};

struct Model {
  std::vector<Material> materials;
  std::vector<Mesh> meshes;
  std::vector<Light> lights;    // written after the meshes
  std::vector<Camera> cameras;
  std::vector<Node> nodes;      // empty and writeKeyframer false: no 0xB000
  bool writeKeyframer = true;
  std::uint32_t frames = 100;   // keyframer header and frame range
  std::size_t padding = 16;     // zero bytes behind the main chunk, outside its length
};

// The material chunk 0xAFFF (with its header) of one material.
void WriteMaterial(ChunkWriter& w, const Material& material);
// The object chunk 0x4000 holding one triangle mesh.
void WriteMesh(ChunkWriter& w, const Mesh& mesh);
// One object node 0xB002.
void WriteNode(ChunkWriter& w, const Node& node, std::uint16_t nodeId);

// The whole file, plain (unscrambled).
std::vector<std::uint8_t> Write3ds(const Model& model);
// XOR every byte with the program's asset key, in place (the same operation unscrambles).
void Scramble(std::vector<std::uint8_t>& bytes);
// Writes the bytes to path, scrambled unless plain; false when the file cannot be written.
bool SaveFile(const std::string& path, std::vector<std::uint8_t> bytes, bool plain = false);

}  // namespace mesh3ds

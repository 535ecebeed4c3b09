// The named records a 3DS model holds besides its meshes: materials with their map slots, lights
// and cameras. Plain data filled by the reader; lights and cameras are kept but nothing draws them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;
using Float4 = std::array<float, 4>;

// Base of the four named records (meshes, materials, lights, cameras).
class NamedItem {
 public:
  virtual ~NamedItem() = default;
  virtual const std::string& Name() const { return name; }
  virtual void SetName(const std::string& text) { name = text; }

  std::string name;
};

// One map slot of a material. amount is a fraction (percent × 0.01).
struct MaterialMap {
  float amount = 0;
  std::string fileName;  // as stored in the file, at most 19 characters from a map chunk
  float uScale = 1.0f;
  float vScale = 1.0f;
  float uOffset = 0;
  float vOffset = 0;
  float angle = 0;
};

class MeshMaterial : public NamedItem {
 public:
  // Both stored clamped to 0..1.
  void SetShininess(float v) { shininess = v < 0 ? 0 : v > 1 ? 1 : v; }
  void SetTransparency(float v) { transparency = v < 0 ? 0 : v > 1 ? 1 : v; }

  std::uint32_t index = 0;  // position in the model's material list
  MaterialMap textureMap1;  // 0xA200
  MaterialMap textureMap2;  // 0xA33A
  MaterialMap opacityMap;   // 0xA210
  MaterialMap reflectionMap;  // 0xA220
  MaterialMap bumpMap;      // 0xA230
  MaterialMap specularMap;  // 0xA204
  Float3 ambient{0, 0, 0};
  Float3 diffuse{0, 0, 0};
  Float3 specular{0, 0, 0};
  float shininess = 0;     // 0..1
  float transparency = 0;  // 0..1
  std::int32_t shadingType = 2;  // 0 wire frame .. 4
};

class MeshLight : public NamedItem {
 public:
  Float3 position{0, 0, 0};
  Float3 colour{0, 0, 0};
  bool spot = false;  // no chunk sets it
  Float3 target{0, 0, 0};
  float hotspot = 0;
  float falloff = 0;
  float outerRange = 1000.0f;
  float innerRange = 100.0f;
};

class MeshCamera : public NamedItem {
 public:
  Float3 position{0, 0, 0};
  Float3 target{0, 0, 0};
  float bank = 0;
  float fieldOfView = 0;  // degrees: 2400 / lens
  float nearRange = 10.0f;
  float farRange = 10000.0f;
};

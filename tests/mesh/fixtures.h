// Small 3DS fixtures written with the generator's writer, and a helper that reads them back.
#pragma once
#include <cstdint>
#include <vector>

#include "mesh/mesh3ds_reader.h"
#include "writers/mesh3ds_writer.h"

namespace fixtures {

// A unit quad in the z = 0 plane: vertices (0,0,0) (1,0,0) (1,1,0) (0,1,0), two counter-clockwise
// faces, u along x and v along y, one material group naming material, smoothing group 1.
inline mesh3ds::Mesh Quad(const std::string& name, const std::string& material = "") {
  mesh3ds::Mesh m;
  m.name = name;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m.faces = {{0, 1, 2}, {0, 2, 3}};
  m.smoothing = {1, 1};
  if (!material.empty()) m.groups = {{material, {0, 1}}};
  return m;
}

inline mesh3ds::Material Textured(const std::string& name, const std::string& texture,
                                  const std::string& bump = "") {
  mesh3ds::Material m;
  m.name = name;
  m.diffuse = mesh3ds::Colour{0x0011, {1, 1, 1}};
  m.maps.push_back(mesh3ds::Map{0xA200, 1.0f, texture});
  if (!bump.empty()) m.maps.push_back(mesh3ds::Map{0xA230, 0.5f, bump});
  return m;
}

// One node per mesh, named like it, with one position key at frame 0 and one zero rotation key.
inline void AddRestNodes(mesh3ds::Model& model) {
  for (const mesh3ds::Mesh& m : model.meshes) {
    mesh3ds::Node n;
    n.name = m.name;
    n.position = {{0, {0, 0, 0}}};
    n.rotation = {{0, 0, {0, 0, 1}}};
    model.nodes.push_back(n);
  }
}

inline bool Read(Mesh3dsReader& reader, const std::vector<std::uint8_t>& bytes) {
  return reader.LoadBytes(bytes.data(), bytes.size(), false);
}

inline bool Read(Mesh3dsReader& reader, const mesh3ds::Model& model) {
  return Read(reader, mesh3ds::Write3ds(model));
}

}  // namespace fixtures

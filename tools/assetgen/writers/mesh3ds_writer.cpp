// 3DS chunk writer: byte layer and whole-model layout. Chunk ids and layouts are the ones the
// program's reader takes; chunks it skips (version, scale, two-sided, tiling flags, mesh colour,
// keyframer header, frame range, node id) are written too so the files look like real ones.
#include "writers/mesh3ds_writer.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/asset_key.h"

namespace mesh3ds {

// Records where the chunk starts, then writes the id and a zero length placeholder, which makes a
// 6-byte header. End fills the length in later.
void ChunkWriter::Begin(std::uint16_t id) {
  open.push_back(bytes.size());
  U16(id);
  U32(0);
}

// Closes the innermost open chunk, so Begin/End pairs must nest. The length covers the header plus
// everything written since; for an Empty chunk it is 6.
void ChunkWriter::End() {
  assert(!open.empty() && "ChunkWriter::End without Begin");
  std::size_t start = open.back();
  open.pop_back();
  auto length = static_cast<std::uint32_t>(bytes.size() - start);
  // The length is written little-endian into bytes 2..5 of the header.
  for (int i = 0; i < 4; ++i) bytes[start + 2 + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

void ChunkWriter::U16(std::uint16_t v) {
  // Low byte first; 0x0102 is written as 02 01.
  bytes.push_back(static_cast<std::uint8_t>(v));
  bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ChunkWriter::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ChunkWriter::F32(float v) {
  std::uint32_t bits;
  // Copies the float's bit pattern and writes it as a little-endian word; 1.0f becomes 00 00 80
  // 3F.
  std::memcpy(&bits, &v, 4);
  U32(bits);
}

void ChunkWriter::Name(const std::string& text) {
  // No length prefix is written; the zero terminator marks the end, so an empty name is a single 0
  // byte.
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
}

namespace {

std::uint8_t ColourByte(float v) {
  // Rounds and clamps to 0..255. For example, 0.5 gives 127.5 and then 128, 1.2 gives 306 and then
  // 255, and -0.1 gives 0.
  float scaled = std::round(v * 255.0f);
  return static_cast<std::uint8_t>(scaled < 0 ? 0 : scaled > 255 ? 255 : scaled);
}

void WriteColour(ChunkWriter& w, const Colour& c) {
  // The form id is the sub-chunk id itself. Forms 0x0011 and 0x0012 get three bytes; any other
  // form gets three floats.
  w.Begin(c.form);
  if (c.form == 0x0011 || c.form == 0x0012) {
    for (float v : c.rgb) w.U8(ColourByte(v));
  } else {
    w.Vec(c.rgb);
  }
  w.End();
}

void WriteColourChunk(ChunkWriter& w, std::uint16_t id, const Colour& c) {
  // Wraps the colour sub-chunk in its property chunk. A byte colour then takes 6+6+3 = 15 bytes.
  w.Begin(id);
  WriteColour(w, c);
  w.End();
}

void WritePercent(ChunkWriter& w, const Percent& p) {
  w.Begin(p.form);
  if (p.form == 0x0030) {
    // In integer form the fraction becomes a percent, so 0.45 is written as 45 and 1.5 as 150.
    w.S16(static_cast<std::int16_t>(std::lround(p.value * 100.0f)));
  } else {
    w.F32(p.value);
  }
  w.End();
}

void WritePercentChunk(ChunkWriter& w, std::uint16_t id, const Percent& p) {
  w.Begin(id);
  WritePercent(w, p);
  w.End();
}

void WriteMap(ChunkWriter& w, const Map& map) {
  w.Begin(map.chunk);
  // The amount is always an integer-percent sub-chunk, whatever the other Percent values use.
  if (map.amount) WritePercent(w, Percent{0x0030, *map.amount});
  if (map.fileName) {
    w.Begin(0xA300);
    w.Name(*map.fileName);
    w.End();
  }
  if (map.writeParameters) {
    // The tiling flags word is always 0, followed by the five floats, each in its own chunk and in
    // a fixed order.
    w.Begin(0xA351);
    w.U16(0);
    w.End();
    const std::pair<std::uint16_t, float> floats[] = {
        {0xA354, map.uScale}, {0xA356, map.vScale}, {0xA358, map.uOffset},
        {0xA35A, map.vOffset}, {0xA35C, map.angle}};
    for (auto [id, v] : floats) {
      w.Begin(id);
      w.F32(v);
      w.End();
    }
  }
  w.End();
}

// Writes the key header with no chunk or count. The reader must infer how many extra floats follow
// from the flags, so extra has to match them.
void WriteKeyHeader(ChunkWriter& w, std::uint32_t frame, std::uint16_t flags,
                    const std::vector<float>& extra) {
  w.U32(frame);
  w.U16(flags);
  for (float v : extra) w.F32(v);
}

void WriteLight(ChunkWriter& w, const Light& light) {
  w.Begin(0x4000);
  w.Name(light.name);
  // Position, colour, spot and range chunks all sit inside 0x4600. The two closing Ends shut
  // 0x4600 and then the object chunk 0x4000.
  w.Begin(0x4600);
  w.Vec(light.position);
  if (light.colour) WriteColour(w, *light.colour);
  if (light.spot) {
    w.Begin(0x4610);
    w.Vec(light.target);
    w.F32(light.hotspot);
    w.F32(light.falloff);
    w.End();
  }
  if (light.innerRange) {
    w.Begin(0x4659);
    w.F32(*light.innerRange);
    w.End();
  }
  if (light.outerRange) {
    w.Begin(0x465A);
    w.F32(*light.outerRange);
    w.End();
  }
  w.End();
  w.End();
}

void WriteCamera(ChunkWriter& w, const Camera& camera) {
  w.Begin(0x4000);
  w.Name(camera.name);
  // Position, target, bank and lens are raw fields of 0x4700, and the optional ranges chunk is
  // nested inside it.
  w.Begin(0x4700);
  w.Vec(camera.position);
  w.Vec(camera.target);
  w.F32(camera.bank);
  w.F32(camera.lens);
  if (camera.ranges) {
    w.Begin(0x4720);
    w.F32((*camera.ranges)[0]);
    w.F32((*camera.ranges)[1]);
    w.End();
  }
  w.End();
  w.End();
}

}  // namespace

void WriteMaterial(ChunkWriter& w, const Material& m) {
  // The name chunk 0xA000 comes first, then optional properties, with maps last, each in its own
  // chunk.
  w.Begin(0xAFFF);
  w.Begin(0xA000);
  w.Name(m.name);
  w.End();
  if (m.ambient) WriteColourChunk(w, 0xA010, *m.ambient);
  if (m.diffuse) WriteColourChunk(w, 0xA020, *m.diffuse);
  if (m.specular) WriteColourChunk(w, 0xA030, *m.specular);
  if (m.shininess) WritePercentChunk(w, 0xA040, *m.shininess);
  if (m.shininessStrength) WritePercentChunk(w, 0xA041, *m.shininessStrength);
  if (m.transparency) WritePercentChunk(w, 0xA050, *m.transparency);
  if (m.twoSided) w.Empty(0xA081);
  if (m.wireFrame) w.Empty(0xA085);
  if (m.shadingType) {
    w.Begin(0xA100);
    w.U16(*m.shadingType);
    w.End();
  }
  for (const Map& map : m.maps) WriteMap(w, map);
  w.End();
}

void WriteMesh(ChunkWriter& w, const Mesh& mesh) {
  w.Begin(0x4000);
  w.Name(mesh.name);
  if (mesh.hiddenFlagFirst) w.Empty(0x4010);
  w.Begin(0x4100);
  // The UV chunk can be placed before or after the vertex list; an empty uvs writes nothing in
  // either place.
  auto writeUvs = [&] {
    if (mesh.uvs.empty()) return;
    w.Begin(0x4140);
    w.U16(static_cast<std::uint16_t>(mesh.uvs.size()));
    for (const Float2& uv : mesh.uvs) {
      w.F32(uv[0]);
      w.F32(uv[1]);
    }
    w.End();
  };
  if (mesh.uvsBeforeVertices) writeUvs();
  w.Begin(0x4110);
  w.U16(static_cast<std::uint16_t>(mesh.vertices.size()));
  for (const Float3& v : mesh.vertices) w.Vec(v);
  w.End();
  if (!mesh.uvsBeforeVertices) writeUvs();
  if (mesh.axes) {
    w.Begin(0x4160);
    w.Vec(mesh.axes->x);
    w.Vec(mesh.axes->y);
    w.Vec(mesh.axes->z);
    w.Vec(mesh.axes->origin);
    w.End();
  }
  if (mesh.meshColour) {
    w.Begin(0x4165);
    // Only the first component of meshColour is written, as one byte.
    w.U8(ColourByte((*mesh.meshColour)[0]));
    w.End();
  }
  // The face list stays open because material groups and smoothing are nested inside it. It closes
  // at the first of the three final Ends.
  w.Begin(0x4120);
  w.U16(static_cast<std::uint16_t>(mesh.faces.size()));
  for (const Face& f : mesh.faces) {
    w.U16(f.a);
    w.U16(f.b);
    w.U16(f.c);
    w.U16(f.flags);
  }
  for (const MaterialGroup& g : mesh.groups) {
    w.Begin(0x4130);
    w.Name(g.material);
    w.U16(static_cast<std::uint16_t>(g.faces.size()));
    for (std::uint16_t f : g.faces) w.U16(f);
    w.End();
  }
  if (!mesh.smoothing.empty()) {
    w.Begin(0x4150);
    // One word per entry with no count; the count comes from the face list.
    for (std::uint32_t s : mesh.smoothing) w.U32(s);
    w.End();
  }
  w.End();  // 0x4120
  w.End();  // 0x4100
  w.End();  // 0x4000
}

void WriteNode(ChunkWriter& w, const Node& node, std::uint16_t nodeId) {
  // The node id chunk 0xB030 always comes first. The header/pivot and the tracks then follow in
  // the order tracksFirst selects.
  w.Begin(0xB002);
  w.Begin(0xB030);
  w.U16(nodeId);
  w.End();
  auto writeHeader = [&] {
    w.Begin(0xB010);
    w.Name(node.name);
    w.U16(0x4000);  // flags 1
    w.U16(0);       // flags 2
    w.S16(node.parent);
    w.End();
    if (node.pivot) {
      w.Begin(0xB013);
      w.Vec(*node.pivot);
      w.End();
    }
  };
  // Each track has a flags word, two words and a key count, then its keys. Only the position track
  // puts lastFrame in the second word.
  auto writeTracks = [&] {
    if (node.writePosition) {
      w.Begin(0xB020);
      w.U16(0);  // track flags
      w.U32(0);
      w.U32(node.lastFrame);
      w.U32(static_cast<std::uint32_t>(node.position.size()));
      for (const PositionKey& k : node.position) {
        WriteKeyHeader(w, k.frame, k.flags, k.extra);
        w.Vec(k.value);
      }
      w.End();
    }
    if (node.writeRotation) {
      w.Begin(0xB021);
      w.U16(0);
      w.U32(0);
      w.U32(0);
      w.U32(static_cast<std::uint32_t>(node.rotation.size()));
      for (const RotationKey& k : node.rotation) {
        WriteKeyHeader(w, k.frame, k.flags, k.extra);
        w.F32(k.angle);
        w.Vec(k.axis);
      }
      w.End();
    }
    if (node.writeScale) {
      w.Begin(0xB022);
      w.U16(0);
      w.U32(0);
      w.U32(0);
      w.U32(static_cast<std::uint32_t>(node.scale.size()));
      for (const ScaleKey& k : node.scale) {
        WriteKeyHeader(w, k.frame, k.flags, {});
        w.Vec(k.value);
      }
      w.End();
    }
  };
  if (node.tracksFirst) {
    writeTracks();
    writeHeader();
  } else {
    writeHeader();
    writeTracks();
  }
  w.End();
}

std::vector<std::uint8_t> Write3ds(const Model& model) {
  ChunkWriter w;
  // The layout is: main chunk 0x4D4D holding the version, then editor chunk 0x3D3D, which contains
  // the mesh version, materials, master scale, meshes, lights and cameras in that order, then the
  // optional keyframer.
  w.Begin(0x4D4D);
  w.Begin(0x0002);  // file version
  w.U32(3);
  w.End();
  w.Begin(0x3D3D);
  w.Begin(0x3D3E);  // mesh version
  w.U32(3);
  w.End();
  for (const Material& m : model.materials) WriteMaterial(w, m);
  w.Begin(0x0100);  // master scale
  w.F32(1.0f);
  w.End();
  for (const Mesh& mesh : model.meshes) WriteMesh(w, mesh);
  for (const Light& light : model.lights) WriteLight(w, light);
  for (const Camera& camera : model.cameras) WriteCamera(w, camera);
  w.End();  // 0x3D3D
  if (model.writeKeyframer) {
    w.Begin(0xB000);
    w.Begin(0xB00A);  // keyframer header: revision, file name, animation length
    w.U16(5);
    w.Name("MAXSCENE");
    w.U32(model.frames);
    w.End();
    w.Begin(0xB008);  // frame range
    w.U32(0);
    w.U32(model.frames);
    w.End();
    std::uint16_t id = 0;
    // Node ids are 0, 1, 2 and so on, in the order of model.nodes.
    for (const Node& node : model.nodes) WriteNode(w, node, id++);
    w.End();
  }
  w.End();  // 0x4D4D
  // Padding zeros go after the main chunk has closed, so they are not counted in its length.
  w.bytes.insert(w.bytes.end(), model.padding, 0);
  return std::move(w.bytes);
}

void Scramble(std::vector<std::uint8_t>& bytes) {
  // XOR with the same key twice restores the original bytes.
  for (std::uint8_t& b : bytes) b ^= kAssetKey;
}

// bytes is taken by value, so scrambling never alters the caller's copy. fclose is checked as
// well, because buffered write errors can surface only there.
bool SaveFile(const std::string& path, std::vector<std::uint8_t> bytes, bool plain) {
  if (!plain) Scramble(bytes);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, f) == 1;
  return std::fclose(f) == 0 && ok;
}

}  // namespace mesh3ds

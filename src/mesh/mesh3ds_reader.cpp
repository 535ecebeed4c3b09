// Scrambled 3DS reader. Every read is bounded by the buffer, every seek clamped into it, every chunk
// scan ends at a header that does not lie inside its parent; on top of that the file's own counts
// cannot make the arrays grow beyond a budget proportional to the file size, and indices from the
// file are checked before they are used.
#include "mesh/mesh3ds_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "render/asset_key.h"

namespace {

// Frames of animation the whole model may hold (meshes x frames): 2 Mi entries, about 56 MB.
constexpr std::uint64_t kMaxFrameEntries = 1u << 21;
constexpr std::size_t kMaxProblems = 20;

// Exact comparison of the zero-terminated name with the stored string; there is no case folding
// and no trimming.
bool Matches(const char* a, const std::string& b) { return b == a; }

}  // namespace

// ---- load ----------------------------------------------------------------------------------------

bool Mesh3dsReader::Load(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long length = ok ? std::ftell(f) : -1;
  // size is 32-bit, so larger files are rejected before any allocation.
  ok = ok && length >= 0 && static_cast<unsigned long>(length) <= 0xFFFFFFFFul &&
       std::fseek(f, 0, SEEK_SET) == 0;
  if (!ok) {
    std::fclose(f);
    return false;
  }
  // A failed allocation returns before Clear, so the model from an earlier load is kept.
  try {
    buffer.assign(static_cast<std::size_t>(length), 0);
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return false;
  }
  size = static_cast<std::uint32_t>(length);
  // fread with one item of the full length succeeds only if every byte was read; an empty file is
  // refused here as well.
  if (length == 0 || std::fread(buffer.data(), buffer.size(), 1, f) != 1) {
    std::fclose(f);
    buffer = {};
    size = 0;
    return false;
  }
  for (std::uint8_t& b : buffer) b ^= kAssetKey;
  std::fclose(f);
  // The model is cleared only once the whole file is in memory and unscrambled.
  Clear();
  bool result = Parse();
  // Assigning an empty vector releases the buffer's memory, not only its contents.
  buffer = {};
  size = 0;
  for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", path, p.c_str());
  return result;
}

bool Mesh3dsReader::LoadBytes(const std::uint8_t* data, std::size_t count, bool scrambled) {
  // The same 32-bit limit as in Load, since size and cursor are 32-bit.
  if (count == 0 || count > 0xFFFFFFFFu) return false;
  try {
    buffer.assign(data, data + count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size = static_cast<std::uint32_t>(count);
  if (scrambled)
    for (std::uint8_t& b : buffer) b ^= kAssetKey;
  Clear();
  bool result = Parse();
  buffer = {};
  size = 0;
  return result;
}

// ---- primitives ----------------------------------------------------------------------------------

bool Mesh3dsReader::Take(std::uint32_t width) {
  // The sum is taken in 64 bits, so a cursor close to 2^32 cannot wrap past the check.
  if (buffer.empty() || size == 0 || std::uint64_t(cursor) + width >= size) {
    errorFlag = 1;
    return false;
  }
  return true;
}

std::uint8_t Mesh3dsReader::ReadByte() {
  if (!Take(1)) return 0;
  return buffer[cursor++];
}

std::uint16_t Mesh3dsReader::ReadU16() {
  if (!Take(2)) return 0;
  // Little-endian: bytes 0x34, 0x12 give 0x1234.
  std::uint16_t v = static_cast<std::uint16_t>(buffer[cursor] | (buffer[cursor + 1] << 8));
  cursor += 2;
  return v;
}

std::int16_t Mesh3dsReader::ReadS16() { return static_cast<std::int16_t>(ReadU16()); }

std::uint32_t Mesh3dsReader::ReadU32() {
  if (!Take(4)) return 0;
  std::uint32_t v = 0;
  // Assembled from the highest byte down, so bytes 01 02 03 04 give 0x04030201.
  for (int i = 3; i >= 0; --i) v = (v << 8) | buffer[cursor + i];
  cursor += 4;
  return v;
}

float Mesh3dsReader::ReadFloat() {
  std::uint32_t bits = ReadU32();
  float v;
  // The bits are copied into the host's float, so the file's little-endian IEEE layout is taken as
  // is.
  std::memcpy(&v, &bits, 4);
  return v;
}

void Mesh3dsReader::ReadName(char* out, int limit) {
  int stored = 0;
  while (stored < limit - 1) {
    std::uint32_t before = cursor;
    std::uint8_t b = ReadByte();
    // A failed read returns 0 as well, but it leaves the cursor unchanged, so both cases stop the
    // name.
    if (cursor == before || b == 0) break;  // failed read, or the terminator (consumed)
    out[stored++] = static_cast<char>(b);
  }
  if (limit > 0) out[stored] = 0;
}

ChunkRef Mesh3dsReader::ReadChunkHeader() {
  ChunkRef h;
  h.id = ReadU16();
  std::uint32_t before = cursor;
  std::uint32_t length = ReadU32();
  h.begin = cursor;
  // begin is the chunk start + 6, so end = start + length. Example: a chunk at 100 with length 20
  // gives begin 106 and end 120. When the length read fails, end falls below begin, which
  // FindChunk and NextSubChunk treat as invalid.
  h.end = cursor != before ? h.begin + std::int64_t(length) - 6 : std::int64_t(cursor) - 6;
  return h;
}

void Mesh3dsReader::Seek(std::int64_t position) {
  // Clearing errorFlag here lets every chunk handler start its reads afresh after an earlier
  // failed read.
  errorFlag = 0;
  if (size == 0 || position < 0) {
    cursor = 0;
  } else if (position >= size) {
    // Example: size 50 and position 80 give cursor 49.
    cursor = size - 1;
  } else {
    cursor = static_cast<std::uint32_t>(position);
  }
}

bool Mesh3dsReader::FindChunk(ChunkRef& wanted, const ChunkRef& parent) {
  if (cursor >= parent.end) return false;
  ChunkRef h = ReadChunkHeader();
  // A length below 6 would send the search backwards (or nowhere): it ends the search.
  if (h.end < h.begin) return false;
  if (h.id != wanted.id) {
    // Walks from sibling to sibling by their ends. A header that ends past the parent is never
    // entered, and a header that ends exactly at the parent's end stops the walk.
    while (h.end <= parent.end) {
      Seek(h.end);
      if (h.end >= parent.end) break;
      h = ReadChunkHeader();
      if (h.end < h.begin) return false;
      if (h.id == wanted.id) break;
    }
  }
  // A matching first header is accepted without comparing its end to the parent's end, which lets
  // a truncated top-level chunk still be searched.
  if (h.id != wanted.id) return false;
  wanted.begin = h.begin;
  wanted.end = h.end;
  return true;
}

// Next sub-chunk header of a scan over parent's children; false when it does not end inside parent.
bool Mesh3dsReader::NextSubChunk(const ChunkRef& parent, ChunkRef& sub) {
  if (cursor >= parent.end) return false;
  sub = ReadChunkHeader();
  // The header is consumed even when it fails, so the caller's cursor sits at its data.
  return sub.end >= sub.begin && sub.end <= parent.end;
}

Float3 Mesh3dsReader::ReadColorData(std::uint16_t id) {
  if (id == 0x0010 || id == 0x0013) {
    float r = ReadFloat(), g = ReadFloat(), b = ReadFloat();
    return {r, g, b};
  }
  if (id == 0x0011 || id == 0x0012) {
    // Byte colours are scaled so that 255 gives about 1.0. Any other id reads nothing and gives
    // black.
    float r = ReadByte() * 0.003921569f, g = ReadByte() * 0.003921569f, b = ReadByte() * 0.003921569f;
    return {r, g, b};
  }
  return {0, 0, 0};
}

Float3 Mesh3dsReader::ReadColor(const ChunkRef& chunk) {
  Seek(chunk.begin);
  ChunkRef sub = ReadChunkHeader();
  return ReadColorData(sub.id);
}

float Mesh3dsReader::ReadPercent(const ChunkRef& chunk) {
  Seek(chunk.begin);
  ChunkRef sub = ReadChunkHeader();
  // Example: the signed 16-bit value 75 gives 0.75.
  if (sub.id == 0x0030) return ReadS16() * 0.01f;
  if (sub.id == 0x0031) return ReadFloat();
  return 0;
}

void Mesh3dsReader::ReadMap(const ChunkRef& chunk, MaterialMap& map) {
  Seek(chunk.begin);
  ChunkRef sub;
  while (NextSubChunk(chunk, sub)) {
    switch (sub.id) {
      case 0x0030: map.amount = ReadS16() * 0.01f; break;
      case 0xA300: {
        char name[20];
        // The 20-byte buffer keeps at most 19 characters.
        ReadName(name, 20);
        map.fileName = name;
        break;
      }
      case 0xA354: map.uScale = ReadFloat(); break;
      case 0xA356: map.vScale = ReadFloat(); break;
      case 0xA358: map.uOffset = ReadFloat(); break;
      case 0xA35A: map.vOffset = ReadFloat(); break;
      case 0xA35C: map.angle = ReadFloat(); break;
      default: break;
    }
    Seek(sub.end);
  }
}

std::uint32_t Mesh3dsReader::SkipKeyHeader() {
  std::uint32_t frame = ReadU32();
  std::uint16_t flags = ReadU16();
  // Four bytes follow for each of the five highest flag bits.
  for (std::uint16_t bit : {0x8000, 0x4000, 0x2000, 0x1000, 0x0800})
    if (flags & bit) ReadU32();
  return frame;
}

std::size_t Mesh3dsReader::Allow(std::size_t wanted) {
  // Example: budget 100 and wanted 150 grant 100 and leave 0, so every later request gets nothing.
  std::size_t granted = std::min(wanted, budget);
  budget -= granted;
  return granted;
}

void Mesh3dsReader::Note(const std::string& text) {
  if (problems.size() < kMaxProblems) {
    problems.push_back(text);
  } else if (problems.size() == kMaxProblems) {
    problems.push_back("more problems not listed");
  }
}

// ---- chunk handlers ------------------------------------------------------------------------------

void Mesh3dsReader::ReadMaterial(const ChunkRef& chunk) {
  MeshMaterial m;
  Seek(chunk.begin);
  ChunkRef sub;
  while (NextSubChunk(chunk, sub)) {
    switch (sub.id) {
      case 0xA000: {
        char name[30];
        ReadName(name, 30);
        m.name = name;
        break;
      }
      case 0xA010: m.ambient = ReadColor(sub); break;
      case 0xA020: m.diffuse = ReadColor(sub); break;
      case 0xA030: m.specular = ReadColor(sub); break;
      case 0xA040: m.SetShininess(ReadPercent(sub)); break;
      case 0xA050: m.SetTransparency(ReadPercent(sub)); break;
      case 0xA085: m.shadingType = 0; break;
      case 0xA100: {
        std::uint16_t type = ReadU16();
        if (type <= 4) m.shadingType = type;
        break;
      }
      case 0xA200: ReadMap(sub, m.textureMap1); break;
      case 0xA33A: ReadMap(sub, m.textureMap2); break;
      case 0xA210: ReadMap(sub, m.opacityMap); break;
      case 0xA230: ReadMap(sub, m.bumpMap); break;
      case 0xA204: ReadMap(sub, m.specularMap); break;
      case 0xA220: {
        // The amount, then the name must follow directly, else the whole material is dropped.
        m.reflectionMap.amount = ReadPercent(sub);
        Seek(sub.begin);
        ChunkRef first = ReadChunkHeader();
        Seek(first.end);
        if (ReadChunkHeader().id != 0xA300) {
          Note("material \"" + m.name + "\" dropped: its reflection map has no file name");
          // The dropped material is never pushed, so the materials after it take lower indices.
          return;
        }
        char name[30];
        ReadName(name, 30);
        if (name[0] == 0) m.reflectionMap.fileName = "auto";
        break;
      }
      default: break;
    }
    Seek(sub.end);
  }
  materials.push_back(m);
  // index is the position in materials, which face lists store in materialRefs and in
  // MeshFace::material.
  materials.back().index = static_cast<std::uint32_t>(materials.size() - 1);
}

void Mesh3dsReader::ReadMesh(const ChunkRef& chunk) {
  Mesh mesh;
  mesh.name = objectName;
  Seek(chunk.begin);
  ChunkRef sub;
  while (NextSubChunk(chunk, sub)) {
    switch (sub.id) {
      case 0x4110: {
        std::uint16_t count = ReadU16();
        std::size_t have = mesh.positions.size();
        // Growth is charged to the budget; shrinking is not. Example: no vertices yet, count 1000
        // and budget 600 give 600 vertices, and the other 400 triples are read and discarded.
        mesh.ResizeVertices(count > have ? have + Allow(count - have) : count);
        if (mesh.positions.size() < count) Note("mesh \"" + mesh.name + "\": vertex list larger than the file");
        for (std::size_t i = 0; i < count; ++i) {
          float x = ReadFloat(), y = ReadFloat(), z = ReadFloat();
          if (i < mesh.positions.size()) mesh.positions[i] = {x, y, z};
        }
        break;
      }
      case 0x4120: ReadFaceList(sub, mesh); break;
      case 0x4140: {
        std::uint16_t count = ReadU16();
        // The vertex arrays are sized from the texture count only when no vertex list came first;
        // texture coordinates beyond the arrays are read and dropped.
        if (mesh.positions.empty()) mesh.ResizeVertices(Allow(count));
        for (std::size_t i = 0; i < count; ++i) {
          float u = ReadFloat(), v = ReadFloat();
          if (i < mesh.texCoords.size()) mesh.texCoords[i] = mesh.texCoords2[i] = {u, v};
        }
        break;
      }
      case 0x4160: {
        float m[12];
        for (float& v : m) v = ReadFloat();
        // Twelve floats become the X, Y, Z and origin columns, with a fourth row of 0, 0, 0, 1.
        mesh.localAxes = {m[0], m[1], m[2], 0, m[3], m[4], m[5], 0, m[6], m[7], m[8], 0, m[9], m[10], m[11], 1};
        break;
      }
      default: break;
    }
    Seek(sub.end);
  }
  // Faces that name a vertex the mesh does not have would index outside every vertex array.
  const std::size_t vertexCount = mesh.positions.size();
  std::size_t kept = 0;
  // Stable compaction: the faces that are kept keep their order, and faces and indexTriples stay
  // paired by index.
  for (std::size_t j = 0; j < mesh.faces.size(); ++j) {
    const MeshFace& f = mesh.faces[j];
    if (f.a >= vertexCount || f.b >= vertexCount || f.c >= vertexCount) continue;
    mesh.faces[kept] = f;
    mesh.indexTriples[kept] = mesh.indexTriples[j];
    ++kept;
  }
  if (kept < mesh.faces.size()) {
    Note("mesh \"" + mesh.name + "\": " + std::to_string(mesh.faces.size() - kept) +
         " faces name missing vertices and are left out");
    mesh.faces.resize(kept);
    mesh.indexTriples.resize(kept);
  }
  meshes.push_back(std::move(mesh));
}

void Mesh3dsReader::ReadFaceList(const ChunkRef& chunk, Mesh& mesh) {
  std::uint16_t count = ReadU16();
  // Faces beyond the grant are still read below, so the cursor reaches the sub-chunks that follow
  // the list.
  std::size_t stored = Allow(count);
  if (stored < count) Note("mesh \"" + mesh.name + "\": face list larger than the file");
  mesh.faces.assign(stored, MeshFace{});
  mesh.indexTriples.assign(stored, IndexTriple{0, 0, 0});
  for (std::size_t j = 0; j < count; ++j) {
    std::uint16_t a = ReadU16(), b = ReadU16(), c = ReadU16();
    ReadU16();  // edge flags
    if (j >= stored) continue;
    mesh.faces[j].a = a;
    mesh.faces[j].b = b;
    mesh.faces[j].c = c;
    mesh.indexTriples[j] = {a, b, c};
  }
  ChunkRef sub;
  // The cursor now sits behind the last face record, where the list's sub-chunks begin.
  while (NextSubChunk(chunk, sub)) {
    if (sub.id == 0x4130) {
      char name[20];
      ReadName(name, 20);
      auto it = std::find_if(materials.begin(), materials.end(),
                             [&](const MeshMaterial& m) { return Matches(name, m.name); });
      if (it == materials.end()) {
        Note("mesh \"" + mesh.name + "\": material \"" + name + "\" is not in the file; group ignored");
      } else {
        // One reference is pushed per group whose material exists, even when the group lists no
        // faces.
        mesh.materialRefs.push_back(static_cast<std::int32_t>(it->index));
        std::uint16_t n = ReadU16();
        bool outside = false;
        // The loop also stops at the end of the group chunk, so a count larger than the chunk
        // cannot read into the next chunk.
        for (std::size_t k = 0; k < n && std::int64_t(cursor) + 2 <= sub.end; ++k) {
          std::uint16_t face = ReadU16();
          if (face < mesh.faces.size()) {
            mesh.faces[face].material = static_cast<std::int32_t>(it->index);
          } else {
            outside = true;
          }
        }
        if (outside) Note("mesh \"" + mesh.name + "\": material group names missing faces");
      }
    } else if (sub.id == 0x4150) {
      // One word per stored face, in face order, each read bounded by the buffer.
      for (MeshFace& f : mesh.faces) f.smoothingGroup = ReadU32();
    }
    Seek(sub.end);
  }
}

void Mesh3dsReader::ReadLight(const ChunkRef& chunk) {
  MeshLight light;
  light.name = objectName;
  // The cursor must already be at the object's data: Parse calls this right after reading the
  // object header, and no seek happens here.
  float x = ReadFloat(), y = ReadFloat(), z = ReadFloat();
  light.position = {x, y, z};
  ChunkRef sub;
  while (NextSubChunk(chunk, sub)) {
    if (sub.id >= 0x0010 && sub.id <= 0x0013) {
      light.colour = ReadColorData(sub.id);
    } else if (sub.id == 0x4610) {
      float tx = ReadFloat(), ty = ReadFloat(), tz = ReadFloat();
      light.target = {tx, ty, tz};
      light.hotspot = ReadFloat();
      light.falloff = ReadFloat();
    } else if (sub.id == 0x4659) {
      light.innerRange = ReadFloat();
    } else if (sub.id == 0x465A) {
      light.outerRange = ReadFloat();
    }
    Seek(sub.end);
  }
  lights.push_back(light);
}

void Mesh3dsReader::ReadCamera(const ChunkRef& chunk) {
  MeshCamera camera;
  camera.name = objectName;
  float v[8];
  for (float& f : v) f = ReadFloat();
  camera.position = {v[0], v[1], v[2]};
  camera.target = {v[3], v[4], v[5]};
  camera.bank = v[6];
  // Example: v[7] = 50 gives 48.
  camera.fieldOfView = 2400.0f / v[7];
  ChunkRef sub;
  while (NextSubChunk(chunk, sub)) {
    if (sub.id == 0x4720) {
      camera.nearRange = ReadFloat();
      camera.farRange = ReadFloat();
    }
    Seek(sub.end);
  }
  cameras.push_back(camera);
}

void Mesh3dsReader::ReadNode(const ChunkRef& chunk) {
  // Parse clears only the name and the key lists before each call, so the other fields of
  // scratchNode carry over from the node before.
  AnimNode& node = scratchNode;
  Seek(chunk.begin);
  ChunkRef header{0xB010};
  if (!FindChunk(header, chunk)) return;
  char name[19];
  ReadName(name, 19);
  node.name = name;
  // A node that names no mesh is still appended by Parse, with its name and no keys, so it keeps
  // its slot in the pairing by position.
  if (std::none_of(meshes.begin(), meshes.end(), [&](const Mesh& m) { return Matches(name, m.name); }))
    return;

  Seek(chunk.begin);
  ChunkRef pivot{0xB013};
  if (FindChunk(pivot, chunk)) {
    float x = ReadFloat(), y = ReadFloat(), z = ReadFloat();
    // Only the first pivot chunk is read.
    node.pivotList.push_back({x, y, z, 0});
  }

  // Key loops end when the data runs out or the file's allowance of elements is spent, so a
  // hostile key count cannot grow the lists without bound.
  Seek(chunk.begin);
  ChunkRef track{0xB020};
  if (FindChunk(track, chunk)) {
    ReadU16();
    ReadU32();
    std::uint32_t last = ReadU32();
    std::uint32_t frames = std::max(frameCount, last);
    // frameCount only grows across nodes; a zero frame count, or one with the top bit set, becomes
    // 1.
    frameCount = (frames == 0 || (frames & 0x80000000u)) ? 1 : frames;
    std::uint32_t count = ReadU32();
    // Each key costs one element of budget, and a failed read ends the loop through errorFlag.
    for (std::uint32_t k = 0; k < count && !errorFlag && Allow(1); ++k) {
      std::uint32_t frame = SkipKeyHeader();
      float x = ReadFloat(), y = ReadFloat(), z = ReadFloat();
      node.positionKeys.push_back({x, y, z, frame});
    }
  }

  Seek(chunk.begin);
  track = {0xB021};
  if (FindChunk(track, chunk)) {
    ReadU16();
    ReadU32();
    ReadU32();
    std::uint32_t count = ReadU32();
    for (std::uint32_t k = 0; k < count && !errorFlag && Allow(1); ++k) {
      std::uint32_t frame = SkipKeyHeader();
      float angle = ReadFloat(), x = ReadFloat(), y = ReadFloat(), z = ReadFloat();
      // The axis is stored negated and the angle is taken as read.
      node.rotationKeys.push_back({-x, -y, -z, angle, frame});
    }
  }

  Seek(chunk.begin);
  track = {0xB022};
  if (FindChunk(track, chunk)) {
    ReadU16();
    ReadU32();
    ReadU32();
    std::uint32_t count = ReadU32();
    // The keys of this track only count against the budget and errorFlag; nothing is stored.
    for (std::uint32_t k = 0; k < count && !errorFlag && Allow(1); ++k) SkipKeyHeader();
  }
}

// ---- the walk ------------------------------------------------------------------------------------

bool Mesh3dsReader::Parse() {
  problems.clear();
  // Example: a 1,000,000-byte file may allocate 565,536 elements across all vertex, face and key
  // arrays.
  budget = size / 2 + 65536;  // a real file needs at least 8 bytes per vertex, face or key
  cursor = 0;
  errorFlag = 0;
  ChunkRef main = ReadChunkHeader();
  if (main.id != 0x4D4D) {
    cursor = 0;
    return false;
  }
  // A file cut short (an interrupted copy or download) is read as far as it goes.
  if (main.end > std::int64_t(size))
    Note("truncated: the file ends at byte " + std::to_string(size) + " of " + std::to_string(main.end) +
         "; read as far as it goes");
  ChunkRef editor{0x3D3D};
  if (!FindChunk(editor, main)) {
    cursor = 0;
    return false;
  }

  // Materials are collected in a first pass over the editor chunk, so a face list can match a
  // material that the file stores after its mesh.
  Seek(editor.begin);
  ChunkRef chunk{0xAFFF};
  while (FindChunk(chunk, editor)) {
    ReadMaterial(chunk);
    Seek(chunk.end);
    chunk = {0xAFFF};
  }

  Seek(editor.begin);
  chunk = {0x4000};
  while (FindChunk(chunk, editor)) {
    // Each object chunk is a name followed by one child header, which decides the handler; an
    // object of any other kind is skipped.
    ReadName(objectName, 99);
    ChunkRef object = ReadChunkHeader();
    if (object.id == 0x4100) {
      ReadMesh(object);
    } else if (object.id == 0x4600) {
      ReadLight(object);
    } else if (object.id == 0x4700) {
      ReadCamera(object);
    }
    Seek(chunk.end);
    chunk = {0x4000};
  }

  Seek(main.begin);
  ChunkRef keyframer{0xB000};
  if (FindChunk(keyframer, main)) {
    Seek(keyframer.begin);
    chunk = {0xB002};
    while (FindChunk(chunk, keyframer)) {
      scratchNode.name.clear();
      scratchNode.pivotList.clear();
      scratchNode.rotationKeys.clear();
      scratchNode.positionKeys.clear();
      ReadNode(chunk);
      Seek(chunk.end);
      // The node is copied into nodes, and scratchNode is reused for the next node.
      nodes.push_back(scratchNode);
      chunk = {0xB002};
    }
  }
  fileNodeCount = static_cast<std::uint32_t>(nodes.size());

  // Mesh i is animated by node i; a mesh without a node stays where the file put it.
  if (nodes.size() < meshes.size()) {
    Note(std::to_string(meshes.size() - nodes.size()) + " meshes have no keyframer node and are not animated");
    // Padding nodes are empty, so BuildFrameTracks builds their frames from no keys.
    nodes.resize(meshes.size());
  }
  const std::uint64_t heldFrames = frameCount == 0 ? 1 : frameCount;
  // Example: 1000 frames for 3000 meshes is 3,000,000 entries, above the limit of 2,097,152, and
  // the whole model is refused.
  if (heldFrames * meshes.size() > kMaxFrameEntries) {
    Note("refused: " + std::to_string(frameCount) + " frames of animation for " +
         std::to_string(meshes.size()) + " meshes is more than a model may hold");
    Clear();
    cursor = 0;
    objectName[0] = 0;
    return false;
  }

  for (std::size_t i = 0; i < meshes.size(); ++i) BuildFrameTracks(nodes[i], frameCount);
  // The local frame is applied before the normals, so normals and tangents are computed from local
  // positions.
  for (std::size_t i = 0; i < meshes.size(); ++i) meshes[i].MoveVerticesToLocal(nodes[i]);
  for (Mesh& mesh : meshes) {
    // In mode 1 faces share vertices across smoothing groups and no tangent space is computed, so
    // tangents and binormals stay at the zeros from ResizeVertices.
    if (smoothingMode == 1) {
      mesh.ComputeNormals(false);
    } else {
      mesh.ComputeNormals(true);
      mesh.ComputeTangentSpace();
    }
  }

  cursor = 0;
  objectName[0] = 0;
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    // Assigning empty vectors releases the key lists' memory; nodes beyond the mesh count keep
    // theirs.
    nodes[i].pivotList = {};
    nodes[i].rotationKeys = {};
    nodes[i].positionKeys = {};
  }
  return true;
}

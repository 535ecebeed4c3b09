// Reader of the show's scrambled 3DS chunk files (every byte XORed with the asset key): walks the
// chunk tree with bounded reads and clamped seeks, fills the model records, then builds the
// animation frames, the local vertex frames, the normals and the tangent space.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh_source.h"

// A chunk found by a header read. Positions are 64-bit so that a hostile length cannot wrap.
struct ChunkRef {
  std::uint16_t id = 0;
  std::int64_t begin = 0;  // first data byte, behind the 6-byte header
  std::int64_t end = 0;    // chunk start + the chunk's length field
};

class Mesh3dsReader : public MeshSource {
 public:
  Mesh3dsReader() = default;
  ~Mesh3dsReader() override = default;
  // Reads, unscrambles and parses one file. False when the file cannot be read (the model stays as
  // it was) or is not a 3DS model (the model is empty).
  bool Load(const char* path) override;
  // The same from bytes in memory; scrambled says whether they still carry the XOR key.
  bool LoadBytes(const std::uint8_t* data, std::size_t count, bool scrambled);
  // Walks the chunk tree of the buffer; called by Load.
  bool Parse();

  // Bounded reads: succeed only while cursor + width < size (strictly); a failed read sets
  // errorFlag, returns 0 and leaves the cursor.
  std::uint8_t ReadByte();
  std::int16_t ReadS16();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();
  float ReadFloat();
  // A zero-terminated name of at most limit - 1 bytes; a longer name is cut and the rest of it
  // (terminator included) is left unread.
  void ReadName(char* buffer, int limit);
  ChunkRef ReadChunkHeader();
  // Searches the siblings from the cursor for wanted.id inside parent; on success the cursor is at
  // the chunk's data. A header whose length is below 6 ends the search.
  bool FindChunk(ChunkRef& wanted, const ChunkRef& parent);
  Float3 ReadColor(const ChunkRef& chunk);  // the chunk's first sub-chunk as a colour
  float ReadPercent(const ChunkRef& chunk);  // the chunk's first sub-chunk as a fraction
  void ReadMap(const ChunkRef& chunk, MaterialMap& map);
  std::uint32_t SkipKeyHeader();  // returns the frame number
  // Sets the cursor, clamped to size - 1, and clears errorFlag.
  void Seek(std::int64_t position);

  std::vector<std::uint8_t> buffer;  // unscrambled file, held only while loading
  std::uint32_t size = 0;
  std::uint32_t cursor = 0;
  std::uint8_t errorFlag = 0;
  std::uint32_t fileNodeCount = 0;    // nodes read from the file (more may be added, one per mesh)
  std::vector<std::string> problems;  // inconsistencies of the last file and how they were handled

 private:
  bool Take(std::uint32_t width);
  Float3 ReadColorData(std::uint16_t id);
  void ReadMaterial(const ChunkRef& chunk);
  void ReadMesh(const ChunkRef& chunk);
  void ReadFaceList(const ChunkRef& chunk, Mesh& mesh);
  void ReadLight(const ChunkRef& chunk);
  void ReadCamera(const ChunkRef& chunk);
  void ReadNode(const ChunkRef& chunk);
  bool NextSubChunk(const ChunkRef& parent, ChunkRef& sub);
  std::size_t Allow(std::size_t wanted);  // takes up to wanted elements from the budget
  void Note(const std::string& text);

  std::size_t budget = 0;  // array elements a file of this size may allocate in all
};

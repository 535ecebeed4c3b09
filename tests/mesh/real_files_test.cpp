// 3DS files written by other programs (Debian's assimp-testmodels) read through the program's
// reader: the meshes, faces and split vertex counts must match what an independent walk of the
// chunk tree finds in the files. Also runs the inspect3ds tool on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "fixtures.h"

namespace {

namespace fs = std::filesystem;

// Searched first; a missing folder is passed over, and with no files found anywhere the counting
// test is skipped.
const char* const kModelDir = "/usr/share/assimp/models/3DS";

// One mesh as the Walker reads it: the vertex count stored in the file, the face index triples as
// written, and one smoothing word per face, 1 where the file gives none.
struct FileMesh {
  std::string name;
  int vertices = 0;
  std::vector<std::array<std::uint16_t, 3>> faces;
  std::vector<std::uint32_t> smoothing;
};

// A plain recursive walk over well-formed input: main > editor > object > mesh > lists.
class Walker {
 public:
  // Holds a reference to the bytes, so the vector must outlive the Walker; every read is
  // little-endian.
  explicit Walker(const std::vector<std::uint8_t>& b) : bytes(b) {}
  std::uint16_t U16(std::size_t at) const { return std::uint16_t(bytes[at] | bytes[at + 1] << 8); }
  std::uint32_t U32(std::size_t at) const { return U16(at) | std::uint32_t(U16(at + 2)) << 16; }

  // Each chunk is a 2-byte id and a 4-byte length that counts its own 6-byte header; the walk
  // stops at a header that does not fit, a length under 6 or a chunk running past end, so a cut
  // file yields what lies before the cut.
  void Children(std::size_t begin, std::size_t end, std::uint16_t parent) {
    for (std::size_t at = begin; at + 6 <= end;) {
      std::uint16_t id = U16(at);
      std::size_t length = U32(at + 2);
      if (length < 6 || at + length > end) return;
      Chunk(id, at + 6, at + length, parent);
      at += length;
    }
  }

  // Each id is honoured only under its expected parent; this also means meshes holds an entry
  // whenever back() is used, since parent 0x4100 is passed only right after a push_back and parent
  // 0x4120 only from within that walk.
  void Chunk(std::uint16_t id, std::size_t begin, std::size_t end, std::uint16_t parent) {
    if ((id == 0x3D3D && parent == 0x4D4D)) Children(begin, end, id);
    if (id == 0x4000 && parent == 0x3D3D) {
      std::size_t at = begin;
      std::string name;
      while (at < end && bytes[at]) name += char(bytes[at++]);
      // Steps over the name's terminating zero; only a 0x4100 chunk directly after the name makes
      // a FileMesh, and its children are walked to the end its own length gives.
      ++at;
      if (at + 6 <= end && U16(at) == 0x4100) {
        meshes.push_back(FileMesh{name, 0, {}, {}});
        Children(at + 6, at + U32(at + 2), 0x4100);
      }
    }
    if (id == 0x4110 && parent == 0x4100) meshes.back().vertices = U16(begin);
    if (id == 0x4120 && parent == 0x4100) {
      // n records of 8 bytes each, three 16-bit indices and two bytes the walk ignores; children
      // start after the last record, and every face keeps smoothing word 1 unless a 0x4150 child
      // overwrites it with one 32-bit word per face.
      int n = U16(begin);
      for (int j = 0; j < n; ++j) {
        std::size_t f = begin + 2 + 8 * j;
        meshes.back().faces.push_back({U16(f), U16(f + 2), U16(f + 4)});
      }
      meshes.back().smoothing.assign(n, 1);
      Children(begin + 2 + 8 * n, end, 0x4120);
    }
    if (id == 0x4150 && parent == 0x4120)
      for (std::size_t j = 0; j < meshes.back().faces.size(); ++j) meshes.back().smoothing[j] = U32(begin + 4 * j);
  }

  const std::vector<std::uint8_t>& bytes;
  std::vector<FileMesh> meshes;
};

// Reads the whole file; one that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The package's files, and those of the folder QUILLABY_EXTRA_3DS_DIR names (for example files
// written by assimp's exporter) when it is set.
std::vector<fs::path> ModelFiles() {
  std::vector<fs::path> files;
  std::vector<std::string> dirs = {kModelDir};
  if (const char* extra = std::getenv("QUILLABY_EXTRA_3DS_DIR")) dirs.push_back(extra);
  for (const std::string& dir : dirs) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string ext = e.path().extension().string();
      // Extensions are compared in lower case, so .3DS and .3ds both count; the sort fixes the
      // order in which files are tested.
      for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (ext == ".3ds") files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(RealFiles, CountsMatchAnIndependentWalkOfTheFile) {
  std::vector<fs::path> files = ModelFiles();
  if (files.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.string());
    std::vector<std::uint8_t> bytes = ReadBytes(path);
    Walker walker(bytes);
    const bool isModel = bytes.size() >= 6 && walker.U16(0) == 0x4D4D;  // an empty export is not
    // The walk stops at the length the first chunk declares or at the file's end, whichever comes
    // first.
    if (isModel) walker.Children(6, std::min<std::size_t>(walker.U32(2), bytes.size()), 0x4D4D);
    Mesh3dsReader r;
    // The reader must accept exactly the files that start with id 0x4D4D and find as many meshes
    // as the walk.
    ASSERT_EQ(r.LoadBytes(bytes.data(), bytes.size(), false), isModel);
    ASSERT_EQ(r.MeshCount(), static_cast<int>(walker.meshes.size()));
    for (int i = 0; i < r.MeshCount(); ++i) {
      const FileMesh& fm = walker.meshes[i];
      const Mesh& m = r.GetMesh(i);
      EXPECT_EQ(m.name, fm.name);
      // Faces naming vertices the mesh has, and one vertex per distinct smoothing word around it.
      std::vector<std::set<std::uint32_t>> groups(fm.vertices);
      int faces = 0;
      for (std::size_t j = 0; j < fm.faces.size(); ++j) {
        const auto& f = fm.faces[j];
        if (f[0] >= fm.vertices || f[1] >= fm.vertices || f[2] >= fm.vertices) continue;
        ++faces;
        for (std::uint16_t v : f) groups[v].insert(fm.smoothing[j]);
      }
      int vertices = 0;
      for (const auto& g : groups) vertices += std::max<int>(1, static_cast<int>(g.size()));
      EXPECT_EQ(m.FaceCount(), faces) << fm.name;
      EXPECT_EQ(m.VertexCount(), vertices) << fm.name;
    }
  }
}

// Runs a shell command and returns its standard output; status is pclose's raw wait status, or -1
// if the command could not be started, and the tests only compare it with 0.
std::string RunTool(const std::string& command, int& status) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  status = pclose(p);
  return out;
}

TEST(Inspect3ds, PrintsTheModelAsJsonAndRefusesWhatIsNotAModel) {
  const std::string tool = std::string(QUILLABY_BINARY_DIR) + "/inspect3ds";
  if (!fs::exists(tool)) GTEST_SKIP() << "inspect3ds is not built";
  mesh3ds::Model model;
  // The quotes in the material name check that the JSON escapes them; node 0's last frame of 24 is
  // what frameCount reports.
  model.materials = {fixtures::Textured("STONE \"Q\"", "STONE.JPG", "STONEB.JPG")};
  model.meshes = {fixtures::Quad("Slab", "STONE \"Q\"")};
  fixtures::AddRestNodes(model);
  model.nodes[0].lastFrame = 24;
  mesh3ds::Camera camera;
  camera.name = "C";
  model.cameras = {camera};
  const std::string path = std::string(::testing::TempDir()) + "inspect.3ds";
  ASSERT_TRUE(mesh3ds::SaveFile(path, mesh3ds::Write3ds(model)));
  int status = 0;
  // Standard error goes to /dev/null, so out holds only what the tool prints on standard output.
  std::string out = RunTool(tool + " " + path + " 2>/dev/null", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "{\"meshes\":[{\"name\":\"Slab\",\"vertices\":4,\"faces\":2,\"materials\":[\"STONE \\\"Q\\\"\"]}],"
            "\"materials\":[{\"name\":\"STONE \\\"Q\\\"\",\"ambient\":[0,0,0],\"diffuse\":[1,1,1],"
            "\"specular\":[0,0,0],\"shininess\":0,\"transparency\":0,\"shadingType\":2,"
            "\"maps\":{\"texture1\":\"STONE.JPG\",\"bump\":\"STONEB.JPG\"}}],"
            "\"lights\":0,\"cameras\":1,\"frameCount\":24,\"nodes\":[\"Slab\"]}\n");
  // With --plain after the written file's path the tool must fail, and so must a path with no file
  // behind it.
  RunTool(tool + " " + path + " --plain 2>/dev/null", status);
  EXPECT_NE(status, 0);
  RunTool(tool + " " + path + ".missing 2>/dev/null", status);
  EXPECT_NE(status, 0);
  std::remove(path.c_str());

  // Checked only where the package is installed: with --plain before the path, the output for
  // fels.3ds must contain a faces count of 768.
  const fs::path fels = fs::path(kModelDir) / "fels.3ds";
  if (fs::exists(fels)) {
    out = RunTool(tool + " --plain " + fels.string() + " 2>/dev/null", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("\"faces\":768"), std::string::npos) << out;
  }
}

// The first 100 bytes of a model: the reader takes what is there and says the file is cut short.
TEST(Inspect3ds, ReportsATruncatedFileAsAMend) {
  const std::string tool = std::string(QUILLABY_BINARY_DIR) + "/inspect3ds";
  if (!fs::exists(tool)) GTEST_SKIP() << "inspect3ds is not built";
  mesh3ds::Model model;
  model.materials = {fixtures::Textured("STONE", "STONE.JPG")};
  model.meshes = {fixtures::Quad("Slab", "STONE")};
  fixtures::AddRestNodes(model);
  std::vector<std::uint8_t> bytes = mesh3ds::Write3ds(model);
  ASSERT_GT(bytes.size(), 100u);
  // Cut at 100 bytes, the file still exits with status 0, and the message naming the cut is sent
  // to a file read back below.
  bytes.resize(100);
  const std::string path = std::string(::testing::TempDir()) + "truncated.3ds";
  const std::string err = path + ".err";
  ASSERT_TRUE(mesh3ds::SaveFile(path, bytes));
  int status = 0;
  RunTool(tool + " " + path + " 2>" + err, status);
  EXPECT_EQ(status, 0);
  std::ifstream in(err);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("inspect3ds: " + path + ": truncated: the file ends at byte 100 of "), std::string::npos)
      << text;
  std::remove(path.c_str());
  std::remove(err.c_str());
}

}  // namespace

// Load time of a 20 000-face model (one mesh on a 100 x 100 grid, four smoothing groups by quadrant,
// three materials by band): parsing, frame tracks, local frame, normals with splitting and tangent
// space, from memory and from a scrambled file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "mesh/mesh3ds_reader.h"
#include "writers/mesh3ds_writer.h"

namespace {

constexpr int kCells = 100;  // 100 x 100 cells, two faces each

std::vector<std::uint8_t> GridModel() {
  mesh3ds::Model model;
  for (const char* name : {"RED", "GREEN", "BLUE"}) {
    mesh3ds::Material m;
    m.name = name;
    m.diffuse = mesh3ds::Colour{0x0011, {1, 1, 1}};
    m.maps = {mesh3ds::Map{0xA200, 1.0f, std::string(name) + ".JPG"}};
    model.materials.push_back(m);
  }
  mesh3ds::Mesh grid;
  grid.name = "Grid";
  for (int y = 0; y <= kCells; ++y)
    for (int x = 0; x <= kCells; ++x) {
      // Heights cycle through 0, 0.1 … 0.4 by (7x + 3y) mod 5, so the grid is not flat and its
      // normals vary; at x = 1, y = 0, 7 mod 5 = 2 gives z = 0.2.
      grid.vertices.push_back({float(x), float(y), 0.1f * float((x * 7 + y * 3) % 5)});
      grid.uvs.push_back({x / float(kCells), y / float(kCells)});
    }
  grid.groups = {{"RED", {}}, {"GREEN", {}}, {"BLUE", {}}};
  for (int y = 0; y < kCells; ++y)
    for (int x = 0; x < kCells; ++x) {
      // Index of a cell corner in the row-major vertex grid of kCells + 1 = 101 columns; the
      // largest, 101 * 101 - 1 = 10200, fits in 16 bits.
      auto v = [&](int dx, int dy) { return std::uint16_t((y + dy) * (kCells + 1) + x + dx); };
      // One smoothing bit per quadrant: x = 60, y = 10 gives index 1 + 0 = 1, so group 2.
      std::uint32_t group = 1u << ((x >= kCells / 2) + 2 * (y >= kCells / 2));
      for (int half = 0; half < 2; ++half) {
        // Face indices reach 19999, below the 16-bit limit.
        auto face = std::uint16_t(grid.faces.size());
        grid.faces.push_back(half ? mesh3ds::Face{v(0, 0), v(1, 1), v(0, 1)} : mesh3ds::Face{v(0, 0), v(1, 0), v(1, 1)});
        grid.smoothing.push_back(group);
        // Material band by row: y 0..33 goes to RED, 34..66 to GREEN, 67..99 to BLUE.
        grid.groups[y * 3 / kCells].faces.push_back(face);
      }
    }
  model.meshes = {grid};
  mesh3ds::Node node;
  node.name = "Grid";
  node.lastFrame = 100;
  // Two position keys move the node one unit along x over frames 0 to 100; rotation has a single
  // key.
  node.position = {{0, {0, 0, 0}}, {100, {1, 0, 0}}};
  node.rotation = {{0, 0, {0, 0, 1}}};
  model.nodes = {node};
  return mesh3ds::Write3ds(model);
}

void BM_LoadGridFromMemory(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = GridModel();
  for (auto _ : state) {
    Mesh3dsReader reader;
    bool ok = reader.LoadBytes(bytes.data(), bytes.size(), false);
    benchmark::DoNotOptimize(ok);
    // The run is marked failed if loading fails or the first mesh lacks all 20 000 faces.
    if (!ok || reader.GetMesh(0).FaceCount() != 2 * kCells * kCells) state.SkipWithError("grid did not load");
  }
  state.counters["faces"] = 2 * kCells * kCells;
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadGridFromMemory)->Unit(benchmark::kMillisecond);

void BM_LoadGridFromScrambledFile(benchmark::State& state) {
  const std::string path = "/tmp/quillaby_bench_grid.3ds";
  if (!mesh3ds::SaveFile(path, GridModel())) {
    state.SkipWithError("cannot write the model file");
    return;
  }
  for (auto _ : state) {
    Mesh3dsReader reader;
    benchmark::DoNotOptimize(reader.Load(path.c_str()));
  }
  // Deleted after the timed loop, so every iteration reads the same file.
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadGridFromScrambledFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

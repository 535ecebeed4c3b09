// libFuzzer target: any byte string as an unscrambled 3DS file through the reader and its
// post-processing, then every array the renderer would hand to GL is walked.
#include <cstddef>
#include <cstdint>

#include "mesh/mesh3ds_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Mesh3dsReader reader;
  reader.LoadBytes(data, size, false);
  float sink = 0;
  for (int i = 0; i < reader.MeshCount(); ++i) {
    const Mesh& m = reader.GetMesh(i);
    const std::size_t n = m.positions.size();
    if (m.normals.size() != n || m.tangents.size() != n || m.binormals.size() != n ||
        m.texCoords.size() != n || m.texCoords2.size() != n || m.indexTriples.size() != m.faces.size())
      __builtin_trap();
    for (const IndexTriple& t : m.indexTriples)
      for (std::uint16_t v : t) {
        if (v >= n) __builtin_trap();
        sink += m.Position(v)[0] + m.Normal(v)[1] + m.Tangent(v)[2] + m.TexCoord(v)[0];
      }
    for (int k = 0; k < m.MaterialRefCount(); ++k) sink += reader.GetMaterial(m.MaterialRef(k)).shininess;
    sink += reader.SamplePosition(i, 0.37)[0] + reader.SampleRotation(i, 0.99)[3] + reader.NodePivot(i)[1];
  }
  volatile float keep = sink;
  (void)keep;
  return 0;
}

// inspect3ds: loads a scrambled (or, with --plain, an unscrambled) 3DS file through the program's
// own reader and prints what it found as one JSON object on stdout. Exit 1 when the reader refuses
// the file or it cannot be read; inconsistencies the reader mended are listed on stderr.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mesh/mesh3ds_reader.h"

namespace {

// Names come from the file: any byte may appear. Bytes outside printable ASCII are written as
// \u00XX (taken as Latin-1) so the output stays valid JSON.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Number(float v) {
  // JSON has no NaN or infinity, so non-finite values are written as null.
  if (!std::isfinite(v)) return "null";
  char buf[32];
  // %.9g gives enough significant digits for a float to read back exactly. For example, 0.1f
  // prints as 0.100000001.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::string Colour(const Float3& c) {
  return "[" + Number(c[0]) + "," + Number(c[1]) + "," + Number(c[2]) + "]";
}

std::string Json(const Mesh3dsReader& r) {
  std::string out = "{\"meshes\":[";
  for (int i = 0; i < r.MeshCount(); ++i) {
    const Mesh& m = r.GetMesh(i);
    // A comma goes before every element except the first, which keeps the array valid JSON.
    out += i ? "," : "";
    out += "{\"name\":" + Quote(m.name) + ",\"vertices\":" + std::to_string(m.VertexCount()) +
           ",\"faces\":" + std::to_string(m.FaceCount()) + ",\"materials\":[";
    for (int k = 0; k < m.MaterialRefCount(); ++k)
      out += (k ? "," : "") + Quote(r.GetMaterial(m.MaterialRef(k)).name);
    out += "]}";
  }
  out += "],\"materials\":[";
  for (std::size_t i = 0; i < r.materials.size(); ++i) {
    const MeshMaterial& m = r.materials[i];
    out += i ? "," : "";
    out += "{\"name\":" + Quote(m.name) + ",\"ambient\":" + Colour(m.ambient) +
           ",\"diffuse\":" + Colour(m.diffuse) + ",\"specular\":" + Colour(m.specular) +
           ",\"shininess\":" + Number(m.shininess) + ",\"transparency\":" + Number(m.transparency) +
           ",\"shadingType\":" + std::to_string(m.shadingType) + ",\"maps\":{";
    const std::pair<const char*, const MaterialMap*> maps[] = {
        {"texture1", &m.textureMap1}, {"texture2", &m.textureMap2}, {"opacity", &m.opacityMap},
        {"reflection", &m.reflectionMap}, {"bump", &m.bumpMap}, {"specular", &m.specularMap}};
    bool first = true;
    for (auto [key, map] : maps) {
      // Maps without a file name are left out, so the maps object can be empty.
      if (map->fileName.empty()) continue;
      // first tracks whether a key has been written yet, because skipped maps make the array
      // position useless for placing commas.
      out += (first ? "\"" : ",\"") + std::string(key) + "\":" + Quote(map->fileName);
      first = false;
    }
    out += "}}";
  }
  // Lights and cameras appear only as counts.
  out += "],\"lights\":" + std::to_string(r.lights.size()) +
         ",\"cameras\":" + std::to_string(r.cameras.size()) +
         ",\"frameCount\":" + std::to_string(r.frameCount) + ",\"nodes\":[";
  // The loop bound is fileNodeCount rather than the size of nodes.
  for (std::uint32_t i = 0; i < r.fileNodeCount; ++i) out += (i ? "," : "") + Quote(r.nodes[i].name);
  return out + "]}";
}

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  // The file is read in 64 KiB chunks appended to bytes, so its length need not be known in
  // advance. Existing content in bytes is kept.
  std::uint8_t chunk[65536];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // The read loop also stops on an error, and ferror tells that case apart from end of file.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = nullptr;
  bool plain = false;
  // --plain may appear anywhere, and the first argument not starting with '-' becomes the path.
  // Any other argument, such as a second path or an unknown option, clears path, which leads to
  // the usage text and exit code 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plain") == 0) {
      plain = true;
    } else if (!path && argv[i][0] != '-') {
      path = argv[i];
    } else {
      path = nullptr;
      break;
    }
  }
  if (!path) {
    std::fprintf(stderr, "usage: inspect3ds FILE [--plain]\n"
                         "  FILE is a scrambled 3DS model as the show stores it; --plain reads an\n"
                         "  ordinary 3DS file.\n");
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    std::fprintf(stderr, "inspect3ds: %s: cannot read the file\n", path);
    return 1;
  }
  // The reader lives in static storage rather than on main's stack.
  static Mesh3dsReader reader;
  // The last argument is true unless --plain was given, matching the usage text's scrambled
  // default.
  bool loaded = reader.LoadBytes(bytes.data(), bytes.size(), !plain);
  // Problems are printed before loaded is checked, so they still appear when the load fails.
  for (const std::string& p : reader.problems) std::fprintf(stderr, "inspect3ds: %s: %s\n", path, p.c_str());
  if (!loaded) {
    std::fprintf(stderr, "inspect3ds: %s: not a %s3DS model\n", path, plain ? "" : "scrambled ");
    return 1;
  }
  // Only the JSON goes to stdout; all diagnostics go to stderr.
  std::printf("%s\n", Json(reader).c_str());
  return 0;
}

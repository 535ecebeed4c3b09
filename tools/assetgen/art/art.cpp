// The art step of the generator: renders every picture of the show, writes them scrambled under
// textures/, copies the font, and draws the review contact sheet.
#include "art/art.h"

#include "art/glyphs.h"
#include "art/models.h"
#include "art/models_blob.h"
#include "art/pictures.h"
#include "art/tentacle_models.h"
#include "art/texture_ops.h"
#include "writers/jpeg_writer.h"
#include "writers/png_writer.h"
#include "writers/scramble.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace {

// One row of the picture table: where the file goes, the size the picture must have, how it is
// encoded, and the function that renders it.
struct PictureEntry {
    const char* name;       // file name under textures/, or a path under the data folder (meshes/...)
    int width, height;      // must match what make() returns
    JpegOptions jpeg;
    // Called from the worker threads in RenderAll, so the functions of different entries may run
    // at the same time on different threads.
    std::function<Rgb()> make;
};

// Colour pictures: baseline 4:2:0 at quality 92. Masks, grain and anything read per channel or
// with fine one-texel detail: 4:4:4 at 95. A few files progressive so both decoder paths run.
constexpr JpegOptions kColour{92, false, false, false};
constexpr JpegOptions kFine{95, false, true, false};
constexpr JpegOptions kFineProgressive{95, true, true, false};
// The six sky faces have their own preset: the same flags as kFineProgressive, at quality 93.
constexpr JpegOptions kSky{93, true, true, false};

// The table order is the index order used everywhere else. RenderAll returns its results by the
// same index, GenerateArt writes the files in that order, and the contact sheet lays its tiles out
// in that order.
std::vector<PictureEntry> PictureTable()
{
    // Turns a maker that needs a GlyphFace into a maker with no arguments. The face is built
    // inside each call rather than captured, so no two threads ever share one.
    auto withFont = [](Rgb (*make)(const GlyphFace&)) {
        return [make]() {
            const GlyphFace font;  // one face per call: FreeType faces are not shared between threads
            return make(font);
        };
    };
    std::vector<PictureEntry> t = {
        {"superfilm3.jpg", 512, 512, kFineProgressive, MakeFilmGrain},
        {"loading.jpg", 1024, 1024, kColour, withFont(MakeLoadingCard)},
        {"blob41b.jpg", 128, 128, kFine, MakeGlowSprite},
        {"clouds4.jpg", 128, 128, kColour, MakeClouds},
        {"zorvex.jpg", 1024, 512, kFine, withFont(MakeLogo)},
        {"cr1.jpg", 512, 512, kColour, [] { return MakeCrystalPicture(1); }},
        {"cr1a.jpg", 512, 512, kFine, [] { return MakeCrystalMask(1); }},
        {"cr2.jpg", 512, 512, kColour, [] { return MakeCrystalPicture(2); }},
        {"cr2a.jpg", 512, 512, kFine, [] { return MakeCrystalMask(2); }},
        {"cr3.jpg", 512, 512, kColour, [] { return MakeCrystalPicture(3); }},
        {"cr3a.jpg", 512, 512, kFine, [] { return MakeCrystalMask(3); }},
        {"1night_posx.jpg", 512, 512, kSky, [] { return MakeSkyFace(0); }},
        {"1night_negx.jpg", 512, 512, kSky, [] { return MakeSkyFace(1); }},
        {"1night_posy.jpg", 512, 512, kSky, [] { return MakeSkyFace(2); }},
        {"1night_negy.jpg", 512, 512, kSky, [] { return MakeSkyFace(3); }},
        {"1night_posz.jpg", 512, 512, kSky, [] { return MakeSkyFace(4); }},
        {"1night_negz.jpg", 512, 512, kSky, [] { return MakeSkyFace(5); }},
        {"focal.jpg", 64, 64, kFine, MakeFocalColour},
        {"focalalpha.jpg", 64, 64, kFine, MakeFocalAlpha},
        {"bird1.jpg", 128, 128, kColour, MakeBird},
        {"gradient12.jpg", 128, 128, kFine, MakeRibbonGradient},
        {"water.jpg", 128, 128, kColour, MakeWater},
        {"fish.jpg", 1024, 512, kColour, MakeFishBackdrop},
        {"moonalpha.jpg", 256, 256, kFine, [] { return MakeMoon(0); }},
        {"moon1.jpg", 256, 256, kFine, [] { return MakeMoon(1); }},
        {"shadow2.jpg", 256, 256, kFine, MakeLightCookie},
        {"gata1.jpg", 256, 256, kColour, [] { return MakePanelPicture(1); }},
        {"gata2.jpg", 256, 256, kColour, [] { return MakePanelPicture(2); }},
        {"try.jpg", 512, 512, kColour, MakeLightBurst},
        {"gradient13a.jpg", 256, 256, kFine, MakeStreakGradient},
        // Model material pictures.
        {"meshes/HANGGLS.JPG", 256, 256, kColour, MakeHangGlassColour},
        {"meshes/HANGBMP.JPG", 256, 256, kFine, MakeHangGlassBump},
        {"meshes/HGBLEND.JPG", 256, 256, kColour, MakeHangBandColour},
        {"meshes/alphaHGBLEND.JPG", 256, 256, kFine, MakeHangBandAlpha},
        {"meshes/HGBNDBMP.JPG", 256, 256, kFineProgressive, MakeHangBandBump},
        {"meshes/SPHERE4.JPG", 32, 32, kColour, MakeSphereColour},
        {"meshes/SPHBUMP.JPG", 32, 32, kFine, MakeSphereBump},
        {"meshes/BOXMETL.JPG", 256, 256, kColour, MakeBoxMetal},
        {"meshes/BOXBUMP.JPG", 256, 256, kFine, MakeBoxBump},
        {"meshes/GLBLEND.JPG", 64, 64, kColour, MakeGlassColour},
        {"meshes/alphaGLBLEND.JPG", 64, 64, kFine, MakeGlassBandAlpha},
        {"meshes/GLBUMP.JPG", 64, 64, kFineProgressive, MakeGlassBump},
    };
    // Each blob material picture is square (size x size). Pictures flagged fine (heights and
    // alpha) get kFine, and the rest get kColour. Their names already start with "meshes/", so
    // PicturePath places them under the data folder rather than textures/.
    for (const MaterialPicture& p : BlobMaterialPictures())
        t.push_back({p.name, p.size, p.size, p.fine ? kFine : kColour, p.make});
    return t;
}

// A name containing '/' is taken relative to root as it stands, so "meshes/SPHERE4.JPG" becomes
// root/meshes/SPHERE4.JPG. A bare name such as "water.jpg" becomes root/textures/water.jpg.
std::filesystem::path PicturePath(const std::filesystem::path& root, const char* name)
{
    return std::strchr(name, '/') ? root / name : root / "textures" / name;
}

struct ModelEntry {
    const char* name;  // file name under meshes/
    mesh3ds::Model (*make)();
};

std::vector<ModelEntry> ModelTable()
{
    return {
        {"hang.3ds", MakeHangModel},
        {"sphere4.3ds", MakeSphereModel},
        {"base2.3ds", MakeHouseModel},
        {"cronus.3ds", MakeStatueModel},
        {"box2.3ds", MakeBoxModel},
        {"glass.3ds", MakeGlassModel},
    };
}

// One result per table entry, at the same index as the entry.
struct Rendered {
    std::vector<std::uint8_t> jpeg;  // plain JPEG bytes (scrambled only when written)
    // Stays false when the rendered size is wrong or the encoder returns no bytes.
    bool ok = false;
};

// Renders and encodes every picture, spreading the pictures over the machine's cores. Each picture
// depends only on its own function, so the result is the same whatever the thread count.
std::vector<Rendered> RenderAll(const std::vector<PictureEntry>& table)
{
    // Sized up front so each worker writes only its own slot; the threads never touch the same
    // element, so no lock is needed.
    std::vector<Rendered> out(table.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&]() {
        // next++ is atomic, so each index is handed out exactly once across all threads. A worker
        // stops as soon as the index it receives is past the end of the table.
        for (std::size_t i = next++; i < table.size(); i = next++) {
            const PictureEntry& entry = table[i];
            const Rgb picture = entry.make();
            // A size mismatch leaves the slot with ok false. GenerateArt then reports the picture
            // as not made and returns false.
            if (picture.width() != entry.width || picture.height() != entry.height) {
                std::fprintf(stderr, "%s: made %dx%d, expected %dx%d\n", entry.name, picture.width(),
                             picture.height(), entry.width, entry.height);
                continue;
            }
            // ToBytes clamps and rounds the float channels to 8-bit RGB before encoding.
            out[i].jpeg = EncodeJpeg(ToBytes(picture), entry.width, entry.height, entry.jpeg);
            out[i].ok = !out[i].jpeg.empty();
        }
    };
    // hardware_concurrency may return 0 when the count is unknown. The outer max keeps at least
    // one worker, and the min caps the count at four: 0 gives 1, 2 gives 2, 16 gives 4.
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread is itself the last worker, on the next line.
    for (unsigned k = 1; k < threads; ++k) pool.emplace_back(worker);
    worker();
    // All threads are joined before out is returned, so no slot is still being written when the
    // caller reads it.
    for (std::thread& t : pool) t.join();
    return out;
}

// Returns false when the file cannot be opened or a read error sets badbit. An empty file counts
// as success with no bytes, so callers check for emptiness themselves.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // istreambuf_iterator reads raw bytes, without skipping whitespace or any formatting.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The show's font: a free bold sans, copied as it is (not scrambled) with its licence beside it.
bool CopyFont(const std::filesystem::path& meshes)
{
    // Both files are read and checked to be non-empty before anything is written. A missing font
    // is therefore reported first, and no half-written pair is left behind by a failed read.
    std::vector<std::uint8_t> font, licence;
    if (!ReadWholeFile(kFontSourcePath, font) || font.empty()) {
        std::fprintf(stderr, "cannot read the font %s (package fonts-dejavu-core)\n", kFontSourcePath);
        return false;
    }
    if (!ReadWholeFile(kFontLicencePath, licence) || licence.empty()) {
        std::fprintf(stderr, "cannot read the font licence %s\n", kFontLicencePath);
        return false;
    }
    // && short-circuits here: if writing the font fails, the licence is not written at all.
    return WritePlainFile((meshes / "airone.ttf").string(), font) &&
           WritePlainFile((meshes / "airone-LICENSE.txt").string(), licence);
}

} // namespace

// Keeps going after a failure so that every problem is reported in one run. Each step's result is
// folded into ok.
bool GenerateArt(const std::string& outDir)
{
    const auto start = std::chrono::steady_clock::now();
    // Wall time comes from steady_clock and processor time from std::clock. With several render
    // threads, the processor time printed can exceed the wall time.
    const std::clock_t cpuStart = std::clock();
    const std::filesystem::path root(outDir);
    std::error_code ec;
    // create_directories also makes any missing parents, and a folder that already exists is not
    // an error.
    std::filesystem::create_directories(root / "textures", ec);
    std::filesystem::create_directories(root / "meshes", ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s/textures and meshes: %s\n", outDir.c_str(), ec.message().c_str());
        return false;
    }
    const std::vector<PictureEntry> table = PictureTable();
    // Every picture is rendered before any file is written; the files are then written in table
    // order.
    const std::vector<Rendered> rendered = RenderAll(table);
    bool ok = true;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!rendered[i].ok) {
            std::fprintf(stderr, "%s: could not be made\n", table[i].name);
            ok = false;
            continue;
        }
        // The write is placed before && ok so that it still runs after an earlier failure. Written
        // as ok && Write..., one failure would skip every later file.
        ok = WriteScrambledFile(PicturePath(root, table[i].name).string(), rendered[i].jpeg) && ok;
    }
    for (const ModelEntry& model : ModelTable()) {
        const std::string path = (root / "meshes" / model.name).string();
        // Builds the model, serialises it with Write3ds and saves the bytes in a single step.
        const bool saved = mesh3ds::SaveFile(path, mesh3ds::Write3ds(model.make()));
        if (!saved) std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        ok = saved && ok;
    }
    ok = CopyFont(root / "meshes") && ok;
    // The tentacle scene's models also go into meshes/.
    ok = WriteTentacleSceneModels((root / "meshes").string()) && ok;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    // ModelTable() is built again here only to count its entries for the message.
    std::printf("quillaby-assetgen: %zu pictures, %zu models and the font written to %s in %.1f s (%.1f s of processor time)\n",
                table.size(), ModelTable().size(), outDir.c_str(), seconds, cpu);
    return ok;
}

// Renders the whole table again on its own, separately from GenerateArt. Each JPEG is then
// decoded, so every tile shows what the encoder actually produced.
bool WriteContactSheet(const std::string& pngPath)
{
    const std::vector<PictureEntry> table = PictureTable();
    const std::vector<Rendered> rendered = RenderAll(table);
    const GlyphFace font;
    // Tiles of 256 x 256 (pictures shown decoded from their JPEG, fitted, aspect kept) on a mid
    // grey so black borders show; label below each.
    const int columns = 6, tile = 256, label = 34, gap = 12;
    // Rounds up so a part-filled last row still gets space: 43 entries give (43 + 5) / 6 = 8 rows.
    const int rows = int((table.size() + columns - 1) / columns);
    // Each column is a tile plus a gap, with one more gap at the start: 6 * (256 + 12) + 12 = 1620
    // pixels wide. Each row also holds a 34-pixel label band.
    const int sheetW = columns * (tile + gap) + gap, sheetH = rows * (tile + label + gap) + gap;
    Rgb sheet(sheetW, sheetH, 0.32f);
    // Label coverage goes into its own plane and is blended onto the sheet only after every tile
    // is copied.
    Plane text(sheetW, sheetH);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Tile origin from the index: i = 7 is column 1, row 1, which gives ox = 12 + 268 = 280
        // and oy = 12 + 302 = 314.
        const int ox = gap + int(i % columns) * (tile + gap), oy = gap + int(i / columns) * (tile + label + gap);
        const PictureEntry& entry = table[i];
        const DecodedJpeg decoded = DecodeJpeg(rendered[i].jpeg);
        char caption[96];
        // " prog" is appended when the decoder reports a progressive file, which shows on the
        // sheet which files exercise that path.
        std::snprintf(caption, sizeof caption, "%s %dx%d%s", entry.name, entry.width, entry.height,
                      decoded.progressive ? " prog" : "");
        // The baseline sits 18 pixels below the tile, inside the label band. The caption is drawn
        // before the decode check, so a picture that fails to decode still gets its label over an
        // empty tile.
        font.Draw(text, caption, 13.0f, float(ox), float(oy + tile + 18));
        if (!decoded.ok()) continue;
        Rgb picture(decoded.width, decoded.height);
        // decoded.rgb holds three interleaved bytes per pixel, converted back here to the 0..1
        // floats that Resample works on.
        for (std::size_t p = 0; p < picture.r.v.size(); ++p) {
            picture.r.v[p] = decoded.rgb[p * 3] / 255.0f;
            picture.g.v[p] = decoded.rgb[p * 3 + 1] / 255.0f;
            picture.b.v[p] = decoded.rgb[p * 3 + 2] / 255.0f;
        }
        // Fits the longer side to the tile: 1024x512 gives a scale of 0.25 and a 256x128
        // thumbnail, placed at the tile's top-left corner.
        const float scale = float(tile) / float(std::max(decoded.width, decoded.height));
        // max(1, ...) keeps a very thin picture at least one pixel wide or tall.
        const int tw = std::max(1, int(decoded.width * scale)), th = std::max(1, int(decoded.height * scale));
        const Rgb thumb = Resample(picture, tw, th);
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                sheet.r.at(ox + x, oy + y) = thumb.r.at(x, y);
                sheet.g.at(ox + x, oy + y) = thumb.g.at(x, y);
                sheet.b.at(ox + x, oy + y) = thumb.b.at(x, y);
            }
    }
    // Labels are blended toward a warm white (1, 1, 0.9) by their coverage. Pixels with no text
    // keep the sheet colour.
    for (std::size_t p = 0; p < text.v.size(); ++p)
        if (text.v[p] > 0.0f) {
            sheet.r.v[p] = Lerp(sheet.r.v[p], 1.0f, text.v[p]);
            sheet.g.v[p] = Lerp(sheet.g.v[p], 1.0f, text.v[p]);
            sheet.b.v[p] = Lerp(sheet.b.v[p], 0.9f, text.v[p]);
        }
    return WritePng(pngPath, ToBytes(sheet), sheetW, sheetH);
}

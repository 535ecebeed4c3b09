// The generated pictures as the show will read them: every file under textures/ in the build's
// data folder is unscrambled and decoded, then checked for what its scene relies on (sizes,
// file form, seams of the sky box, tiling of the film grain, black borders of additive sprites).
#include "writers/jpeg_writer.h"
#include "writers/scramble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::filesystem::path kData = QUILLABY_BINARY_DIR;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The picture as the loaders see it: unscrambled, decoded, rows top first.
DecodedJpeg LoadPicture(const std::filesystem::path& folder, const std::string& name)
{
    std::vector<std::uint8_t> bytes = ReadBytes(folder / "textures" / name);
    if (bytes.empty()) {
        DecodedJpeg missing;
        missing.error = "missing " + (folder / "textures" / name).string() + " (build the quillaby_data target)";
        return missing;
    }
    ScrambleBytes(bytes);
    return DecodeJpeg(bytes);
}

float Texel(const DecodedJpeg& p, int x, int y, int channel)
{
    return p.rgb[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 3 + std::size_t(channel)] / 255.0f;
}

struct Expected { const char* name; int width, height; };
const Expected kPictures[] = {
    {"superfilm3.jpg", 512, 512}, {"loading.jpg", 1024, 1024}, {"blob41b.jpg", 128, 128},
    {"clouds4.jpg", 128, 128}, {"zorvex.jpg", 1024, 512}, {"cr1.jpg", 512, 512}, {"cr1a.jpg", 512, 512},
    {"cr2.jpg", 512, 512}, {"cr2a.jpg", 512, 512}, {"cr3.jpg", 512, 512}, {"cr3a.jpg", 512, 512},
    {"1night_posx.jpg", 512, 512}, {"1night_negx.jpg", 512, 512}, {"1night_posy.jpg", 512, 512},
    {"1night_negy.jpg", 512, 512}, {"1night_posz.jpg", 512, 512}, {"1night_negz.jpg", 512, 512},
    {"focal.jpg", 64, 64}, {"focalalpha.jpg", 64, 64}, {"bird1.jpg", 128, 128}, {"gradient12.jpg", 128, 128},
    {"water.jpg", 128, 128}, {"fish.jpg", 1024, 512}, {"moonalpha.jpg", 256, 256}, {"moon1.jpg", 256, 256},
    {"shadow2.jpg", 256, 256}, {"gata1.jpg", 256, 256}, {"gata2.jpg", 256, 256}, {"try.jpg", 512, 512},
    {"gradient13a.jpg", 256, 256},
};

// A scratch path of this test process (several builds may run these tests at once).
std::filesystem::path Scratch(const std::string& name)
{
    return std::filesystem::path(testing::TempDir()) / (name + "_" + std::to_string(::getpid()));
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

TEST(GeneratedArt, EveryPictureIsAScrambledColourJpegOfItsSize)
{
    int progressive = 0;
    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.name);
        const DecodedJpeg p = LoadPicture(kData, e.name);
        ASSERT_TRUE(p.ok()) << p.error;
        EXPECT_EQ(p.components, 3);
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.height, e.height);
        EXPECT_TRUE(IsPowerOfTwo(p.width) && IsPowerOfTwo(p.height));
        progressive += p.progressive ? 1 : 0;
    }
    EXPECT_GE(progressive, 3) << "both decoder paths must be exercised by the show's own files";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kData / "textures"), {}),
              std::ptrdiff_t(std::size(kPictures)));
}

TEST(GeneratedArt, IndependentDecoderReadsEveryPicture)
{
    const std::filesystem::path plain = Scratch("quillaby_plain.jpg");
    for (const Expected& e : kPictures) {
        std::vector<std::uint8_t> bytes = ReadBytes(kData / "textures" / e.name);
        ASSERT_FALSE(bytes.empty()) << e.name;
        ScrambleBytes(bytes);
        ASSERT_TRUE(WritePlainFile(plain.string(), bytes));
        const std::string command = "djpeg -outfile /dev/null '" + plain.string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << e.name;
    }
    std::filesystem::remove(plain);
}

TEST(GeneratedArt, FontIsTrueTypeWithItsLicence)
{
    const std::vector<std::uint8_t> font = ReadBytes(kData / "meshes" / "airone.ttf");
    ASSERT_GE(font.size(), 4u);
    EXPECT_EQ((std::vector<std::uint8_t>(font.begin(), font.begin() + 4)), (std::vector<std::uint8_t>{0, 1, 0, 0}));
    EXPECT_FALSE(ReadBytes(kData / "meshes" / "airone-LICENSE.txt").empty());
}

// Sprites, strips and overlays that are added or blended with wrap-around sampling must end in
// black, or the opposite edge bleeds in as a line.
TEST(GeneratedArt, SpritesAndMasksAreBlackAtTheirBorders)
{
    const char* names[] = {"blob41b.jpg", "focalalpha.jpg", "fish.jpg", "shadow2.jpg", "moonalpha.jpg",
                           "moon1.jpg",   "cr1a.jpg",       "cr2a.jpg", "cr3a.jpg",    "gradient13a.jpg"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const DecodedJpeg p = LoadPicture(kData, name);
        ASSERT_TRUE(p.ok()) << p.error;
        float worst = 0.0f;
        for (int x = 0; x < p.width; ++x)
            for (int c = 0; c < 3; ++c) worst = std::max({worst, Texel(p, x, 0, c), Texel(p, x, p.height - 1, c)});
        for (int y = 0; y < p.height; ++y)
            for (int c = 0; c < 3; ++c) worst = std::max({worst, Texel(p, 0, y, c), Texel(p, p.width - 1, y, c)});
        EXPECT_LE(worst, 3.0f / 255.0f);
    }
    // The glow sprite is also bright in its middle (it is the sun of the crystal part).
    const DecodedJpeg glow = LoadPicture(kData, "blob41b.jpg");
    ASSERT_TRUE(glow.ok());
    EXPECT_GT(Texel(glow, 64, 64, 1), 0.9f);
}

// Mean absolute difference between two pixel lines of a picture (channel 1, green).
double LineDifference(const DecodedJpeg& p, bool columns, int a, int b)
{
    const int n = columns ? p.height : p.width;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(columns ? Texel(p, a, i, c) - Texel(p, b, i, c) : Texel(p, i, a, c) - Texel(p, i, b, c));
    return sum / (3.0 * n);
}

TEST(GeneratedArt, FilmGrainTilesWithoutASeam)
{
    // Across the wrap the picture must change no more than between any two neighbouring lines.
    const DecodedJpeg grain = LoadPicture(kData, "superfilm3.jpg");
    ASSERT_TRUE(grain.ok()) << grain.error;
    for (bool columns : {true, false}) {
        const int n = columns ? grain.width : grain.height;
        double interior = 0.0;
        for (int i = 0; i + 1 < n; ++i) interior += LineDifference(grain, columns, i, i + 1);
        interior /= n - 1;
        EXPECT_LT(LineDifference(grain, columns, n - 1, 0), 1.5 * interior) << (columns ? "left/right" : "top/bottom");
    }
    // Mostly black (it is added over every frame) with bright specks.
    double mean = 0.0;
    int peak = 0;
    for (std::uint8_t v : grain.rgb) { mean += v; peak = std::max(peak, int(v)); }
    mean /= 255.0 * double(grain.rgb.size());
    EXPECT_GT(mean, 0.03);
    EXPECT_LT(mean, 0.12);
    EXPECT_GT(peak, 240);
}

// The sky box's faces (centre, right = +s, up = +t), as the sky box draws them.
struct Face { const char* name; float c[3], r[3], u[3]; };
const Face kSky[6] = {
    {"1night_posx.jpg", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {"1night_negx.jpg", {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {"1night_posy.jpg", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {"1night_negy.jpg", {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {"1night_posz.jpg", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {"1night_negz.jpg", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
};
float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float SampleBilinear(const DecodedJpeg& p, float x, float y, int c)
{
    x = std::clamp(x, 0.0f, float(p.width - 1));
    y = std::clamp(y, 0.0f, float(p.height - 1));
    const int x0 = int(x), y0 = int(y), x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    const float top = Texel(p, x0, y0, c) + (Texel(p, x1, y0, c) - Texel(p, x0, y0, c)) * fx;
    const float bottom = Texel(p, x0, y1, c) + (Texel(p, x1, y1, c) - Texel(p, x0, y1, c)) * fx;
    return top + (bottom - top) * fy;
}

TEST(GeneratedArt, SkyFacesMeetAtEveryEdge)
{
    std::vector<DecodedJpeg> faces;
    for (const Face& f : kSky) {
        faces.push_back(LoadPicture(kData, f.name));
        ASSERT_TRUE(faces.back().ok()) << faces.back().error;
    }
    const int n = faces[0].width;
    std::map<std::pair<int, int>, std::pair<double, int>> edges;  // (face, neighbour) -> sum, count
    for (int a = 0; a < 6; ++a)
        for (int i = 1; i + 1 < n; ++i)
            for (int side = 0; side < 4; ++side) {
                const int x = side == 0 ? 0 : side == 1 ? n - 1 : i;
                const int y = side == 2 ? 0 : side == 3 ? n - 1 : i;
                // The direction this border texel shows (quads overlap their neighbours by 1 %).
                const float s = (float(x) + 0.5f) / n, t = 1.0f - (float(y) + 0.5f) / n;
                float d[3];
                for (int k = 0; k < 3; ++k)
                    d[k] = kSky[a].c[k] + (2 * s - 1) * 1.01f * kSky[a].r[k] + (2 * t - 1) * 1.01f * kSky[a].u[k];
                // The neighbouring face is the other face the direction leans towards most.
                int b = -1;
                float best = -1e9f;
                for (int f = 0; f < 6; ++f)
                    if (f != a && Dot3(d, kSky[f].c) > best) { best = Dot3(d, kSky[f].c); b = f; }
                const float depth = Dot3(d, kSky[b].c);
                const float sb = (Dot3(d, kSky[b].r) / depth / 1.01f + 1) * 0.5f;
                const float tb = (Dot3(d, kSky[b].u) / depth / 1.01f + 1) * 0.5f;
                double diff = 0.0;
                for (int c = 0; c < 3; ++c)
                    diff += std::abs(Texel(faces[a], x, y, c) - SampleBilinear(faces[b], sb * n - 0.5f, (1 - tb) * n - 0.5f, c));
                auto& e = edges[{a, b}];
                e.first += diff / 3.0;
                e.second += 1;
            }
    ASSERT_EQ(edges.size(), 24u) << "each face borders four others";
    for (const auto& [pair, sum] : edges)
        EXPECT_LT(sum.first / sum.second, 6.0 / 255.0) << kSky[pair.first].name << " / " << kSky[pair.second].name;
}

TEST(GeneratedArt, SkyIsBrightEnoughForItsTintsAndNegzCornersAreLight)
{
    // The scenes multiply the sky by small colours, so the picture itself uses the full range.
    const DecodedJpeg negz = LoadPicture(kData, "1night_negz.jpg");
    ASSERT_TRUE(negz.ok()) << negz.error;
    int peak = 0;
    for (std::uint8_t v : negz.rgb) peak = std::max(peak, int(v));
    EXPECT_GT(peak, 240);
    // A surface drawn with this face bound and no texture coordinates takes its corner colour.
    const int n = negz.width;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{n - 1, 0}, std::pair{0, n - 1}, std::pair{n - 1, n - 1}})
        EXPECT_GE(Texel(negz, x, y, 1), 0.7f) << x << "," << y;
}

TEST(GeneratedArt, MoonStaysMostlyOpaqueInsideItsDisc)
{
    // Green is the moon's alpha: inside the disc it stays at or above about 0.7.
    const DecodedJpeg moon = LoadPicture(kData, "moonalpha.jpg");
    ASSERT_TRUE(moon.ok()) << moon.error;
    const float c = moon.width * 0.5f;
    float lowest = 1.0f;
    for (int y = 0; y < moon.height; ++y)
        for (int x = 0; x < moon.width; ++x)
            if (std::hypot(x + 0.5f - c, y + 0.5f - c) < 0.44f * moon.width) lowest = std::min(lowest, Texel(moon, x, y, 1));
    EXPECT_GE(lowest, 0.66f);
}

TEST(GeneratedArt, GeneratorIsDeterministic)
{
    // A second run into a fresh folder gives byte-identical pictures, models and material pictures.
    const std::filesystem::path again = Scratch("quillaby_art_again");
    std::filesystem::remove_all(again);
    const std::string command = "'" + (kData / "quillaby-assetgen").string() + "' --out '" + again.string() +
                                "' --art > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const Expected& e : kPictures)
        EXPECT_TRUE(ReadBytes(kData / "textures" / e.name) == ReadBytes(again / "textures" / e.name)) << e.name;
    for (const auto& file : std::filesystem::directory_iterator(kData / "meshes"))
        EXPECT_TRUE(ReadBytes(file.path()) == ReadBytes(again / "meshes" / file.path().filename())) << file.path();
    std::filesystem::remove_all(again);
}

} // namespace

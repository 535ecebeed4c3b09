// Texture slots, the scrambled byte source and the loaders: CPU filters, GL uploads read back,
// and the fatal paths (run in a child process: they end it with exit code 1 after the box).
#include "render/texture_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "render/asset_key.h"
#include "core/load_statistics.h"
#include "core/show_context.h"
#include "support/gl_fixture.h"
#include "picture_fixtures.h"
#include "render/draw_helpers.h"
#include "render/jpeg_decoder.h"
#include "render/scrambled_file_source.h"
#include "render/texture_slots.h"

namespace {

using testgl::Rgba;
using testpics::Rgb;

// --- Slots ----------------------------------------------------------------------------------

TEST(TextureSlots, RelativeNumbersFollowSlotBaseAbsoluteOnesDoNot)
{
    // showContext is shared by every test in the process, so slotBase is set here and put back to
    // 0 at the end. With slotBase 1000, numbers below 85000 are shifted: 300 becomes 1300 and
    // 84999 becomes 85999. Numbers from 85000 to 299999 are kept as they are, and 300000 resolves
    // to -1.
    ShowContext& c = showContext;
    c.slotBase = 0;
    EXPECT_EQ(ResolveSlot(c, 300), 300);
    EXPECT_EQ(ResolveSlot(c, 90000), 90000);
    c.slotBase = 1000;
    EXPECT_EQ(ResolveSlot(c, 300), 1300);
    EXPECT_EQ(ResolveSlot(c, 84999), 85999);
    EXPECT_EQ(ResolveSlot(c, 85000), 85000);
    EXPECT_EQ(ResolveSlot(c, 299999), 299999);
    EXPECT_EQ(ResolveSlot(c, 300000), -1);
    EXPECT_EQ(ResolveSlot(c, -1001), -1);
    // A slot number that resolves to -1 reads back as texture name 0.
    EXPECT_EQ(SlotTexture(c, 300000), 0u);
    // This restores the default so later tests resolve slot numbers unshifted.
    c.slotBase = 0;
}

// --- Scrambled source -----------------------------------------------------------------------

TEST(ScrambledFileSource, UnscramblesAndReportsTheEnd)
{
    // WriteScrambled stores these bytes in scrambled form, and Read must hand back the plain
    // values, including the 250 and the trailing 0.
    const std::vector<std::uint8_t> plain = {1, 2, 3, 250, 0};
    const std::string path = testpics::WriteScrambled("bytes.bin", plain);
    ScrambledFileSource source;
    std::uint8_t buffer[8] = {};
    bool atEnd = false;
    // Reading before any Open fails with -1 and does not count as reaching the end.
    EXPECT_EQ(source.Read(buffer, 8, &atEnd), -1) << "no file open yet";
    ASSERT_TRUE(source.Open(path.c_str()));
    EXPECT_EQ(source.Read(buffer, 3, &atEnd), 3);
    EXPECT_FALSE(atEnd);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[2], 3);
    // Only 2 of the 5 bytes remain, so a request for 8 returns 2 and sets atEnd in the same call.
    EXPECT_EQ(source.Read(buffer, 8, &atEnd), 2);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(buffer[0], 250);
    // atEnd is cleared by hand so the next line shows that an empty read sets it again itself.
    atEnd = false;
    EXPECT_EQ(source.Read(buffer, 8, &atEnd), 0);
    EXPECT_TRUE(atEnd);
    // Re-opening starts over with both flags cleared.
    ASSERT_TRUE(source.Open(path.c_str()));
    atEnd = false;
    EXPECT_EQ(source.Read(buffer, 8, &atEnd), 5);
    // A failed Open leaves the source unreadable, even though a file was open before it.
    EXPECT_FALSE(source.Open((testpics::ScratchDir() + "/absent.jpg").c_str()));
    EXPECT_EQ(source.Read(buffer, 8, &atEnd), -1);
}

// --- Decoder --------------------------------------------------------------------------------

struct DecodeCase {
    // This name is used both as the picture's file name and as the test name suffix.
    const char* name;
    JpegOptions options;
};

class JpegForms : public ::testing::TestWithParam<DecodeCase> {};

// Each form must come back as 16 rows of 16 four-byte texels, top picture row first, with every
// fourth byte 255.
TEST_P(JpegForms, DecodesTopRowFirstAsRgbx)
{
    // Left half red, right half blue, bottom quarter green.
    auto colour = [](int x, int y) -> Rgb {
        if (y >= 12) return {0, 255, 0};
        return x < 8 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    };
    const std::string path = testpics::WritePicture(std::string(GetParam().name) + ".jpg", 16, 16, colour,
                                                    GetParam().options);
    ScrambledFileSource source;
    ASSERT_TRUE(source.Open(path.c_str()));
    JpegDecoder decoder;
    ASSERT_EQ(decoder.Open(source), 0) << decoder.ErrorText();
    EXPECT_EQ(decoder.Width(), 16);
    EXPECT_EQ(decoder.Height(), 16);
    ASSERT_TRUE(decoder.Start());
    std::uint8_t row[16 * 4];
    for (int y = 0; y < 16; ++y) {
        ASSERT_TRUE(decoder.ReadRow(row)) << "row " << y;
        // Colours are only compared on rows 0 and 15 at x = 2 or x = 13, away from the colour
        // edges at x = 8 and y = 12. Row 0 expects red and row 15 expects green.
        const Rgb want = colour(y == 0 ? 2 : 13, y);
        const int x = y == 0 ? 2 : 13;
        for (int i = 0; i < 16; ++i) ASSERT_EQ(row[i * 4 + 3], 255) << "the fourth byte is opaque alpha, row " << y;
        if (y == 0 || y == 15) {
            if (GetParam().options.grayscale) {
                EXPECT_EQ(row[x * 4], row[x * 4 + 1]);
                EXPECT_EQ(row[x * 4], row[x * 4 + 2]);
                EXPECT_NEAR(row[x * 4], want[0], 8);  // grey from the red channel
            } else {
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(row[x * 4 + k], want[k], 8) << "row " << y;
            }
        }
    }
    // Once Height rows have been read, ReadRow returns false.
    EXPECT_FALSE(decoder.ReadRow(row)) << "no 17th row";
}

// This builds the encoder options for the decoder cases at quality 95. The progressive case also
// asks for full chroma.
JpegOptions Options(bool progressive, bool fullChroma, bool grayscale)
{
    JpegOptions o;
    o.quality = 95;
    o.progressive = progressive;
    o.fullChroma = fullChroma;
    o.grayscale = grayscale;
    return o;
}

// The last argument turns each case's name into the suffix of the generated test name.
INSTANTIATE_TEST_SUITE_P(Forms, JpegForms,
                         ::testing::Values(DecodeCase{"baseline", Options(false, false, false)},
                                           DecodeCase{"progressive", Options(true, true, false)},
                                           DecodeCase{"grey", Options(false, false, true)}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- CPU filters ----------------------------------------------------------------------------

TEST(BlurChainStep, CrossesOfFiveThenThirteenTapsWithClampedEdges)
{
    // One bright texel (value 200 in every channel) in the middle of a 9 x 9 black picture.
    std::vector<std::uint8_t> spot(9 * 9 * 4, 0);
    // at() reads the fourth byte of texel (x, y) in a 9-wide picture. All four channels start
    // equal, so this one byte stands for each of them.
    auto at = [](const std::vector<std::uint8_t>& p, int x, int y) { return p[(y * 9 + x) * 4 + 3]; };
    for (int c = 0; c < 4; ++c) spot[(4 * 9 + 4) * 4 + c] = 200;
    // Level 0 is a five-tap cross of equal weights, so the centre and its four direct neighbours
    // each get 200 / 5 = 40. A texel two steps away gets nothing.
    auto five = BlurChainStep(spot, 9, 9, 0);
    EXPECT_EQ(at(five, 4, 4), 40);
    EXPECT_EQ(at(five, 3, 4), 40);
    EXPECT_EQ(at(five, 4, 5), 40);
    EXPECT_EQ(at(five, 3, 3), 0) << "diagonals are not taps";
    EXPECT_EQ(at(five, 2, 4), 0);
    // Level 7 is a 13-tap cross with arms of 3. The spot gives 200 / 13 = 15 to itself and to (1,
    // 4), three steps away, but nothing to (0, 4), four steps away.
    auto thirteen = BlurChainStep(spot, 9, 9, 7);
    EXPECT_EQ(at(thirteen, 4, 4), 200 / 13);
    EXPECT_EQ(at(thirteen, 1, 4), 200 / 13);
    EXPECT_EQ(at(thirteen, 0, 4), 0);
    // A corner texel counts its clamped neighbours again: 255 in the corner of a 3 x 3 picture.
    std::vector<std::uint8_t> corner(3 * 3 * 4, 0);
    corner[3] = 255;
    auto c5 = BlurChainStep(corner, 3, 3, 0);
    // 3 * 255 / 5 = 153.
    EXPECT_EQ(c5[3], 3 * 255 / 5);  // itself, its clamped left and lower neighbours
    // A uniform picture stays uniform at every level.
    std::vector<std::uint8_t> flat(5 * 4 * 4, 77);
    // Running levels 0 to 11 over a non-square 5 x 4 picture checks two things: the taps' weights
    // add up to one, and edge clamping never brings in another value.
    for (int level = 0; level < 12; ++level) flat = BlurChainStep(flat, 5, 4, level);
    for (auto v : flat) ASSERT_EQ(v, 77);
}

TEST(NormalMap, FlatIsStraightUpAndNeighboursWrap)
{
    // The heights are one byte per texel in an 8 x 4 grid. The result has three bytes (x, y, z)
    // per texel.
    std::vector<std::uint8_t> flat(8 * 4, 90);
    auto n = NormalMapFromHeights(flat, 8, 4);
    for (size_t i = 0; i < n.size(); i += 3) {
        ASSERT_EQ(n[i], 127);
        ASSERT_EQ(n[i + 1], 127);
        ASSERT_EQ(n[i + 2], 255);
    }
    // A bright column at x = 0: its right neighbour sees it on the left (nx > 0), and the last
    // column sees it on the right through the wrap (nx < 0).
    std::vector<std::uint8_t> column(8 * 4, 0);
    for (int y = 0; y < 4; ++y) column[y * 8] = 255;
    auto c = NormalMapFromHeights(column, 8, 4);
    // Index 1 * 3 is the x component of texel (1, 0); 7 * 3 is that of the last column, texel (7,
    // 0).
    EXPECT_GT(c[1 * 3], 127);
    EXPECT_LT(c[7 * 3], 127);
    EXPECT_EQ(c[4 * 3], 127) << "far from the column nothing changes";
    EXPECT_EQ(c[0 * 3], 127) << "the column itself is symmetric";
    // A bright row at the top: the row below sees it above (ny < 0); the bottom row through the wrap.
    std::vector<std::uint8_t> row(8 * 4, 0);
    for (int x = 0; x < 8; ++x) row[x] = 255;
    auto r = NormalMapFromHeights(row, 8, 4);
    // Index (1 * 8) * 3 + 1 is the y component of texel (0, 1). (3 * 8) * 3 + 1 is that of the
    // bottom row, which wraps round to the bright row 0.
    EXPECT_LT(r[(1 * 8) * 3 + 1], 127);
    EXPECT_GT(r[(3 * 8) * 3 + 1], 127);
}

// --- Loaders with GL ------------------------------------------------------------------------

class TextureLoaderTest : public ::testing::Test {
protected:
    // Each GL test starts with a current context, state reset for a 64 x 64 view, and slotBase 0,
    // so slot numbers resolve unshifted.
    void SetUp() override
    {
        ASSERT_TRUE(testgl::EnsureWindowContext());
        testgl::ResetGlState(64, 64);
        showContext.slotBase = 0;
    }
};

// Reads a texture's texel (x, y from the lower left) back as RGBA.
Rgba Texel(GLuint name, int x, int y)
{
    // ReadTexture returns the whole texture as RGBA with rows from the bottom. For a 5-wide
    // texture, texel (4, 2) starts at byte (2 * 5 + 4) * 4 = 56.
    int w = 0, h = 0;
    auto px = testgl::ReadTexture(name, &w, &h);
    const size_t i = (static_cast<size_t>(y) * w + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// The picture's top quarter is red. After loading and drawing with texture coordinates 0..1, that
// red must appear at the top of the view.
TEST_F(TextureLoaderTest, TopRowOfThePictureIsSampledAtTOne)
{
    const std::string path = testpics::WritePicture("toprow.jpg", 16, 16, [](int, int y) -> Rgb {
        return y < 4 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
    }, Options(false, true, false));
    // loadList is a global record of loads, so the test counts the entries before loading and
    // expects exactly one more after.
    const size_t listed = loadList.size();
    LoadTexture(showContext, path.c_str(), 40);
    ASSERT_EQ(loadList.size(), listed + 1);
    EXPECT_EQ(loadList.back().name, path);
    EXPECT_EQ(loadList.back().slot, 40);
    EXPECT_EQ(loadList.back().width, 16);
    EXPECT_EQ(loadList.back().kind, kLoadKindTexture);
    const GLuint name = SlotTexture(showContext, 40);
    ASSERT_NE(name, 0u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), name) << "the new texture is left bound";
    GLint minFilter = 0, magFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    // Draw it over the view with texture coordinates 0..1 and look at the top and the bottom.
    testgl::ResetGlState(64, 64);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(showContext, 40);
    DrawBillboard(0.0, 1.0, 1.0);
    // Rows 62 and 1 lie near the top and bottom of the 64-high view, inside the red and blue
    // bands.
    const Rgba top = testgl::ReadPixel(32, 62);
    const Rgba bottom = testgl::ReadPixel(32, 1);
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 60);
    EXPECT_LT(bottom[0], 60);
    EXPECT_GT(bottom[2], 200);
}

// Each RGB row is 15 bytes long. If the upload assumed 4-byte row alignment, the white column at x
// = 4 would drift sideways from row to row.
TEST_F(TextureLoaderTest, OddWidthsUploadUnskewed)
{
    // 5 x 3: RGB rows of 15 bytes, not 4-byte aligned.
    const std::string path = testpics::WritePicture("odd.jpg", 5, 3, [](int x, int) -> Rgb {
        return x == 4 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    }, Options(false, true, false));
    LoadTexture(showContext, path.c_str(), 41);
    for (int y = 0; y < 3; ++y) {
        // A picture loaded without an alpha file is expected to be fully opaque.
        EXPECT_GT(Texel(SlotTexture(showContext, 41), 4, y)[0], 200) << "row " << y;
        EXPECT_EQ(Texel(SlotTexture(showContext, 41), 4, y)[3], 255) << "row " << y;
        EXPECT_LT(Texel(SlotTexture(showContext, 41), 0, y)[0], 60) << "row " << y;
    }
}

TEST_F(TextureLoaderTest, AlphaTextureKeepsItsBottomRowTransparentBlack)
{
    const std::string colour = testpics::WritePicture("col.jpg", 8, 8, [](int, int) -> Rgb { return {200, 100, 50}; },
                                                      Options(false, true, false));
    // Alpha from the green channel; the picture's bottom row is the brightest.
    const std::string alpha = testpics::WritePicture("alp.jpg", 8, 8, [](int, int y) -> Rgb {
        return y == 7 ? Rgb{0, 250, 0} : Rgb{0, 128, 0};
    }, Options(false, true, false));
    const size_t listed = loadList.size();
    LoadTextureWithAlpha(showContext, colour.c_str(), alpha.c_str(), 42);
    // The alpha picture is read but not recorded in loadList.
    ASSERT_EQ(loadList.size(), listed + 1) << "the colour file only";
    EXPECT_EQ(loadList.back().name, colour);
    const GLuint name = SlotTexture(showContext, 42);
    // The texture's bottom texel row is expected to be fully zero, colour and alpha alike,
    // whatever both pictures hold.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Texel(name, x, 0), (Rgba{0, 0, 0, 0})) << "x " << x;
    const Rgba row1 = Texel(name, 3, 1);
    EXPECT_NEAR(row1[0], 200, 6);
    EXPECT_NEAR(row1[1], 100, 6);
    EXPECT_NEAR(row1[3], 250, 6) << "row 1 takes the alpha of the picture's bottom row";
    const Rgba top = Texel(name, 3, 7);
    EXPECT_NEAR(top[0], 200, 6);
    EXPECT_NEAR(top[3], 128, 6);
}

TEST_F(TextureLoaderTest, BlurChainStartsWithTheAlphaTextureAndKeepsUniformPicturesUniform)
{
    const std::string colour = testpics::WritePicture("ucol.jpg", 16, 16, [](int, int) -> Rgb { return {60, 120, 180}; },
                                                      Options(false, true, false));
    const std::string alpha = testpics::WritePicture("ualp.jpg", 16, 16, [](int, int) -> Rgb { return {0, 255, 0}; },
                                                     Options(false, true, false));
    LoadTextureWithAlpha(showContext, colour.c_str(), alpha.c_str(), 50);
    // The chain is loaded from the same two files, so its level 0 in slot 51 must match the alpha
    // texture in slot 50 byte for byte. Count 10 fills slots 51 to 60.
    LoadBlurChain(showContext, colour.c_str(), alpha.c_str(), 51, 10);
    int w = 0, h = 0;
    EXPECT_EQ(testgl::ReadTexture(SlotTexture(showContext, 50), &w, &h),
              testgl::ReadTexture(SlotTexture(showContext, 51), &w, &h));
    // Away from the transparent bottom row (whose darkness creeps up one texel per level at
    // most), every level keeps the uniform colour.
    for (int level = 1; level < 10; ++level) {
        const GLuint name = SlotTexture(showContext, 51 + level);
        ASSERT_NE(name, 0u);
        // Up to level 7 the dark edge may reach one row per level. After that the 13-tap crosses
        // reach 3 rows per level. Level 9, for example, gives 7 + 3 * 2 = 13, so only row 14 is
        // checked.
        const int reach = level <= 7 ? level : 7 + 3 * (level - 7);
        for (int y = reach + 1; y < 16; y += 3)
            for (int x = 0; x < 16; x += 5) {
                const Rgba t = Texel(name, x, y);
                // The reference is level 0's centre texel rather than the picture's colour,
                // because JPEG coding may shift a uniform colour slightly.
                const Rgba first = Texel(SlotTexture(showContext, 51), 8, 8);
                ASSERT_EQ(t, first) << "level " << level << " texel " << x << "," << y;
            }
    }
    // Slot 61 = 51 + 10 lies just past the last level.
    EXPECT_EQ(SlotTexture(showContext, 61), 0u) << "exactly count levels";
}

TEST_F(TextureLoaderTest, FlatHeightPictureGivesStraightUpNormals)
{
    const std::string path = testpics::WritePicture("flat.jpg", 8, 8, [](int, int) -> Rgb { return {140, 10, 200}; },
                                                    Options(false, true, false));
    // The three channels differ but are uniform, so whatever the loader takes as height is flat.
    // The result must be straight-up normals with opaque alpha.
    LoadNormalMap(showContext, path.c_str(), 43);
    const GLuint name = SlotTexture(showContext, 43);
    for (int y = 0; y < 8; y += 3)
        for (int x = 0; x < 8; x += 3) EXPECT_EQ(Texel(name, x, y), (Rgba{127, 127, 255, 255}));
}

TEST_F(TextureLoaderTest, BlankTexturesAreZeroAndUnloadedSlotsBindNothing)
{
    // Only colour is checked to be zero here; alpha is left unchecked.
    CreateBlankTexture(showContext, 44, 128, 128);
    const GLuint name = SlotTexture(showContext, 44);
    ASSERT_NE(name, 0u);
    int w = 0, h = 0;
    auto px = testgl::ReadTexture(name, &w, &h);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);
    for (size_t i = 0; i < px.size(); i += 4) ASSERT_EQ(px[i] | px[i + 1] | px[i + 2], 0);
    BindTextureSlot(showContext, 44);
    // Binding a slot that was never loaded binds texture 0, replacing slot 44's binding.
    BindTextureSlot(showContext, 45);  // never loaded
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

// --- Fatal paths ----------------------------------------------------------------------------

class LoaderFailure : public ::testing::Test {
protected:
    // The "threadsafe" style makes each death test start the test binary afresh in the child
    // instead of forking the current process.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// EXPECT_EXIT matches the child's error output as a regular expression. Characters in a path that
// have meaning in a regular expression are therefore escaped, so "/tmp/a.jpg" becomes
// "/tmp/a\.jpg".
std::string Escaped(const std::string& path)
{
    std::string out;
    for (char ch : path) {
        if (std::string("\\.^$|()[]{}*+?").find(ch) != std::string::npos) out += '\\';
        out += ch;
    }
    return out;
}

TEST_F(LoaderFailure, MissingPictureShowsJpgWithThePath)
{
    const std::string path = testpics::ScratchDir() + "/missing.jpg";
    // The plain loader's message names the picture twice and gives the reason. The other loaders
    // only print the shorter form checked in the next test.
    EXPECT_EXIT(LoadTexture(showContext, path.c_str(), 1), ::testing::ExitedWithCode(1),
                "Jpg: " + Escaped(path) + "\nquillaby: cannot read the picture " + Escaped(path) + ": cannot open");
}

TEST_F(LoaderFailure, EveryOtherLoaderSaysJpgBang)
{
    const std::string good = testpics::WritePicture("good.jpg", 8, 8, [](int, int) -> Rgb { return {1, 2, 3}; });
    const std::string missing = testpics::ScratchDir() + "/nothere.jpg";
    // One expected message serves all four calls: each must exit with code 1 and print "Jpg !: "
    // followed by the missing path.
    const std::string m = "Jpg !: " + Escaped(missing);
    EXPECT_EXIT(LoadTextureWithAlpha(showContext, good.c_str(), missing.c_str(), 1), ::testing::ExitedWithCode(1), m);
    EXPECT_EXIT(LoadTextureWithAlpha(showContext, missing.c_str(), good.c_str(), 1), ::testing::ExitedWithCode(1), m);
    EXPECT_EXIT(LoadBlurChain(showContext, good.c_str(), missing.c_str(), 1, 3), ::testing::ExitedWithCode(1), m);
    EXPECT_EXIT(LoadNormalMap(showContext, missing.c_str(), 1), ::testing::ExitedWithCode(1), m);
}

TEST_F(LoaderFailure, DamagedPicturesEndTheShowWithJpgBang)
{
    auto stripes = [](int x, int y) -> Rgb {
        return {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>(x ^ y)};
    };
    // The pictures are encoded as plain bytes in memory and damaged there. Only then is each
    // written out scrambled.
    const auto baseline = testpics::EncodePicture(64, 64, stripes);
    const auto progressive = testpics::EncodePicture(64, 64, stripes, Options(true, false, false));
    struct Damage {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Damage> cases;
    cases.push_back({"empty.jpg", {}});
    cases.push_back({"notjpeg.jpg", std::vector<std::uint8_t>(300, 0x41)});
    // The first 20 bytes of a baseline file; the later cases keep its first half, and its first
    // half in progressive form.
    cases.push_back({"headeronly.jpg", std::vector<std::uint8_t>(baseline.begin(), baseline.begin() + 20)});
    cases.push_back({"halfbaseline.jpg", std::vector<std::uint8_t>(baseline.begin(), baseline.begin() + baseline.size() / 2)});
    cases.push_back({"halfprogressive.jpg",
                     std::vector<std::uint8_t>(progressive.begin(), progressive.begin() + progressive.size() / 2)});
    auto corrupt = baseline;
    // Forty bytes in the middle of an otherwise whole file are overwritten with 0xFF.
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 40; ++i) corrupt[i] = 0xFF;
    cases.push_back({"corrupt.jpg", corrupt});
    for (const Damage& d : cases) {
        // This labels any failure with the damaged file's name.
        SCOPED_TRACE(d.name);
        const std::string path = testpics::WriteScrambled(d.name, d.bytes);
        EXPECT_EXIT(LoadTexture(showContext, path.c_str(), 1), ::testing::ExitedWithCode(1), "Jpg !: " + Escaped(path));
    }
}

TEST_F(LoaderFailure, AlphaPictureOfAnotherSizeIsRefused)
{
    const std::string colour = testpics::WritePicture("c8.jpg", 8, 8, [](int, int) -> Rgb { return {1, 2, 3}; });
    const std::string alpha = testpics::WritePicture("a16.jpg", 16, 16, [](int, int) -> Rgb { return {1, 2, 3}; });
    // When the sizes differ, the message names the alpha picture, not the colour one.
    EXPECT_EXIT(LoadTextureWithAlpha(showContext, colour.c_str(), alpha.c_str(), 1), ::testing::ExitedWithCode(1),
                "Jpg !: " + Escaped(alpha));
}

}  // namespace

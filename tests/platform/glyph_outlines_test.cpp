// Glyph outlines read with FreeType: coarse flattening, contour orientation, metrics in em units,
// and the fallback when the font file is missing or corrupt.
#include "platform/glyph_outlines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The font every test reads; the fallback test also copies its first 300 bytes to make a corrupt
// file.
const char* kTestFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Shoelace sum over the closed contour, with the last point joined to the first: positive when
// counter-clockwise, negative when clockwise. For example, the unit square (0,0),(1,0),(1,1),(0,1)
// gives terms 0+1+1+0 = 2, so the area is 1.
double SignedArea(const std::vector<GlyphPoint>& c)
{
    double a = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        const GlyphPoint& p = c[i];
        const GlyphPoint& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5 * a;
}

// Totals the points of all contours, which measures how finely the curves were flattened.
size_t PointCount(const GlyphOutline& g)
{
    size_t n = 0;
    for (const auto& c : g.contours) n += c.size();
    return n;
}

TEST(GlyphOutlines, OuterContoursRunCounterClockwiseAndHolesClockwise)
{
    // Starting at code 0 with 123 glyphs makes each index equal its character code, so glyphs['O']
    // is the letter O.
    const GlyphOutlineSet set = LoadGlyphOutlines(kTestFont, "Airstrip One", 0, 123, 100.0);
    ASSERT_EQ(set.fontFile, kTestFont);
    ASSERT_EQ(set.glyphs.size(), 123u);
    const GlyphOutline& o = set.glyphs['O'];
    ASSERT_EQ(o.contours.size(), 2u);
    const double a0 = SignedArea(o.contours[0]), a1 = SignedArea(o.contours[1]);
    // The thresholds are in em squared because the outlines are in em units.
    EXPECT_GT(std::max(a0, a1), 0.1);    // the outer ring, em^2
    EXPECT_LT(std::min(a0, a1), -0.02);  // the counter
    EXPECT_GT(o.cellIncX, 0.6f);
    EXPECT_LT(o.cellIncX, 1.0f);
    EXPECT_NEAR(o.originY - o.blackBoxY, 0.0, 0.03);   // bottom of the box on the baseline
    EXPECT_GT(o.blackBoxY, 0.6f);
    EXPECT_TRUE(set.glyphs[' '].contours.empty());
    EXPECT_GT(set.glyphs[' '].cellIncX, 0.2f);
    // Code 1 must still hold a slot so the indexes stay aligned, but with no contours and no
    // advance.
    EXPECT_TRUE(set.glyphs[1].contours.empty());   // unmapped control code: no glyph, no room
    EXPECT_EQ(set.glyphs[1].cellIncX, 0.0f);
}

TEST(GlyphOutlines, LargeDeviationReplacesCurvesByChords)
{
    // Start at 'O' with a count of 1, so glyphs[0] is the O in both sets and only the deviation
    // differs.
    const GlyphOutlineSet coarse = LoadGlyphOutlines(kTestFont, "Airstrip One", 'O', 1, 100.0);
    const GlyphOutlineSet fine = LoadGlyphOutlines(kTestFont, "Airstrip One", 'O', 1, 0.001);
    EXPECT_GE(PointCount(coarse.glyphs[0]), 8u);
    EXPECT_LT(PointCount(coarse.glyphs[0]), 40u);
    EXPECT_GT(PointCount(fine.glyphs[0]), 2 * PointCount(coarse.glyphs[0]));
    // A straight-edged glyph is the same either way.
    EXPECT_EQ(PointCount(LoadGlyphOutlines(kTestFont, "x", 'H', 1, 100.0).glyphs[0]),
              PointCount(LoadGlyphOutlines(kTestFont, "x", 'H', 1, 0.001).glyphs[0]));
}

TEST(GlyphOutlines, MissingOrCorruptFileFallsBackToTheMatchedFace)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quillaby_glyph_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path corrupt = dir / "airone.ttf";
    {
        // Keeps only the first 300 bytes, giving a file that exists but is cut short, beside the
        // missing one.
        std::ifstream in(kTestFont, std::ios::binary);
        std::vector<char> head(300);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(corrupt, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
    }
    for (const std::filesystem::path& p : {dir / "missing.ttf", corrupt}) {
        SCOPED_TRACE(p.string());
        const GlyphOutlineSet set = LoadGlyphOutlines(p.string(), "Airstrip One", 0, 123, 100.0);
        ASSERT_EQ(set.glyphs.size(), 123u);
        // The set reports a different file from the one asked for, yet still holds 123 glyphs with
        // real outlines.
        EXPECT_NE(set.fontFile, p.string());
        EXPECT_FALSE(set.fontFile.empty());   // fontconfig always has some face on this machine
        EXPECT_FALSE(set.glyphs['A'].contours.empty());
    }
    std::filesystem::remove_all(dir);
}

} // namespace

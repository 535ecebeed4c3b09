// Glyph outlines of a TrueType font, read with FreeType and flattened to closed polygons in em
// units (1 em = 1.0, y up). The outline text builder turns them into extruded display lists; this
// layer knows nothing of GL. A missing or unreadable font file falls back to fontconfig's match.
#pragma once

#include <string>
#include <vector>

struct GlyphPoint
{
    double x = 0.0;
    double y = 0.0;
};

// One character's flattened outline and its metrics, all in em units.
// Contours are closed (the last point is not repeated) and oriented so that the filled area lies
// to the left of the direction of travel: outer contours run counter-clockwise, holes clockwise.
struct GlyphOutline
{
    std::vector<std::vector<GlyphPoint>> contours;
    float blackBoxX = 0.0f;   // width of the smallest box around the outline
    float blackBoxY = 0.0f;   // height of that box
    float originX = 0.0f;     // upper-left corner of the box, relative to the pen position
    float originY = 0.0f;
    float cellIncX = 0.0f;    // pen advance after the glyph
    float cellIncY = 0.0f;
};

struct GlyphOutlineSet
{
    std::string fontFile;               // the file the glyphs came from; empty when none could be read
    std::vector<GlyphOutline> glyphs;   // index = character code - firstCode
};

// Reads character codes firstCode .. firstCode + count - 1 from fontPath, or, when that file cannot
// be opened or parsed, from fontconfig's best match for the bold face familyName. deviation is the
// largest distance (em units) a flattened curve may stray from the true curve; a very large value
// replaces each curve segment by its chord. Codes the font does not map get an empty outline and
// zero metrics. Never throws; failures are reported once on stderr and give an all-empty set.
GlyphOutlineSet LoadGlyphOutlines(const std::string& fontPath, const std::string& familyName,
                                  int firstCode, int count, double deviation);

// fontconfig's file for the bold face familyName (empty when fontconfig has nothing).
std::string MatchFontFile(const std::string& familyName);

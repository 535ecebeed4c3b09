// Solid 3-D lettering: one display list per character code, built once from the outline font's
// glyphs (extruded 0.1 em deep, front face at z = 0 facing +z), with per-glyph metrics in em units.
// Each glyph list ends by moving the modelview matrix on by the glyph's cell increment.
#pragma once

struct RenderContext;
struct GlyphOutlineSet;

// Metrics of one glyph in em units, laid out like the Windows GLYPHMETRICSFLOAT record.
struct GlyphMetricsFloat
{
    float blackBoxX = 0.0f;
    float blackBoxY = 0.0f;
    float glyphOriginX = 0.0f;   // upper-left corner of the black box
    float glyphOriginY = 0.0f;
    float cellIncX = 0.0f;       // advance of the pen after the glyph
    float cellIncY = 0.0f;
};

constexpr int kGlyphListCount = 256;      // lists reserved, one per 8-bit code
constexpr int kGlyphsBuilt = 123;         // codes 0..122 get glyphs; "{", "|", "}", "~" and up stay empty
constexpr double kGlyphDeviation = 100.0; // em: every curve becomes its chord (coarse, faceted letters)
constexpr double kGlyphDepth = 0.1;       // em, extrusion towards -z
inline constexpr const char* kOutlineFontFile = "meshes/airone.ttf";
inline constexpr const char* kOutlineFontFace = "Airstrip One";

// Reserves kGlyphListCount lists and compiles the glyphs of `outlines` (index = code) into them;
// metrics (kGlyphListCount records) receive the glyph metrics, zero beyond the built codes.
// Returns the first list (0 if GL could not reserve them). Needs a current GL context.
unsigned BuildGlyphLists(const GlyphOutlineSet& outlines, double depth, GlyphMetricsFloat* metrics);

// Reads the show's font (or its fallback) and builds its glyph lists into the context's
// fontListBase and glyphMetrics. Called once, with the window's context current.
void CreateOutlineFont(RenderContext& context);

// Sum of the horizontal cell increments of the characters of text (em units).
double TextAdvance(const GlyphMetricsFloat* metrics, const char* text);

// The x shift the scenes apply before a line to centre it: half its advance back, then 0.03 per
// character forward.
double CentringShift(const GlyphMetricsFloat* metrics, const char* text);

// Draws the glyph of code c at the current origin and moves the matrix on by its cell increment.
void CallGlyph(unsigned fontListBase, unsigned char c);

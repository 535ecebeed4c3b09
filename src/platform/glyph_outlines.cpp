// FreeType reading of glyph outlines (unscaled, font units converted to em) and the fontconfig
// fallback face. Curves are flattened by chordal deviation so the caller controls coarseness.
#include "platform/glyph_outlines.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Carried through FT_Outline_Decompose as its user pointer. pen holds the last point emitted, so
// each curve callback knows where its segment starts. contours points at the glyph's list, and
// each move_to opens a new contour in it.
struct FlattenState
{
    std::vector<std::vector<GlyphPoint>>* contours = nullptr;
    double scale = 1.0;       // em per font unit
    double deviation = 1.0;   // em
    GlyphPoint pen;
};

// Font units times em per unit. With units_per_EM 2048, x = 1024 becomes 0.5 em.
GlyphPoint ToEm(const FT_Vector* v, double scale)
{
    return {static_cast<double>(v->x) * scale, static_cast<double>(v->y) * scale};
}

// Appends to the newest contour, so a MoveTo must have opened one first; FreeType starts every
// contour with move_to.
void Emit(FlattenState& s, GlyphPoint p)
{
    s.contours->back().push_back(p);
    s.pen = p;
}

// Segments needed so a curve whose control polygon bends by `bend` (em) stays within the deviation:
// the deviation of a subdivided curve falls with the square of the number of pieces.
int SegmentsFor(double bend, double deviation)
{
    // The negated test also gives one segment for a NaN bend. For example, bend 0.04 with
    // deviation 0.001 gives ceil(sqrt(40)) = 7 segments; the count is capped at 64.
    if (!(bend > deviation)) return 1;
    return std::min(64, static_cast<int>(std::ceil(std::sqrt(bend / deviation))));
}

int MoveTo(const FT_Vector* to, void* user)
{
    auto& s = *static_cast<FlattenState*>(user);
    s.contours->emplace_back();
    Emit(s, ToEm(to, s.scale));
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto& s = *static_cast<FlattenState*>(user);
    Emit(s, ToEm(to, s.scale));
    return 0;
}

// A quadratic's point at t = 0.5 is (p0 + 2c + p1) / 4 and the chord's midpoint is (p0 + p1) / 2;
// their difference gives the 0.25 factor used for bend below.
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& s = *static_cast<FlattenState*>(user);
    const GlyphPoint p0 = s.pen, c = ToEm(control, s.scale), p1 = ToEm(to, s.scale);
    // Distance from the curve's midpoint to the chord's midpoint.
    const double bend = 0.25 * std::hypot(p0.x - 2 * c.x + p1.x, p0.y - 2 * c.y + p1.y);
    const int n = SegmentsFor(bend, s.deviation);
    // The loop starts at i = 1 because the start point (t = 0) is already the pen. It ends exactly
    // on p1 at t = 1, so the next segment joins without a gap.
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1.0 - t;
        Emit(s, {u * u * p0.x + 2 * u * t * c.x + t * t * p1.x, u * u * p0.y + 2 * u * t * c.y + t * t * p1.y});
    }
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto& s = *static_cast<FlattenState*>(user);
    const GlyphPoint p0 = s.pen, c1 = ToEm(control1, s.scale), c2 = ToEm(control2, s.scale),
                     p1 = ToEm(to, s.scale);
    // The bend is the larger of the two second differences of the control polygon, scaled by 0.75.
    // A straight control polygon gives 0 and a single segment.
    const double bend = 0.75 * std::max(std::hypot(p0.x - 2 * c1.x + c2.x, p0.y - 2 * c1.y + c2.y),
                                        std::hypot(c1.x - 2 * c2.x + p1.x, c1.y - 2 * c2.y + p1.y));
    const int n = SegmentsFor(bend, s.deviation);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1.0 - t;
        const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
        Emit(s, {a * p0.x + b * c1.x + cc * c2.x + d * p1.x, a * p0.y + b * c1.y + cc * c2.y + d * p1.y});
    }
    return 0;
}

// Drops repeated points (the closing point of each contour included) and contours too small to fill.
void TidyContours(std::vector<std::vector<GlyphPoint>>& contours)
{
    // Points within 1e-9 em of the previous kept point are dropped. A curve ending where a line
    // starts would otherwise repeat that point.
    for (auto& c : contours) {
        std::vector<GlyphPoint> kept;
        for (const GlyphPoint& p : c) {
            if (!kept.empty() && std::abs(p.x - kept.back().x) < 1e-9 && std::abs(p.y - kept.back().y) < 1e-9)
                continue;
            kept.push_back(p);
        }
        // FreeType closes each contour by returning to its start. Popping every trailing copy of
        // the first point leaves an open ring, and at least one point always remains.
        while (kept.size() > 1 && std::abs(kept.front().x - kept.back().x) < 1e-9 &&
               std::abs(kept.front().y - kept.back().y) < 1e-9)
            kept.pop_back();
        c.swap(kept);
    }
    // Fewer than three points enclose no area, so such contours are removed entirely.
    std::erase_if(contours, [](const std::vector<GlyphPoint>& c) { return c.size() < 3; });
}

// Returns false only when the face cannot be opened, is not scalable or has no units per em. In
// those cases out is untouched. A glyph that fails later just stays empty in a set of count
// entries indexed by code − firstCode.
bool ReadFace(FT_Library library, const std::string& file, int faceIndex, int firstCode, int count,
              double deviation, GlyphOutlineSet& out)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), faceIndex, &face) != 0) return false;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return false;
    }
    // The result is not checked. If the face has no Unicode charmap, lookups use whatever charmap
    // is already selected.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);   // codes 0..127 are the same in ANSI and Unicode
    const double scale = 1.0 / face->units_per_EM;

    out.fontFile = file;
    out.glyphs.assign(static_cast<size_t>(count), GlyphOutline{});
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;

    for (int i = 0; i < count; ++i) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(firstCode + i));
        if (index == 0) continue;   // not in the font: nothing drawn, no room taken
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
            std::fprintf(stderr, "Outline font: glyph of code %d unreadable in %s\n", firstCode + i, file.c_str());
            continue;
        }
        GlyphOutline& g = out.glyphs[static_cast<size_t>(i)];
        FT_GlyphSlot slot = face->glyph;
        // The advance is stored before the outline check. A glyph with no outline, such as a
        // space, still moves the pen.
        g.cellIncX = static_cast<float>(slot->metrics.horiAdvance * scale);
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) continue;

        FlattenState state;
        state.contours = &g.contours;
        state.scale = scale;
        state.deviation = deviation > 0.0 ? deviation : scale;   // 0 means one font unit
        FT_Outline_Decompose(&slot->outline, &funcs, &state);
        // TrueType fills to the right of travel, PostScript to the left; keep the left convention.
        if (FT_Outline_Get_Orientation(&slot->outline) == FT_ORIENTATION_TRUETYPE)
            for (auto& c : g.contours) std::reverse(c.begin(), c.end());
        TidyContours(g.contours);

        // This is FreeType's control box, taken over the control points, so it can be wider than
        // the drawn curves. originY is the top edge, so the origin is the box's top-left corner.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        g.blackBoxX = static_cast<float>((box.xMax - box.xMin) * scale);
        g.blackBoxY = static_cast<float>((box.yMax - box.yMin) * scale);
        g.originX = static_cast<float>(box.xMin * scale);
        g.originY = static_cast<float>(box.yMax * scale);
    }
    FT_Done_Face(face);
    return true;
}

} // namespace

// Asks fontconfig for a bold, scalable face of the family. Its default substitutions can yield a
// face of another family instead of no match. The result is empty when no configuration loads or
// the match has no file.
std::string MatchFontFile(const std::string& familyName)
{
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return file;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// Always returns count entries (none when count ≤ 0), whether or not any font could be read.
GlyphOutlineSet LoadGlyphOutlines(const std::string& fontPath, const std::string& familyName,
                                  int firstCode, int count, double deviation)
{
    GlyphOutlineSet out;
    out.glyphs.assign(static_cast<size_t>(std::max(count, 0)), GlyphOutline{});
    if (count <= 0) return out;

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "Outline font: FreeType could not start; text will not be drawn\n");
        return out;
    }
    // Only face index 0 of each file is tried. The fontconfig fallback is consulted only after the
    // given path fails.
    if (!ReadFace(library, fontPath, 0, firstCode, count, deviation, out)) {
        const std::string fallback = MatchFontFile(familyName);
        std::fprintf(stderr, "Outline font: %s missing or unreadable; using \"%s\"\n", fontPath.c_str(),
                     fallback.empty() ? "(none)" : fallback.c_str());
        if (fallback.empty() || !ReadFace(library, fallback, 0, firstCode, count, deviation, out)) {
            std::fprintf(stderr, "Outline font: no usable font for \"%s\"; text will not be drawn\n",
                         familyName.c_str());
            // Leaves every glyph empty and fontFile cleared, so an empty fontFile marks that no
            // font was read.
            out.fontFile.clear();
            out.glyphs.assign(static_cast<size_t>(count), GlyphOutline{});
        }
    }
    FT_Done_FreeType(library);
    return out;
}

// FreeType glyph rasterising for the generator's titles and labels.
#include "art/glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H

// On any failure face_ stays null, so ok() is false and Run draws nothing and returns 0. library_
// is stored before the face is opened, so the destructor still frees the library when opening the
// face fails.
GlyphFace::GlyphFace(const std::string& path)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "FreeType cannot start\n");
        return;
    }
    library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "cannot open the font %s (package fonts-dejavu-core)\n", path.c_str());
        return;
    }
    face_ = face;
}

GlyphFace::~GlyphFace()
{
    // The face is released before the library that created it.
    if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

float GlyphFace::Measure(const std::string& text, float em, float xScale, float tracking) const
{
    // Runs the same layout without a plane, so the measured width matches the drawn advance
    // exactly.
    return Run(nullptr, text, em, 0.0f, 0.0f, xScale, 0.0f, tracking);
}

float GlyphFace::Draw(Plane& p, const std::string& text, float em, float x, float y, float xScale, float value,
                      float tracking) const
{
    return Run(&p, text, em, x, y, xScale, value, tracking);
}

void GlyphFace::DrawCentred(Plane& p, const std::string& text, float em, float cx, float y, float xScale,
                            float value, float tracking) const
{
    // Measures first, then draws starting half the width to the left of cx.
    const float width = Measure(text, em, xScale, tracking);
    Run(&p, text, em, cx - 0.5f * width, y, xScale, value, tracking);
}

float GlyphFace::Run(Plane* p, const std::string& text, float em, float x, float y, float xScale, float value,
                     float tracking) const
{
    if (!face_) return 0.0f;
    FT_Face face = static_cast<FT_Face>(face_);
    // The em size goes in as 26.6 fixed point, so em 13 becomes 832. At 72 dpi one point is one
    // pixel.
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64.0f)), 72, 72);
    float penX = x;
    FT_UInt previous = 0;
    float lastAdvanceEnd = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Each byte is looked up as a code point on its own, so multi-byte UTF-8 text does not
        // map. A character the font lacks gets index 0.
        const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(static_cast<unsigned char>(text[i])));
        // No kerning is applied before the first glyph or next to a missing one. The kerning is
        // scaled by xScale to match the stretched glyphs.
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern) == 0)
                penX += float(kern.x) / 64.0f * xScale;
        }
        // The fractional pen position and the stretch go into the outline transform so glyphs are
        // placed with sub-pixel accuracy.
        const float whole = std::floor(penX);
        // The matrix is 16.16 fixed point: xScale 0.9 becomes 58982, and the vertical scale stays
        // 1.0 (0x10000).
        FT_Matrix matrix{FT_Fixed(std::lround(xScale * 65536.0f)), 0, 0, 0x10000};
        // The fractional part of the pen in 26.6: penX 10.3 gives whole 10 and a delta of 19.
        FT_Vector delta{FT_Pos(std::lround((penX - whole) * 64.0f)), 0};
        FT_Set_Transform(face, &matrix, &delta);
        // Measuring loads the glyph without rendering it. A glyph that fails to load is skipped
        // and does not move the pen.
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | (p ? FT_LOAD_RENDER : FT_LOAD_DEFAULT)) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        if (p) {
            const FT_Bitmap& bitmap = slot->bitmap;
            const int left = int(whole) + slot->bitmap_left;
            const int top = int(std::lround(y)) - slot->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    const int px = left + int(col), py = top + int(row);
                    if (px < 0 || py < 0 || px >= p->width || py >= p->height) continue;
                    const float c = float(bitmap.buffer[int(row) * bitmap.pitch + int(col)]) / 255.0f;
                    // max rather than sum, so overlapping glyph edges do not brighten past value.
                    p->at(px, py) = std::max(p->at(px, py), c * value);
                }
        }
        // advance.x includes the stretch because the transform applies to the metrics too.
        lastAdvanceEnd = penX + float(slot->advance.x) / 64.0f;
        // Tracking is added after the advance, so the returned width never includes tracking after
        // the last letter.
        penX = lastAdvanceEnd + tracking;
        previous = index;
    }
    // Clears the transform so later loads on this face are neither stretched nor shifted.
    FT_Set_Transform(face, nullptr, nullptr);
    return lastAdvanceEnd - x;
}

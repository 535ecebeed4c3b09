// Text drawn into planes with FreeType (titles in the logo and loading pictures, labels on the
// contact sheet). Uses the same bold sans face that is shipped as the show's font.
#pragma once
#include "art/image.h"

#include <string>

// The installed face the show's font is copied from (Debian package fonts-dejavu-core).
inline constexpr const char* kFontSourcePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kFontLicencePath = "/usr/share/doc/fonts-dejavu-core/copyright";

class GlyphFace {
public:
    explicit GlyphFace(const std::string& path = kFontSourcePath);
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    bool ok() const { return face_ != nullptr; }
    // Width in pixels of text at em pixels per em, stretched by xScale, with tracking extra pixels
    // between letters.
    float Measure(const std::string& text, float em, float xScale = 1.0f, float tracking = 0.0f) const;
    // Draws ASCII text with its left edge at x and baseline at y (pixels, y down) into p, keeping
    // the larger of the existing value and value * glyph coverage (0..1). Returns the advance.
    float Draw(Plane& p, const std::string& text, float em, float x, float y, float xScale = 1.0f,
               float value = 1.0f, float tracking = 0.0f) const;
    // Same, centred horizontally on cx.
    void DrawCentred(Plane& p, const std::string& text, float em, float cx, float y, float xScale = 1.0f,
                     float value = 1.0f, float tracking = 0.0f) const;

private:
    float Run(Plane* p, const std::string& text, float em, float x, float y, float xScale, float value,
              float tracking) const;
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
};

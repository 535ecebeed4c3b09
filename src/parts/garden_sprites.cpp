// Half-size depth-of-field sprites (see garden_sprites.h).
#include "parts/garden_sprites.h"

#include "platform/shading.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

namespace {

// The vertex shader repeats the fixed-function size: the distance attenuation's quadratic term
// over the eye-space depth, clamped to the point size range. The rasteriser draws a sprite
// round(256 size) / 256 pixels wide (1 pixel at least) and spreads the texture over that width, so
// the half-size sprite is given a width of whole 256ths, half the whole one's (rounded up), and
// the fragment shader scales the texture by the ratio of the two widths.
constexpr const char* kVertexSource =
    "#version 130\n"
    "uniform float attenuation;\n"
    "uniform vec2 sizeRange;\n"
    "varying float spriteScale;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = ftransform();\n"
    "    float d = abs((gl_ModelViewMatrix * gl_Vertex).z);\n"
    "    float size = min(max(inversesqrt(d * (d * attenuation)), sizeRange.x), sizeRange.y);\n"
    "    float width = max(roundEven(size * 256.0), 256.0);\n"
    "    float half_ = ceil(width * 0.5);\n"
    "    bool shrink = width >= 512.0;\n"
    "    spriteScale = shrink ? half_ / width : 1.0;\n"
    "    gl_PointSize = shrink ? half_ / 256.0 : size;\n"
    "    gl_FrontColor = gl_Color;\n"
    "}\n";
// The texture modulated by the colour, as fixed function does, over the middle of the square.
constexpr const char* kFragmentSource =
    "#version 130\n"
    "uniform sampler2D sprite;\n"
    "varying float spriteScale;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(sprite, (gl_PointCoord - 0.5) * spriteScale + 0.5) * gl_Color;\n"
    "}\n";

struct SpriteProgram {
    GLuint program = 0;
    GLint attenuation = -1, sizeRange = -1;
    bool failed = false;  // reported once; the sprites are drawn whole from then on
};

// The program, built on first use (and again for a new context); nullptr when it cannot be built.
const SpriteProgram* HalfSizeProgram()
{
    static SpriteProgram sprites;
    static const char* const kLabel = "half-size sprites";
    if (IsProgramLabelled(sprites.program, kLabel)) return &sprites;
    if (sprites.failed) return nullptr;
    sprites.program = CreateSourceProgram(kVertexSource, kFragmentSource);
    LabelProgram(sprites.program, kLabel);
    if (!sprites.program) {
        std::fprintf(stderr, "the half-size sprite program does not build; the sprites are drawn whole\n");
        sprites.failed = true;
        return nullptr;
    }
    sprites.attenuation = glGetUniformLocation(sprites.program, "attenuation");
    sprites.sizeRange = glGetUniformLocation(sprites.program, "sizeRange");
    glProgramUniform1i(sprites.program, glGetUniformLocation(sprites.program, "sprite"), 0);
    return &sprites;
}

}  // namespace

bool BeginHalfSizeSprites(double attenuation)
{
    const SpriteProgram* sprites = HalfSizeProgram();
    if (!sprites) return false;
    // The range fixed function clamps the size to: the requested minimum and maximum within what
    // the implementation draws for sprites.
    GLfloat smooth[2] = {0, 0}, aliased[2] = {0, 0}, lowest = 0, highest = 0;
    glGetFloatv(GL_SMOOTH_POINT_SIZE_RANGE, smooth);
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, aliased);
    glGetFloatv(GL_POINT_SIZE_MIN, &lowest);
    glGetFloatv(GL_POINT_SIZE_MAX, &highest);
    glUseProgram(sprites->program);
    glUniform1f(sprites->attenuation, static_cast<float>(attenuation));
    glUniform2f(sprites->sizeRange, std::max(smooth[0], lowest), std::min(aliased[1], highest));
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    return true;
}

void EndHalfSizeSprites()
{
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glUseProgram(0);
}

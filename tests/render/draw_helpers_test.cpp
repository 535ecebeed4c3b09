// Headless GL tests of the drawing helpers: read the drawn pixels back.
#include "render/draw_helpers.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>

#include "core/show_context.h"

#include "support/gl_fixture.h"

namespace {

using testgl::Rgba;

class DrawHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testgl::EnsureWindowContext());
        testgl::ResetGlState(200, 200);
    }
};

// Counts the lit pixels of a 200 x 200 read-back and gives their bounding box.
struct Extent {
    int lit = 0, minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};
Extent LitExtent()
{
    Extent e;
    auto px = testgl::ReadPixels(200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (px[(y * 200 + x) * 4] > 128) {
                ++e.lit;
                e.minX = std::min(e.minX, x), e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y), e.maxY = std::max(e.maxY, y);
            }
    return e;
}

TEST_F(DrawHelpersTest, BillboardIgnoresModelviewRotationAndScale)
{
    // Orthographic eye space: 1 unit = 20 pixels, origin at the centre.
    glMatrixMode(GL_PROJECTION);
    glOrtho(-5, 5, -5, 5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1.0f, 0.5f, 0.0f);
    glRotatef(37.0f, 0.3f, 1.0f, 0.2f);
    glScalef(3.0f, 0.2f, 2.0f);
    glColor3f(1, 1, 1);
    DrawBillboard(0.0, 2.0, 1.0);
    // Quad of 4 x 2 units centred on (1, 0.5): pixels x 80..159, y 90..129.
    Extent e = LitExtent();
    EXPECT_EQ(e.minX, 80);
    EXPECT_EQ(e.maxX, 159);
    EXPECT_EQ(e.minY, 90);
    EXPECT_EQ(e.maxY, 129);
    EXPECT_EQ(e.lit, 80 * 40);
}

// Draws a 2 x 2 quad filling the view with a texture whose colour encodes the texture coordinate
// (red = s * 255, green = t * 255 over a 256-texel ramp), and returns what the corners sampled.
struct Corners {
    Rgba lowerLeft, upperRight;
};
template <class Draw>
Corners SampleCorners(Draw draw)
{
    GLuint tex = testgl::MakeTexture(256, 256, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255};
    });
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    draw();
    Corners c{testgl::ReadPixel(0, 0), testgl::ReadPixel(199, 199)};
    glDeleteTextures(1, &tex);
    return c;
}

TEST_F(DrawHelpersTest, ScreenQuadSamplesTheCapturedRegion)
{
    struct Case {
        int sizeCode, screenMode;
        float s, t;
    };
    const Case cases[] = {{800, 2, 0.78125f, 0.5859375f}, {640, 2, 0.78125f, 0.5859375f},
                          {800, 1, 0.625f, 0.46875f},     {512, 2, 1.0f, 1.0f},
                          {512, 1, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.sizeCode << " mode " << c.screenMode);
        TextureRange r = ScreenQuadRange(c.sizeCode, c.screenMode);
        EXPECT_EQ(r.s, c.s);
        EXPECT_EQ(r.t, c.t);
        testgl::ResetGlState(200, 200);
        Corners k = SampleCorners([&] { DrawScreenQuadInMode(c.sizeCode, c.screenMode, 0.0, 1.0, 1.0); });
        EXPECT_LE(k.lowerLeft[0], 1);
        EXPECT_LE(k.lowerLeft[1], 1);
        EXPECT_NEAR(k.upperRight[0], c.s * 256, 2.0);
        EXPECT_NEAR(k.upperRight[1], c.t * 256, 2.0);
    }
}

TEST_F(DrawHelpersTest, BillboardAngleTurnsThePictureAboutTheViewAxis)
{
    // The rotation is applied inside the scaling, so a quarter turn keeps the outline and turns
    // the picture: texture (0, 0) lands in the lower right corner, (1, 1) in the upper left.
    Corners k = SampleCorners([] {
        glRotatef(50.0f, 1.0f, 0.0f, 0.0f);
        DrawBillboard(90.0, 1.0, 1.0);
    });
    Rgba lowerRight = testgl::ReadPixel(199, 0);
    Rgba upperLeft = testgl::ReadPixel(0, 199);
    EXPECT_LE(lowerRight[0], 1);
    EXPECT_LE(lowerRight[1], 1);
    EXPECT_GE(upperLeft[0], 254);
    EXPECT_GE(upperLeft[1], 254);
    EXPECT_LE(k.lowerLeft[0], 1);  // (0, 1)
    EXPECT_GE(k.lowerLeft[1], 254);
}

TEST_F(DrawHelpersTest, SpriteQuadShowsOneQuarter)
{
    const float lower[4][2] = {{0, 0}, {128, 0}, {0, 128}, {128, 128}};
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        testgl::ResetGlState(200, 200);
        Corners k = SampleCorners([&] { DrawSpriteQuad(type, 1.0, 1.0); });
        EXPECT_NEAR(k.lowerLeft[0], lower[type][0], 1.0);
        EXPECT_NEAR(k.lowerLeft[1], lower[type][1], 1.0);
        EXPECT_NEAR(k.upperRight[0], lower[type][0] + 127, 2.0);
        EXPECT_NEAR(k.upperRight[1], lower[type][1] + 127, 2.0);
    }
}

TEST_F(DrawHelpersTest, SpriteQuadOfUnknownTypeEmitsNothing)
{
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    DrawSpriteQuad(4, 1.0, 1.0);
    DrawSpriteQuad(-1, 1.0, 1.0);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 99;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    EXPECT_EQ(primitives, 0u);
    EXPECT_EQ(LitExtent().lit, 0);
    glDeleteQueries(1, &query);
}

TEST_F(DrawHelpersTest, TiledKindsRepeatThePicture)
{
    // A texture that is white on its left half: tiled n times across, n white bands appear.
    GLuint tex = testgl::MakeTexture(16, 16, [](int x, int) {
        return x < 8 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
    });
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        glClear(GL_COLOR_BUFFER_BIT);
        glPushMatrix();
        if (n == 1) DrawBillboard(0.0, 1.0, 1.0);
        if (n == 2) DrawBillboardTiled2(0.0, 1.0, 1.0);
        if (n == 3) DrawBillboardTiled3(0.0, 1.0, 1.0);
        glPopMatrix();
        auto px = testgl::ReadPixels(200, 200);
        int bands = 0;
        bool inside = false;
        for (int x = 0; x < 200; ++x) {
            bool lit = px[(100 * 200 + x) * 4] > 128;
            if (lit && !inside) ++bands;
            inside = lit;
        }
        EXPECT_EQ(bands, n);
    }
    glDeleteTextures(1, &tex);
}

TEST_F(DrawHelpersTest, ScreenQuadFollowsTheShowsScreenMode)
{
    const int saved = screenQuadMode;
    screenQuadMode = 1;
    Corners k = SampleCorners([] { DrawScreenQuad(800, 0.0, 1.0, 1.0); });
    EXPECT_NEAR(k.upperRight[0], 0.625 * 256, 2.0);
    EXPECT_NEAR(k.upperRight[1], 0.46875 * 256, 2.0);
    screenQuadMode = saved;
}

TEST_F(DrawHelpersTest, SkyBoxFaceShowsThePictureOfItsSlot)
{
    // Six solid colours in slots 200..205; look from the centre at each face in turn.
    const Rgba colours[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                             {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    for (int i = 0; i < 6; ++i)
        showContext.textureSlots.names[200 + i] = testgl::MakeTexture(4, 4, [&](int, int) { return colours[i]; });
    const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60.0, 1.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const float* d = directions[i];
        const bool vertical = d[1] != 0.0f;
        gluLookAt(0, 0, 0, d[0], d[1], d[2], 0, vertical ? 0 : 1, vertical ? 1 : 0);
        DrawSkyBox(showContext, 200, 10.0);
        EXPECT_EQ(testgl::ReadPixel(100, 100), colours[i]);
    }
    for (int i = 0; i < 6; ++i) {
        glDeleteTextures(1, &showContext.textureSlots.names[200 + i]);
        showContext.textureSlots.names[200 + i] = 0;
    }
}

TEST_F(DrawHelpersTest, BeamQuadTurnsTowardsTheEyeAndJoinsACallersBatch)
{
    glMatrixMode(GL_PROJECTION);
    glOrtho(-5, 5, -5, 5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    BeamQuad beam;
    beam.eye = Vec3(0, 0, 5);
    beam.start = Vec3(-1, 0, 0);
    beam.end = Vec3(1, 0, 0);
    beam.halfWidth = 0.5;
    DrawBeamQuad(beam);
    // 2 x 1 units: pixels x 80..119, y 90..109.
    Extent e = LitExtent();
    EXPECT_EQ(e.minX, 80);
    EXPECT_EQ(e.maxX, 119);
    EXPECT_EQ(e.minY, 90);
    EXPECT_EQ(e.maxY, 109);
    // Seen from above the beam's axis, the quad lies in the xz plane: edge on, nothing lit.
    glClear(GL_COLOR_BUFFER_BIT);
    beam.eye = Vec3(0, 5, 0);
    DrawBeamQuad(beam);
    EXPECT_LT(LitExtent().lit, 200 / 2);
    // Two beams inside one glBegin(GL_QUADS) of the caller: each adds exactly four vertices, so
    // both come out whole.
    glClear(GL_COLOR_BUFFER_BIT);
    beam.eye = Vec3(0, 0, 5);
    beam.ownBegin = false;
    glBegin(GL_QUADS);
    DrawBeamQuad(beam);
    beam.eye = Vec3(0, 3, 5);
    beam.start = Vec3(-1, 3, 0);
    beam.end = Vec3(1, 3, 0);
    DrawBeamQuad(beam);
    glEnd();
    e = LitExtent();
    EXPECT_EQ(e.lit, 2 * 40 * 20);
    EXPECT_EQ(e.maxY, 169);
}

// Ten keys on the x axis from -4.5 to 4.5.
SplinePath StraightPath()
{
    SplinePath path;
    for (int k = 0; k < 10; ++k) path.AddKey(Vec3(-4.5f + k, 0.0f, 0.0f));
    return path;
}

TEST_F(DrawHelpersTest, RibbonsFollowThePathFacingTheEye)
{
    glMatrixMode(GL_PROJECTION);
    glOrtho(-5, 5, -5, 5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    SplinePath path = StraightPath();
    RibbonWholeArgs whole;
    whole.eye = Vec3(0, 0, 5);
    whole.path = &path;
    whole.segments = 20;
    whole.halfWidth = 0.5;
    DrawRibbonWhole(whole);
    EXPECT_EQ(path.trackMode, 1);
    // Keys 1 .. 7.65 (u = 1 + i * 7 / 20): x from -3.5 to about 3.15, one unit high.
    Extent e = LitExtent();
    EXPECT_NEAR(e.minY, 90, 1);
    EXPECT_NEAR(e.maxY, 109, 1);
    EXPECT_NEAR(e.maxX, 100 + 3.15 * 20, 2);
    EXPECT_EQ(testgl::ReadPixel(100 + 2 * 20, 100)[0], 255);
    EXPECT_EQ(testgl::ReadPixel(100 + 2 * 20, 115)[0], 0);

    // A part of the path: with tEnd - tStart = n, u runs over key count units from tStart.
    glClear(GL_COLOR_BUFFER_BIT);
    RibbonArgs part;
    part.eye = Vec3(0, 0, 5);
    part.path = &path;
    part.segments = 10;
    part.tStart = 2.0;
    part.tEnd = 5.0;  // u = 2 + i * 0.3 * 1.0: keys 2 .. 4.7
    part.halfWidth = 1.0;
    DrawRibbon(part);
    e = LitExtent();
    EXPECT_NEAR(e.maxX, 100 + (-4.5 + 4.7) * 20, 2);
    EXPECT_NEAR(e.maxY - e.minY + 1, 40, 1);
}

TEST_F(DrawHelpersTest, RibbonOverAnEmptyPathDrawsAndBindsNothing)
{
    SplinePath empty;
    const GLuint tex = testgl::MakeTexture(2, 2, [](int, int) { return Rgba{255, 255, 255, 255}; });
    glBindTexture(GL_TEXTURE_2D, 0);
    RibbonArgs r;
    r.path = &empty;
    r.segments = 10;
    r.tEnd = 10;
    r.halfWidth = 1;
    r.texture = tex;
    DrawRibbon(r);
    RibbonWholeArgs w;
    w.path = &empty;
    w.segments = 10;
    w.halfWidth = 1;
    w.texture = tex;
    DrawRibbonWhole(w);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(LitExtent().lit, 0);
    glDeleteTextures(1, &tex);
}

TEST_F(DrawHelpersTest, PointSpritesSetAndClearTheirState)
{
    EnablePointSprites(0.25);
    GLfloat attenuation[3] = {};
    glGetFloatv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    EXPECT_FLOAT_EQ(attenuation[0], 0.0f);
    EXPECT_FLOAT_EQ(attenuation[1], 0.0f);
    EXPECT_FLOAT_EQ(attenuation[2], 0.25f);
    GLint replace = 0;
    glGetTexEnviv(GL_POINT_SPRITE, GL_COORD_REPLACE, &replace);
    EXPECT_EQ(replace, GL_TRUE);
    EXPECT_TRUE(glIsEnabled(GL_POINT_SPRITE));
    DisablePointSprites();
    EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE));
}

}  // namespace

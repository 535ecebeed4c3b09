// The closing scene in the real show window and render target, with the generated data: warm-up
// frames leave the window as it was, the first active frame's fourfold step and the scaled frame
// time, the tentacle layer only from T > 2, the mended axis carry-over (the two tentacles turn, each
// its own way), the cuts that paste the picture on the walls and none after the second, the late
// flag from T = 53. Also a credit word's letters that have not grown take no room, greeting letters
// left out are only ones wholly out of view, the wall strips' pieces left out as hidden by their
// panel are ones no viewer could see, their flat stretches joined into one quad cover the same
// pixels but for a few on their edges, and a dim streak ribbon drawn as the band that can add light
// gives the whole ribbon's picture.
#include "parts/tentacle_part.h"
#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "mesh/model_renderer.h"
#include "parts/tentacle_layer.h"
#include "parts/tentacle_texts.h"
#include "platform/window.h"
#include "render/outline_text.h"
#include "render/passes.h"
#include "render/random.h"
#include "render/spline_path.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"
#include "support/gl_fixture.h"
#include "support/show_window.h"

#include <GL/glu.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

constexpr int kNoProgram = 990;  // an empty program slot: the object matrix is built, set nowhere

bool OpenShow()
{
    static const bool open = [] {
        std::filesystem::current_path(QUILLABY_BINARY_DIR);  // the generated data folder
        if (!std::filesystem::exists("meshes/tentacle.3ds")) return false;
        if (!OpenShowWindow("tentacle test")) return false;
        showContext.screenMode = 2;
        CreateOutlineFont(showContext);
        CreateRenderTarget(renderTarget);
        LoadFilmTexture(showContext);
        return true;
    }();
    return open;
}

std::vector<std::uint8_t> WindowPicture()
{
    ReturnToWindow(showContext, renderTarget);
    std::vector<std::uint8_t> rgba(800 * 600 * 4);
    ReadShowFrame(rgba.data());
    return rgba;
}

std::vector<std::uint8_t> Texture(int slot)
{
    int w = 0, h = 0;
    return testgl::ReadTexture(SlotTexture(showContext, slot), &w, &h);
}

bool AllZero(const std::vector<std::uint8_t>& rgba)
{
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] | rgba[i + 1] | rgba[i + 2]) return false;
    return true;
}

std::array<GLfloat, 16> ObjectMatrix(int copy, double T)
{
    TurnTentacle(showContext.modelTransform, copy, T);
    SetModelObjectMatrix(showContext, kTentacleModelSlot, 0, 0.0, kNoProgram);
    std::array<GLfloat, 16> m;
    glGetFloatv(GL_TEXTURE_MATRIX, m.data());
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    return m;
}

TEST(TentaclePartShow, FromWarmUpThroughBothCutsToTheLateFlag)
{
    ASSERT_TRUE(OpenShow()) << "needs a GL window and the generated data";
    ClearHandOverFlags();
    TentaclePart& part = *CreateTentaclePart();
    part.Load(showContext);
    frameInput.aux = -1.0;

    // Warm-up: frames pass, the window keeps what it had, the frame time is not touched.
    ReturnToWindow(showContext, renderTarget);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<std::uint8_t> before = WindowPicture();
    handOverFlags.tentaclePrepare = 1;
    for (int i = 0; i < 6; ++i) {
        partsDrawnBits = 0;
        double frameTime = 0.5;
        part.Draw(frameTime, renderTarget, showContext, frameInput);
        EXPECT_EQ(frameTime, 0.5);
        EXPECT_EQ(partsDrawnBits & kTentacleBit, 0);
    }
    EXPECT_DOUBLE_EQ(part.prewarmTime, 3.0);
    EXPECT_EQ(WindowPicture(), before);
    EXPECT_EQ(frameInput.aux, -1.0);
    EXPECT_EQ(part.LocalTime(), 0.0);

    // The glass box hands over and leaves axis replacement on; the first active frame steps four
    // times its scaled delta and the caller's frame time holds the scaled value.
    handOverFlags.tentaclePrepare = 0;
    handOverFlags.tentacleActive = 1;
    showContext.modelTransform.applyAxes = true;
    showContext.modelTransform.axisX = Vec3(1, 0, 0);
    showContext.modelTransform.axisY = Vec3(0, 0, 1);
    showContext.modelTransform.axisZ = Vec3(0, -1, 0);
    double frameTime = 0.04;
    part.Draw(frameTime, renderTarget, showContext, frameInput);
    EXPECT_DOUBLE_EQ(frameTime, 0.04 * 0.95);
    EXPECT_DOUBLE_EQ(part.LocalTime(), 4 * 0.04 * 0.95);
    EXPECT_DOUBLE_EQ(frameInput.aux, part.LocalTime());
    EXPECT_NE(partsDrawnBits & kTentacleBit, 0);
    EXPECT_FALSE(showContext.modelTransform.applyAxes);
    EXPECT_NE(WindowPicture(), before);

    // The two tentacles' object matrices differ and change with time.
    const auto first = ObjectMatrix(0, 3.0), second = ObjectMatrix(1, 3.0), later = ObjectMatrix(0, 4.0);
    EXPECT_NE(first, second);
    EXPECT_NE(first, later);

    // The tentacle layer stays blank while T <= 2, then holds the tentacles.
    while (part.LocalTime() + 0.5 * 0.95 <= 2.0) {
        frameTime = 0.5;
        part.Draw(frameTime, renderTarget, showContext, frameInput);
    }
    EXPECT_TRUE(AllZero(Texture(kTentacleLayerSlot))) << "T " << part.LocalTime();
    frameTime = 0.5;
    part.Draw(frameTime, renderTarget, showContext, frameInput);
    ASSERT_GT(part.LocalTime(), 2.0);
    EXPECT_FALSE(AllZero(Texture(kTentacleLayerSlot)));

    // The cuts: each pastes the frame on the walls; after the second the walls keep their picture.
    EXPECT_TRUE(AllZero(Texture(part.wallPictureSlot)));
    std::vector<double> cuts;
    int shot = part.shots.shot;
    while (part.shots.shot < 2) {
        frameTime = 0.5;
        part.Draw(frameTime, renderTarget, showContext, frameInput);
        if (part.shots.shot != shot) {
            cuts.push_back(part.LocalTime());
            shot = part.shots.shot;
            EXPECT_FALSE(AllZero(Texture(part.wallPictureSlot)));
        }
    }
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_NEAR(cuts[0], 7.0 + 3 * 0.038, 0.5);
    const std::vector<std::uint8_t> walls = Texture(part.wallPictureSlot);
    for (int i = 0; i < 3; ++i) {
        frameTime = 0.5;
        part.Draw(frameTime, renderTarget, showContext, frameInput);
    }
    EXPECT_EQ(part.shots.shot, 2);
    EXPECT_EQ(Texture(part.wallPictureSlot), walls);

    // Late from T = 53 on.
    part.clock.clockSum = 52.9;
    frameTime = 0.04;
    part.Draw(frameTime, renderTarget, showContext, frameInput);
    EXPECT_FALSE(handOverFlags.tentacleLate);
    part.clock.clockSum = 53.0;
    frameTime = 0.04;
    part.Draw(frameTime, renderTarget, showContext, frameInput);
    EXPECT_TRUE(handOverFlags.tentacleLate);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ClearHandOverFlags();
}

// A box is beyond the view volume only when all of it lies past one of its six sides: ahead or
// across a side it counts as seen, and so does a box the viewer stands in.
TEST(TentacleGreetings, BoxesBeyondOneSideOfTheViewAreOutside)
{
    ASSERT_TRUE(OpenShow()) << "needs a GL window and the generated data";
    MakeWindowContextCurrent();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 4.0 / 3.0, 0.5, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();  // the viewer at the origin, looking down -z
    struct Case {
        double lo[3], hi[3];
        bool outside;
    };
    const Case cases[] = {
        {{-1, -1, -11}, {1, 1, -9}, false},      // ahead
        {{-30, -1, -11}, {-20, 1, -9}, true},    // left (at z -10 the view is 7.7 wide each way)
        {{20, -1, -11}, {30, 1, -9}, true},      // right
        {{-1, 8, -11}, {1, 9, -9}, true},        // above (5.8 high each way)
        {{-1, -9, -11}, {1, -8, -9}, true},      // below
        {{-30, -1, -11}, {-7, 1, -9}, false},    // across the left side
        {{-1, -1, 2}, {1, 1, 5}, true},          // behind the viewer
        {{-1, -1, -0.4}, {1, 1, -0.1}, true},    // between the viewer and the near plane
        {{-1, -1, -130}, {1, 1, -110}, true},    // past the far plane
        {{-1, -1, -1}, {1, 1, 1}, false},        // around the viewer
        {{-30, -1, -11}, {30, 1, -9}, false},    // wider than the view, across it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.lo[0] << " " << c.lo[1] << " " << c.lo[2] << " .. " << c.hi[0]
                                        << " " << c.hi[1] << " " << c.hi[2]);
        EXPECT_EQ(BoxOutsideView(c.lo, c.hi), c.outside);
    }
    // The same box moved and turned by the modelview counts where it ends up.
    const double lo[3] = {-1, -1, -11}, hi[3] = {1, 1, -9};
    glRotated(90, 0, 1, 0);  // now at +x, 10 to the right
    EXPECT_TRUE(BoxOutsideView(lo, hi));
    glTranslated(0, 0, 10);  // back in front
    EXPECT_FALSE(BoxOutsideView(lo, hi));
}

// A greeting line running past the viewer, through it and off the screen's edges: leaving out the
// letters wholly outside the view gives the very same pixels as drawing them all.
TEST(TentacleGreetings, LettersLeftOutAreOnlyThoseOutOfView)
{
    ASSERT_TRUE(OpenShow()) << "needs a GL window and the generated data";
    MakeWindowContextCurrent();
    BindShowFrame();
    SplinePath path;
    for (int i = 0; i < 6; ++i) path.AddKey(Vec3(static_cast<float>(8 * i - 20), 0.3f * static_cast<float>(i), -3.0f + static_cast<float>(i % 2)));
    path.ResampleByArcLength(120, 2);
    struct View {
        Vec3 eye, centre;
    };
    const View views[] = {
        // The line runs along x from -80 to 80 (4 x its path), at z -12 to -8.
        {Vec3(0, 8, 40), Vec3(0, 2, -10)},      // the middle of the line, its ends off the sides
        {Vec3(-60, 4, 0), Vec3(-80, 2, -10)},   // near one end, the rest off to the side and behind
        {Vec3(8, 3, -10), Vec3(60, 2, -12)},    // on the line, looking along it
    };
    for (const View& v : views) {
        SCOPED_TRACE(testing::Message() << "eye " << v.eye.x << " " << v.eye.y << " " << v.eye.z);
        auto draw = [&](bool leaveOut) {
            glViewport(0, 0, 800, 600);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(60.0, 4.0 / 3.0, 0.05, 130.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            gluLookAt(v.eye.x, v.eye.y, v.eye.z, v.centre.x, v.centre.y, v.centre.z, 0, 1, 0);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            showContext.lightDirection = Vec3(0, -1, 0);
            showContext.lightAmbient[0] = showContext.lightAmbient[1] = showContext.lightAmbient[2] = 1.0;
            showContext.ApplyLight();
            SeedRandom(100000);
            glPushMatrix();
            glScalef(4, 4, 4);
            TextOnPath(0, showContext, 0.0, 2.5, path, kGreetingLines[1], leaveOut);
            glPopMatrix();
            glFinish();
            return testgl::ReadPixels(800, 600);
        };
        const std::vector<std::uint8_t> all = draw(false);
        const std::vector<std::uint8_t> some = draw(true);
        std::size_t lit = 0, differing = 0;
        for (std::size_t k = 0; k < all.size(); ++k) {
            lit += all[k] != 0;
            differing += all[k] != some[k];
        }
        EXPECT_GT(lit, 1000u);  // letters are in view
        EXPECT_EQ(differing, 0u);
    }
    ResetDrawState();
}

TEST(TentacleCredits, LettersNotYetGrownTakeNoRoom)
{
    ASSERT_TRUE(OpenShow()) << "needs a GL window and the generated data";
    MakeWindowContextCurrent();
    const char* word = kCreditWords[0][2];  // "Development", the bottom row of set 0
    auto advanceAt = [&](double T) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        SeedRandom(7);
        DrawCreditWord(showContext, 0, -1, T, word);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glPopMatrix();
        return m[12];
    };
    EXPECT_EQ(advanceAt(31.0), 0.0f);  // before any letter grows: nothing drawn, no room taken
    EXPECT_EQ(advanceAt(52.0), 0.0f);  // all gone again
    // Fully grown (size 1 +- 0.05 each): the word takes its advance, less 0.03 per letter.
    const double full = TextAdvance(showContext.glyphMetrics, word) - 0.03 * std::strlen(word);
    EXPECT_NEAR(advanceAt(38.0), full, 0.06 * full);
}

// A panel with its strips (flat, or curling from random points) seen from around it, in the
// panel's own frame: the viewer's position and the strips' peel.
struct StripView {
    Vec3 eye;
    double peel;
    bool leavesOut;  // from there, the flat piece in the middle is left out as hidden
};
const StripView kStripViews[] = {
    {Vec3(5, -6, 0), 2.0, true},        // below, straight on: flat strips all hidden
    {Vec3(-4, -3, 3), 2.0, true},       // below, off to a corner: edges show past the panel
    {Vec3(12, -0.5f, -2), 2.0, true},   // below, grazing
    {Vec3(5, -4, 1), 0.4, true},        // below, strips partly curled over the edge
    {Vec3(3, -2, -1), 0.15, true},      // below, curls standing high over the panel
    {Vec3(5, -30, 0), 2.0, false},      // below but far: depth too coarse to rely on
    {Vec3(5, 6, 0), 0.4, false},        // above: the strips are in front
    {Vec3(-3, 4, 6), 0.4, false},       // above, askew: the strips' edges run slanted
    {Vec3(14, 2, -7), 0.15, false},     // above, low and askew, curls standing high
    {Vec3(24, 38, -8), 2.0, false},     // above, far and askew: strips and panel meet in depth
    {Vec3(47, -33, -11), 0.4, false},   // below, far and askew
    {Vec3(44, -4, -3), 2.0, true},      // below, far but grazing: the slant keeps them apart in depth
    {Vec3(40, 5, 2), 2.0, false},       // above, far but low: the same, strips joined
};

// Draws the translucent panel and then its strips, as the scene does, seen from view.eye, and
// reads the frame back. withEye: the strips are told the viewer's position (and may leave out
// what the panel hides, and join flat rows when joinFlatRows). leftOut: whether the flat piece in
// the middle of the panel counts as hidden.
std::vector<std::uint8_t> DrawPanelAndStrips(const StripView& view, GLuint texture, bool withEye, bool joinFlatRows,
                                             bool* leftOut = nullptr)
{
    const float s = 1.6275f;  // the panels' scale in the scene
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, 1.0, 0.01, 130.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(s * view.eye.x, s * view.eye.y, s * view.eye.z, s * 5.0, 0.0, 0.0, 0, 0, 1);
    glScalef(s, s, s);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(0.7, 0.7, 0.7, 0.8);
    DrawWallPanel(true);
    glDisable(GL_BLEND);
    const Vec3 eye = EyeInCurrentFrame();
    EXPECT_NEAR(eye.x, view.eye.x, 1e-3);
    EXPECT_NEAR(eye.y, view.eye.y, 1e-3);
    EXPECT_NEAR(eye.z, view.eye.z, 1e-3);
    if (leftOut) *leftOut = withEye && PanelHidesPoint(eye, 4.0, 0.0, -0.5) && PanelHidesPoint(eye, 6.0, 0.0, 0.5);
    SeedRandom(45400);
    PeelStrips(true, view.peel, 30.0, withEye ? &eye : nullptr, joinFlatRows);
    glFinish();
    return testgl::ReadPixels(800, 600);
}

GLuint CheckerTexture()
{
    return testgl::MakeTexture(64, 64, [](int x, int y) {
        const std::uint8_t v = ((x / 4 + y / 4) % 2) ? 230 : 40;
        return testgl::Rgba{v, static_cast<std::uint8_t>(255 - v), 128, 255};
    });
}

// Drawing the strips with the viewer's position, which leaves out pieces the panel hides, gives
// the very same pixels as drawing them all; and from below, near enough, pieces are in fact left
// out.
TEST(TentacleStrips, PiecesLeftOutAreOnlyThoseThePanelHides)
{
    ASSERT_TRUE(OpenShow()) << "needs a GL window and the generated data";
    MakeWindowContextCurrent();
    BindShowFrame();
    const GLuint checker = CheckerTexture();
    for (const StripView& view : kStripViews) {
        SCOPED_TRACE(testing::Message() << "eye " << view.eye.x << " " << view.eye.y << " " << view.eye.z << " peel "
                                        << view.peel);
        bool leftOut = false;
        const std::vector<std::uint8_t> all = DrawPanelAndStrips(view, checker, false, false);
        const std::vector<std::uint8_t> some = DrawPanelAndStrips(view, checker, true, false, &leftOut);
        EXPECT_EQ(leftOut, view.leavesOut);
        std::size_t differing = 0;
        for (std::size_t k = 0; k < all.size(); ++k) differing += all[k] != some[k];
        EXPECT_EQ(differing, 0u);
    }
    glDeleteTextures(1, &checker);
    ResetDrawState();
}

// With a stretch of flat rows near the viewer drawn as one quad, the strips cover the same
// rectangles with the same texture: only pixels whose centres lie within the rasteriser's subpixel
// step of a strip's long edge may flip (the single quads' vertices along the edge snap one by one),
// a few scattered ones per picture. A joined quad that ends on the wrong row, reaches past the
// curl, or lies where strip and panel are too far off to tell apart in depth changes runs and
// areas of pixels.
TEST(TentacleStrips, JoinedFlatRowsCoverTheSingleQuadsPixelsButForEdgeRounding)
{
    ASSERT_TRUE(OpenShow()) << "needs a GL window and the generated data";
    MakeWindowContextCurrent();
    BindShowFrame();
    const GLuint checker = CheckerTexture();
    for (const StripView& view : kStripViews) {
        SCOPED_TRACE(testing::Message() << "eye " << view.eye.x << " " << view.eye.y << " " << view.eye.z << " peel "
                                        << view.peel);
        const std::vector<std::uint8_t> single = DrawPanelAndStrips(view, checker, true, false);
        const std::vector<std::uint8_t> joined = DrawPanelAndStrips(view, checker, true, true);
        std::vector<bool> off(800 * 600);  // more than 4 levels apart in a colour
        int offCount = 0;
        for (std::size_t k = 0; k < off.size(); ++k) {
            for (std::size_t c = 0; c < 3; ++c) off[k] = off[k] || std::abs(single[4 * k + c] - joined[4 * k + c]) > 4;
            offCount += off[k];
        }
        int touching = 0;  // pairs of such pixels side by side or corner to corner
        for (int y = 0; y + 1 < 600; ++y)
            for (int x = 1; x + 1 < 800; ++x)
                if (off[800 * y + x])
                    touching += off[800 * y + x + 1] + off[800 * (y + 1) + x - 1] + off[800 * (y + 1) + x] +
                                off[800 * (y + 1) + x + 1];
        EXPECT_LE(offCount, 40);
        EXPECT_EQ(touching, 0);
    }
    glDeleteTextures(1, &checker);
    ResetDrawState();
}

// The tentacle layer's light streaks in one draw, their corners placed in view space on the CPU,
// against one billboard each: the same thin quads with the same texture, so only pixels whose
// centres lie within the rasteriser's subpixel step of a streak's edge may flip, a few scattered
// ones per picture. A corner or texture coordinate out of place changes runs of pixels.
TEST(TentacleStreaks, OneDrawCoversTheBillboardsPixelsButForEdgeRounding)
{
    ASSERT_TRUE(OpenShow()) << "needs a GL window and the generated data";
    MakeWindowContextCurrent();
    TentaclePart& part = *CreateTentaclePart();
    part.Load(showContext);
    BindShowFrame();
    const GLuint streak = SlotTexture(showContext, kStreakSlot);
    for (double T : {5.0, 20.0, 37.5}) {
        SCOPED_TRACE(testing::Message() << "T " << T);
        std::vector<std::uint8_t> pictures[2];
        for (int oneDraw = 0; oneDraw < 2; ++oneDraw) {
            glViewport(0, 0, 512, 512);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(60.0, 1.0, 0.01, 130.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);  // as the layer looks at them
            glClearColor(0.02f, 0.02f, 0.02f, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDisable(GL_LIGHTING);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glBindTexture(GL_TEXTURE_2D, streak);
            glColor3f(1, 1, 1);
            SeedRandom(3000);
            DrawLightStreaks(T, oneDraw == 1);
            glFinish();
            pictures[oneDraw] = testgl::ReadPixels(512, 512);
        }
        std::vector<bool> off(512 * 512);  // more than 4 levels apart in a colour
        int offCount = 0, lit = 0;
        for (std::size_t k = 0; k < off.size(); ++k) {
            for (std::size_t c = 0; c < 3; ++c)
                off[k] = off[k] || std::abs(pictures[0][4 * k + c] - pictures[1][4 * k + c]) > 4;
            offCount += off[k];
            lit += pictures[0][4 * k] > 40;
        }
        int touching = 0;  // pairs of such pixels side by side or corner to corner
        for (int y = 0; y + 1 < 512; ++y)
            for (int x = 1; x + 1 < 512; ++x)
                if (off[512 * y + x])
                    touching += off[512 * y + x + 1] + off[512 * (y + 1) + x - 1] + off[512 * (y + 1) + x] +
                                off[512 * (y + 1) + x + 1];
        EXPECT_GT(lit, 500);  // the streaks do show
        EXPECT_LE(offCount, 40);
        EXPECT_EQ(touching, 0);
    }
    ResetDrawState();
}

// Streak ribbons of the show's streak picture, dim to bright, passing near and far, over the
// screen's edges and through the viewer, added over grey: the dim ones drawn as the bands that
// can add light, from the nearest texel, give the whole ribbons' picture but for a level here and
// there where rounding in the rasteriser's set-up of the smaller triangles or the nearest texel in
// place of four tips a value, for far fewer fragments; the bright ones are drawn whole.
TEST(TentacleRibbons, DimRibbonsDrawnAsTheirBandsGiveTheWholeRibbonsPicture)
{
    ASSERT_TRUE(OpenShow()) << "needs a GL window and the generated data";
    MakeWindowContextCurrent();
    TentaclePart& part = *CreateTentaclePart();
    part.Load(showContext);
    ASSERT_EQ(part.streakColumns.width, 256);
    BindShowFrame();
    const GLuint streak = SlotTexture(showContext, kStreakSlot);
    SplinePath spine;  // a wobbly ring of radius 40 about the origin, as the scene's
    for (int i = 0; i < 80; ++i) {
        const double a = 2.4 * i;
        Vec3 p(static_cast<float>(std::sin(a)), static_cast<float>(std::sin(1.7 * i)), static_cast<float>(std::cos(a)));
        Normalise(&p);
        spine.AddKey(p.Scale(40.0f));
    }
    const Vec3 eyes[] = {Vec3(25, -3, 8), Vec3(0.5f, 1, 0.2f), Vec3(39, 5, 3)};  // outside, middle, on the ring
    for (const Vec3& eye : eyes)
        for (double d : {0.1, 0.13, 0.4, 1.9}) {
            SCOPED_TRACE(testing::Message() << "eye " << eye.x << " " << eye.y << " " << eye.z << " d " << d);
            // 0: whole ribbons, 1: through DrawStreakRibbon, 2: whole ribbons from the nearest texel.
            GLuint samples[3] = {0, 0, 0};
            std::vector<std::uint8_t> pictures[3];
            for (int way = 0; way < 3; ++way) {
                glViewport(0, 0, 800, 600);
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                gluPerspective(75.0, 800.0 / 600.0, 0.01, 130.0);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, 0, 1, 0);
                glClearColor(0.1f, 0.1f, 0.1f, 0);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_CULL_FACE);
                glDisable(GL_LIGHTING);
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
                glEnable(GL_TEXTURE_2D);
                GLuint query = 0;
                glGenQueries(1, &query);
                glBeginQuery(GL_SAMPLES_PASSED, query);
                glBindTexture(GL_TEXTURE_2D, streak);
                const GLint filter = way == 2 ? GL_NEAREST : GL_LINEAR;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
                for (int i = 0; i < 40; ++i) {
                    const double u0 = 1.9 * i + 0.37;
                    glColor3d(0.08 * d, 0.06 * d, 0.04 * d);
                    const RibbonArgs ribbon{eye, &spine, 10, u0, u0 + 0.07, 2.0, streak};
                    if (way == 1)
                        DrawStreakRibbon(ribbon, part.streakColumns, 0.08 * d);
                    else
                        DrawRibbon(ribbon);
                }
                glEndQuery(GL_SAMPLES_PASSED);
                glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples[way]);
                glDeleteQueries(1, &query);
                glBindTexture(GL_TEXTURE_2D, streak);
                GLint left = 0;
                glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &left);
                if (way == 1) {
                    EXPECT_EQ(left, GL_LINEAR);  // the picture is left filtered as loaded
                }
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glFinish();
                pictures[way] = testgl::ReadPixels(800, 600);
            }
            // The dim ribbons' bands against the whole ribbons sampled the same way (nearest): the
            // same pixels but for set-up rounding; against the whole ribbons as drawn before: at
            // most a few levels apart anywhere.
            const std::vector<std::uint8_t>& sameSampling = d < 0.2 ? pictures[2] : pictures[0];
            std::size_t differing = 0, lit = 0;
            int worst = 0;
            for (std::size_t k = 0; k < pictures[0].size(); k += 4) {
                bool differs = false;
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(pictures[0][k + c] - pictures[1][k + c]));
                    differs = differs || sameSampling[k + c] != pictures[1][k + c];
                }
                differing += differs;
                lit += pictures[0][k] > 26;
            }
            EXPECT_GT(lit, 1000u);  // the ribbons do show
            EXPECT_LE(worst, 3);
            EXPECT_LT(differing, lit / 200 + 20);
            if (d < 0.2) {
                EXPECT_LT(samples[1], samples[0] * 0.6);
            } else {
                EXPECT_EQ(differing, 0u);
            }
        }
    ResetDrawState();
}

}  // namespace

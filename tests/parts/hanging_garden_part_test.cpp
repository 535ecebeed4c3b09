// The hanging garden part in the real show window and render target, with the generated data:
// what its load leaves (the sphere's scattered points, the emitter angles), the dormant frames
// before the crystal scene hands over, the first frame, a full frame of the cloud, the alpha of
// its depth-of-field pictures, and the hand-over to the blob scene.
#include "parts/hanging_garden_part.h"
#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/garden_scene.h"
#include "parts/garden_timing.h"
#include "platform/window.h"
#include "render/outline_text.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"
#include "support/show_window.h"

#include <GL/glu.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

double Length(const Vec3& v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }

class GardenShow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::current_path(QUILLABY_BINARY_DIR);  // the generated data folder
        ready = std::filesystem::exists("meshes/hang.3ds") && OpenShowWindow("garden test");
        if (!ready) return;
        showContext.screenMode = 2;
        CreateOutlineFont(showContext);
        CreateRenderTarget(renderTarget);
        LoadFilmTexture(showContext);
        ClearHandOverFlags();
        part = CreateHangingGardenPart();
        part->Load(showContext);
    }
    void SetUp() override { ASSERT_TRUE(ready) << "no GL window, or the data folder was not generated"; }
    void TearDown() override { ClearHandOverFlags(); }

    // One frame at the part's time t (as the previous frame left it) with the frame time f.
    static double DrawAt(double t, double f)
    {
        part->clockSum = part->localTime = t;
        partsDrawnBits = 0;
        part->Draw(f, renderTarget, showContext, frameInput);
        return f;
    }

    static inline bool ready = false;
    static inline HangingGardenPart* part = nullptr;
};

// Undoes a drawing test's set-up: the attributes, then the model-view and projection matrices it
// pushed, leaving the model-view matrix current.
void PopViewAndAttributes()
{
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(GardenShow, LoadScattersTheSphereAndSeedsTheEmitters)
{
    double angles[kGardenAngleCount];
    FillGardenAngles(angles);
    for (int i = 0; i < kGardenEmitterAngles; ++i) EXPECT_EQ(part->cloud.emitters[i], angles[i]);
    // 18000 points on the faces of the radius-1.8 geodesic sphere, normals of unit length facing
    // out (interpolated over a face, so a hair short of 1 between its corners).
    ASSERT_EQ(part->surfacePoints[0].size(), std::size_t(kSpherePoints));
    ASSERT_EQ(part->pointPairs.size(), std::size_t(2 * kSpherePoints));
    int off = 0, badNormals = 0;
    for (int i = 0; i < kSpherePoints; ++i) {
        const Vec3& p = part->surfacePoints[0][std::size_t(i)];
        const Vec3& n = part->surfacePoints[1][std::size_t(i)];
        const double r = Length(p);
        off += r < 1.795 || r > 1.8001;
        badNormals += std::abs(Length(n) - 1.0) > 0.003 || (p.x * n.x + p.y * n.y + p.z * n.z) / r < 0.99;
        EXPECT_EQ(part->pointPairs[std::size_t(2 * i)].x, p.x);
        EXPECT_EQ(part->pointPairs[std::size_t(2 * i + 1)].z, n.z);
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(badNormals, 0);
    // Evenly spread: each octant holds close to an eighth of the points.
    int octant[8] = {};
    for (const Vec3& p : part->surfacePoints[0]) ++octant[(p.x > 0) + 2 * (p.y > 0) + 4 * (p.z > 0)];
    for (int count : octant) EXPECT_NEAR(count, kSpherePoints / 8, 300);
}

TEST_F(GardenShow, DormantUntilTheCrystalHandsOverThenTheFirstFrame)
{
    ClearHandOverFlags();
    part->clockSum = part->localTime = 0.0;
    double f = 0.04;
    partsDrawnBits = 0;
    part->Draw(f, renderTarget, showContext, frameInput);
    EXPECT_EQ(f, 0.04) << "a dormant garden leaves the frame time alone";
    EXPECT_EQ(part->localTime, 0.0);
    EXPECT_EQ(partsDrawnBits & kHangingGardenBit, 0);

    handOverFlags.hangingActive = 1;
    frameInput.aux = -1.0;
    f = DrawAt(0.0, 0.04);
    EXPECT_NEAR(f, 0.04 * 0.968, 1e-12) << "the scaled frame time goes on to the parts after it";
    EXPECT_NEAR(part->localTime, 0.04 * 0.968, 1e-12);
    EXPECT_NE(partsDrawnBits & kHangingGardenBit, 0);
    EXPECT_EQ(frameInput.aux, part->localTime);
    // Close to the cloud, rolled by about a radian.
    const CameraRecord& camera = showContext.camera;
    EXPECT_NEAR(camera.eye.z, 2.0, 1e-6);
    EXPECT_NEAR(std::atan2(camera.up.x, camera.up.y), 1.0, 0.01);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The cloud draws its sprites at half size over the middle of the texture (u and v from 0.25 to
// 0.75), which leaves out only pixels the alpha test (above 0.24) throws away if every picture of
// the blur chain keeps its texels that can pass (alpha 62 of 255 or more) within texels 17 to 46:
// a bilinear sample outside the middle half reads none of them.
TEST_F(GardenShow, DepthOfFieldPicturesPassTheAlphaTestOnlyInTheirMiddleHalf)
{
    std::vector<std::uint8_t> rgba(64 * 64 * 4);
    for (int slot = 120; slot < 160; ++slot) {
        glBindTexture(GL_TEXTURE_2D, SlotTexture(showContext, slot));
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        ASSERT_EQ(w, 64) << "slot " << slot;
        ASSERT_EQ(h, 64) << "slot " << slot;
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int low = 64, high = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (rgba[4 * (y * 64 + x) + 3] >= 62) {
                    low = std::min({low, x, y});
                    high = std::max({high, x, y});
                }
        EXPECT_GE(low, 17) << "slot " << slot;
        EXPECT_LE(high, 46) << "slot " << slot;
        EXPECT_GE(high, low) << "slot " << slot << " never passes";
    }
}

// The petal glows and the ribbons' end glows are drawn as the middle share of their square. The
// pixels left out would read (bilinear) only texels up to the one just inside the cut, which must
// all stay silent in every channel: at the glows' colour c (at most) a texel of v adds c v of a
// step, and below half a step that rounds to nothing (petals 0.06 x 8, ribbons 0.08 x 6 = 0.48).
// Every louder texel must lie one texel or more inside the cut.
TEST_F(GardenShow, GlowPictureIsSilentOutsideTheDrawnMiddle)
{
    glBindTexture(GL_TEXTURE_2D, SlotTexture(showContext, 110));
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    ASSERT_EQ(w, h);
    ASSERT_GT(w, 0);
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    struct Case {
        const char* glow;
        double share;
        int silent;  // the loudest texel that adds nothing at the glow's colour
    };
    for (const Case& c : {Case{"petal", kPetalGlowShare, 8}, Case{"ribbon end", kRibbonGlowShare, 6}}) {
        // A sample at s < cut reads texels up to floor(cut w - 0.5) + 1.
        const double cut = 0.5 - 0.5 * c.share;
        const int lastRead = static_cast<int>(std::floor(cut * w - 0.5)) + 1;
        int low = w, high = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* texel = &rgba[4 * (std::size_t(y) * w + x)];
                if (std::max({texel[0], texel[1], texel[2]}) > c.silent) {
                    low = std::min({low, x, y});
                    high = std::max({high, x, y});
                }
            }
        EXPECT_GT(low, lastRead) << c.glow;
        EXPECT_LT(high, w - 1 - lastRead) << c.glow;
        EXPECT_GE(high, low) << c.glow << ": the glow picture is black";
    }
}

// The strands and stems put the layer's fog into their vertex colours instead of letting GL fog
// each fragment, so StrandFog must be the factor GL's fog applies: a small square at several
// depths, straight ahead and far off the axis (where the distance along the eye's axis and the
// distance to the eye differ by half), drawn once fogged by GL and once in the colour StrandFog
// gives it, reads the same within a step.
TEST_F(GardenShow, StrandFogIsTheFogGlApplies)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(95.0, 800.0 / 600.0, 0.01, 176.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFogi(GL_FOG_MODE, GL_EXP2);
    const GLfloat black[4] = {0, 0, 0, 1};
    glFogfv(GL_FOG_COLOR, black);
    glFogf(GL_FOG_DENSITY, kStrandFogDensity);
    const float colour[3] = {1.0f, 0.6f, 0.3f};
    struct Spot {
        double x, y, z;  // eye coordinates
    };
    for (const Spot& s : {Spot{0, 0, -0.5}, Spot{0, 0, -3}, Spot{0.2, -0.1, -6}, Spot{5.5, 2, -5}, Spot{-9, 0, -8},
                          Spot{0, 9, -10}}) {
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(s.x, s.y, s.z, model, projection, viewport, &wx, &wy, &wz);
        ASSERT_TRUE(wx > 4 && wx < 796 && wy > 4 && wy < 596) << s.x << " " << s.y << " " << s.z;
        auto square = [&] {
            const double h = 0.02 * -s.z;  // a few pixels across at any depth
            glBegin(GL_QUADS);
            glVertex3d(s.x - h, s.y - h, s.z);
            glVertex3d(s.x + h, s.y - h, s.z);
            glVertex3d(s.x + h, s.y + h, s.z);
            glVertex3d(s.x - h, s.y + h, s.z);
            glEnd();
        };
        std::uint8_t byGl[4] = {}, byVertex[4] = {};
        glEnable(GL_FOG);
        glColor3fv(colour);
        square();
        glReadPixels(static_cast<GLint>(wx), static_cast<GLint>(wy), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, byGl);
        glDisable(GL_FOG);
        const double f = StrandFog(s.z);
        glColor3d(colour[0] * f, colour[1] * f, colour[2] * f);
        square();
        glReadPixels(static_cast<GLint>(wx), static_cast<GLint>(wy), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, byVertex);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(byGl[c], byVertex[c], 1) << "channel " << c << " at " << s.x << " " << s.y << " " << s.z;
        EXPECT_GT(byGl[0], 5) << "the square is lost in the fog at " << s.z;
    }
    PopViewAndAttributes();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The fish backdrop is drawn only over the part of its square that BackdropDrawnPart names. The
// whole square, drawn as the backdrop is (its picture modulated by its colour at brightness D,
// added) over a frame with alpha 1, must leave every pixel whose sample falls outside that part
// as it was, at faint and at full brightness; inside, the fish must show.
TEST_F(GardenShow, BackdropAddsNothingOutsideItsDrawnPart)
{
    ASSERT_FALSE(part->backdropBoxes.empty());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, SlotTexture(showContext, 115));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    std::vector<std::uint8_t> frame(800 * 600 * 4);
    for (double D : {0.02, 0.21, 0.7, 1.0, 1.7}) {
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3d(0.07 * D, 0.06 * D, 0.03 * D);
        glBegin(GL_QUADS);  // the square filling the viewport: pixel x samples s = (x + 1/2) / 800
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
        const std::array<double, 4> drawn =
            BackdropDrawnPart(part->backdropBoxes, part->backdropWidth, part->backdropHeight, D);
        int changedOutside = 0, changedInside = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const std::uint8_t* p = &frame[4 * (std::size_t(y) * 800 + x)];
                const bool changed = p[0] != 51 || p[1] != 51 || p[2] != 51 || p[3] != 255;
                const double s = (x + 0.5) / 800.0, t = (y + 0.5) / 600.0;
                const bool inside = s >= drawn[0] && s <= drawn[2] && t >= drawn[1] && t <= drawn[3];
                (inside ? changedInside : changedOutside) += changed;
            }
        EXPECT_EQ(changedOutside, 0) << "D " << D;
        if (D >= 0.2) {
            EXPECT_GT(changedInside, 1000) << "D " << D;
        }
        if (D <= 0.21) {
            EXPECT_LT((drawn[2] - drawn[0]) * (drawn[3] - drawn[1]), 0.9) << "D " << D << ": nothing left out";
        }
    }
    PopViewAndAttributes();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GardenShow, TheCloudFillsTheWindow)
{
    handOverFlags.hangingActive = 1;
    for (int i = 0; i < 5; ++i) DrawAt(30.0 + 0.04 * i, 0.04);
    std::vector<std::uint8_t> rgba(800 * 600 * 4);
    ReadShowFrame(rgba.data());
    int lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 60;
    EXPECT_GT(lit, 800 * 600 / 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GardenShow, WarmsTheBlobSceneUpThenHandsOver)
{
    handOverFlags.hangingActive = 1;
    DrawAt(113.4, 0.04);
    EXPECT_EQ(handOverFlags.blobPrepare, 0);
    DrawAt(113.6, 0.04);
    EXPECT_EQ(handOverFlags.blobPrepare, 1);
    EXPECT_EQ(handOverFlags.blobActive, 0);
    EXPECT_NE(partsDrawnBits & kHangingGardenBit, 0) << "still drawing while the blob scene warms up";

    const double f = DrawAt(118.6, 0.04);
    EXPECT_EQ(f, 0.04);
    EXPECT_EQ(handOverFlags.blobActive, 1);
    EXPECT_EQ(handOverFlags.blobPrepare, 0);
    EXPECT_EQ(partsDrawnBits & kHangingGardenBit, 0);
    // Once handed over it stays dormant.
    const double again = DrawAt(118.6, 0.04);
    EXPECT_EQ(again, 0.04);
    EXPECT_EQ(partsDrawnBits & kHangingGardenBit, 0);
}

}  // namespace

// The render target and the passes, headless: textures shared both ways between the window's
// context and the target's, the scene pass and its copy sizes, the glow pass's mix, shrink and
// blur, the feedback staying bounded, and the overlays.
#include "render/passes.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/show_context.h"
#include "platform/offscreen_context.h"
#include "support/gl_fixture.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"

namespace {

using testgl::Rgba;

constexpr int kBlurSlot = 700;      // fragment_Blur256
constexpr int kCircularSlot = 701;  // fragment_Blur_circular
constexpr int kEmptyProgram = 710;  // never loaded
constexpr int kCapture = 600;       // 1024 x 1024 scene capture
constexpr int kGlow = 601;          // 128 x 128 glow
constexpr int kSource = 602;        // 128 x 128 flat source

class PassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!testgl::EnsureWindowContext()) return;
        if (!renderTarget.pbuffer.context) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            CreateRenderTarget(renderTarget);
            const std::string dir = std::string(QUILLABY_SOURCE_DIR) + "/data/cgeffects/";
            LoadFragmentEffect(showContext, (dir + "fragment_Blur256.cpp").c_str(), kBlurSlot);
            LoadFragmentEffect(showContext, (dir + "fragment_Blur_circular.cpp").c_str(), kCircularSlot);
        }
    }
    void SetUp() override
    {
        ASSERT_TRUE(testgl::EnsureWindowContext());
        ASSERT_NE(renderTarget.pbuffer.context, nullptr);
        showContext.screenMode = 2;
        showContext.captureSize = 512;
        showContext.slotBase = 0;
        ReturnToWindow(showContext, renderTarget);
        testgl::ResetGlState();
    }
    void TearDown() override
    {
        DisableProfiles(showContext);
        ReturnToWindow(showContext, renderTarget);
    }

    // A size x size RGB texture in a slot, filled with one colour, clamped to its edge.
    static void FlatTexture(int slot, int size, Rgba colour)
    {
        CreateBlankTexture(showContext, slot, size, size);
        std::vector<std::uint8_t> px(static_cast<size_t>(size) * size * 3);
        for (size_t i = 0; i < px.size(); i += 3) px[i] = colour[0], px[i + 1] = colour[1], px[i + 2] = colour[2];
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size, size, GL_RGB, GL_UNSIGNED_BYTE, px.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    static Rgba GlowTexel(int x, int y, int slot = kGlow)
    {
        int w = 0, h = 0;
        auto px = testgl::ReadTexture(SlotTexture(showContext, slot), &w, &h);
        const size_t i = (static_cast<size_t>(y) * w + x) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
};

// Draws the texture over the whole current viewport with fixed-function texturing.
void DrawTextureFullView(GLuint texture)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
}

TEST_F(PassesTest, TexturesAreSharedBothWays)
{
    // Made in the window's context, drawn in the target's.
    const GLuint fromWindow = testgl::MakeTexture(4, 4, [](int, int) { return Rgba{10, 200, 30, 255}; });
    MakeTargetCurrent(renderTarget);
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(static_cast<GLuint>(framebuffer), renderTarget.pbuffer.framebuffer);
    glViewport(0, 0, 64, 64);
    DrawTextureFullView(fromWindow);
    EXPECT_EQ(testgl::ReadPixel(10, 10), (Rgba{10, 200, 30, 255}));
    // Made in the target's context, drawn in the window's.
    const GLuint fromTarget = testgl::MakeTexture(4, 4, [](int, int) { return Rgba{250, 5, 99, 255}; });
    ReturnToWindow(showContext, renderTarget);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0) << "back on the window's own frame";
    glViewport(0, 0, 64, 64);
    DrawTextureFullView(fromTarget);
    EXPECT_EQ(testgl::ReadPixel(10, 10), (Rgba{250, 5, 99, 255}));
    glDeleteTextures(1, &fromWindow);
    glDeleteTextures(1, &fromTarget);
}

TEST_F(PassesTest, ReturnToWindowSetsTheSceneProjection)
{
    showContext.fovOffset = 0.0;
    showContext.nearPlane = 1.5;
    showContext.farPlane = 100.0;
    MakeTargetCurrent(renderTarget);
    ReturnToWindow(showContext, renderTarget);
    GLdouble got[16], want[16];
    glGetDoublev(GL_PROJECTION_MATRIX, got);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, 1.0, 1.5, 100.0);
    glGetDoublev(GL_PROJECTION_MATRIX, want);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
    glMatrixMode(GL_MODELVIEW);
    GLdouble modelView[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelView[i], (i % 5 == 0) ? 1.0 : 0.0);
}

// The pass tests' scenes draw in clip space: identity projection and model-view, both kept.
void PushIdentityView()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PopIdentityView()
{
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// The scene of the pass tests: a quad of grey level sceneGrey over the whole view; remembers
// how often it ran.
int sceneCalls = 0;
float sceneGrey = 1.0f;
void WhiteScene(ShowContext& context)
{
    ++sceneCalls;
    DisableProfiles(context);  // a scene binds the programs it needs itself
    PushIdentityView();
    glDisable(GL_DEPTH_TEST);
    glColor3f(sceneGrey, sceneGrey, sceneGrey);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
    glEnd();
    PopIdentityView();
}

// The extent of the white region a capture holds, as (columns, rows).
std::pair<int, int> WhiteExtent(GLuint texture)
{
    int w = 0, h = 0;
    auto px = testgl::ReadTexture(texture, &w, &h);
    int cols = 0, rows = 0;
    for (int x = 0; x < w; ++x) cols += px[static_cast<size_t>(x) * 4] == 255;
    for (int y = 0; y < h; ++y) rows += px[static_cast<size_t>(y) * w * 4] == 255;
    return {cols, rows};
}

TEST_F(PassesTest, ScenePassCopiesTheScreenSizeOrTheSquareSize)
{
    struct Case {
        int size, screenMode, cols, rows;
    };
    const Case cases[] = {{800, 2, 800, 600}, {640, 2, 800, 600}, {800, 1, 640, 480}, {512, 2, 512, 512}, {512, 1, 512, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " mode " << c.screenMode);
        showContext.screenMode = c.screenMode;
        CreateBlankTexture(showContext, kCapture, 1024, 1024);
        ReturnToWindow(showContext, renderTarget);
        sceneCalls = 0;
        RenderPassToTexture(showContext, renderTarget, [] { WhiteScene(showContext); }, kEmptyProgram, Vec3(0, 0, 0), c.size, kCapture);
        EXPECT_EQ(sceneCalls, 1);
        EXPECT_EQ(testgl::CurrentContext(), renderTarget.pbuffer.context) << "the target stays current";
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.size <= 600 ? c.size : c.cols);
        EXPECT_EQ(WhiteExtent(SlotTexture(showContext, kCapture)), std::make_pair(c.cols, c.rows));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    }
    RenderPassToTexture(showContext, renderTarget, nullptr, kEmptyProgram, Vec3(0, 0, 0), 512, kCapture);
}

// Two quads over the whole view, the far one drawn last: with depth it stays hidden.
void NearThenFarScene(ShowContext& context)
{
    DisableProfiles(context);
    PushIdentityView();
    for (float z : {-0.5f, 0.5f}) {
        const float grey = z < 0.0f ? 1.0f : 0.0f;
        glColor3f(grey, grey, grey);
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, z), glVertex3f(1, -1, z), glVertex3f(1, 1, z), glVertex3f(-1, 1, z);
        glEnd();
    }
    PopIdentityView();
}

TEST_F(PassesTest, ScenePassTestsDepthAtEverySize)
{
    // The pass draws into a frame of its own size; each must have depth, cleared for every pass.
    for (int size : {800, 512, 256, 800}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        CreateBlankTexture(showContext, kCapture, 1024, 1024);
        RenderPassToTexture(showContext, renderTarget, [] { NearThenFarScene(showContext); }, kEmptyProgram,
                            Vec3(0, 0, 0), size, kCapture);
        const int rows = size <= 600 ? size : 600;
        EXPECT_EQ(WhiteExtent(SlotTexture(showContext, kCapture)), std::make_pair(size, rows));
    }
}

TEST_F(PassesTest, EachOffscreenFrameSizeIsCompleteAlsoPastTheKeptCount)
{
    struct Size {
        int w, h;
        bool depth;
    };
    const Size sizes[] = {{64, 64, false}, {800, 600, true}, {512, 512, true}, {128, 128, false},
                          {300, 200, true}, {64, 64, false}, {800, 600, true}, {300, 200, false}};
    MakeTargetCurrent(renderTarget);
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << (size.depth ? " with depth" : ""));
        BindOffscreenFrame(renderTarget.pbuffer, size.w, size.h, size.depth);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        GLint type = GL_NONE, name = 0, w = 0, h = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(name));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        EXPECT_EQ(std::make_pair(int(w), int(h)), std::make_pair(size.w, size.h));
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        EXPECT_EQ(type != GL_NONE, size.depth);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    MakeTargetCurrent(renderTarget);
}

TEST_F(PassesTest, ScreenWidthCopyAlwaysTakesSixHundredRows)
{
    CreateBlankTexture(showContext, kCapture, 1024, 1024);
    MakeTargetCurrent(renderTarget);
    glViewport(0, 0, 1024, 1024);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    CopyFramebufferToTexture(SlotTexture(showContext, kCapture), 800, 512);
    EXPECT_EQ(WhiteExtent(SlotTexture(showContext, kCapture)), std::make_pair(800, 600));
    CopyFramebufferToTexture(SlotTexture(showContext, kCapture), 300, 200);
}

TEST_F(PassesTest, GlowWithAlphaOneIsTheSource)
{
    FlatTexture(kGlow, 128, {255, 0, 0, 255});
    FlatTexture(kSource, 128, {40, 160, 220, 255});
    GlowPass(showContext, renderTarget, kSource, kGlow, 128, 1.0, 0, kBlurSlot);
    for (int p : {0, 1, 64, 126, 127}) {
        EXPECT_EQ(GlowTexel(p, p), (Rgba{40, 160, 220, 255})) << p;
        EXPECT_EQ(GlowTexel(p, 127 - p), (Rgba{40, 160, 220, 255})) << p;
    }
    // Blurring a flat picture leaves it flat, up to the edges (clamped sampling).
    GlowPass(showContext, renderTarget, kSource, kGlow, 128, 1.0, 3, kBlurSlot);
    EXPECT_EQ(GlowTexel(64, 64), (Rgba{40, 160, 220, 255}));
    EXPECT_EQ(GlowTexel(0, 0), (Rgba{40, 160, 220, 255}));
}

TEST_F(PassesTest, GlowWithAlphaZeroOnlyShrinksAndBlurs)
{
    FlatTexture(kSource, 128, {0, 255, 0, 255});
    FlatTexture(kGlow, 128, {200, 100, 50, 255});
    GlowPass(showContext, renderTarget, kSource, kGlow, 128, 0.0, 0, kBlurSlot);
    EXPECT_EQ(GlowTexel(64, 64), (Rgba{200, 100, 50, 255})) << "the source does not show";
    EXPECT_EQ(GlowTexel(0, 64), (Rgba{0, 0, 0, 255})) << "shrunk: a black rim";
    EXPECT_EQ(GlowTexel(64, 127), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(GlowTexel(4, 64), (Rgba{200, 100, 50, 255}));
    // Blurred: the rim's darkness spreads inwards, the centre stays.
    FlatTexture(kGlow, 128, {200, 100, 50, 255});
    GlowPass(showContext, renderTarget, kSource, kGlow, 128, 0.0, 2, kBlurSlot);
    EXPECT_EQ(GlowTexel(64, 64), (Rgba{200, 100, 50, 255}));
    EXPECT_LT(GlowTexel(2, 64)[0], 200);
    EXPECT_GT(GlowTexel(2, 64)[0], 0);
}

TEST_F(PassesTest, AnOffscreenContextMadeAgainStartsWithoutTheEarlierCornerFrame)
{
    // Frame objects belong to the context (share group) that made them. Made again in the same
    // object, for another window context as each part's own set-up in one process does, the new
    // context must make its own corner frame, not bind a name it never made.
    OffscreenContext offscreen;
    ASSERT_TRUE(CreateOffscreenContext(offscreen, 256, 256));
    MakeOffscreenCurrent(offscreen);
    BindOffscreenFrame(offscreen, 64, 64, false);
    MakeWindowCurrent(offscreen);
    ASSERT_TRUE(CreateOffscreenContext(offscreen, 256, 256));
    EXPECT_EQ(offscreen.framesMade, 0);
    MakeOffscreenCurrent(offscreen);
    BindOffscreenFrame(offscreen, 64, 64, false);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    MakeWindowCurrent(offscreen);
}

TEST_F(PassesTest, NoIterationsLeaveThePlainMix)
{
    FlatTexture(kSource, 128, {0, 200, 100, 255});
    FlatTexture(kGlow, 128, {200, 0, 100, 255});
    GlowPass(showContext, renderTarget, kSource, kGlow, 128, 0.25, 0, kBlurSlot);
    const Rgba c = GlowTexel(64, 64);
    EXPECT_NEAR(c[0], 150, 1);
    EXPECT_NEAR(c[1], 50, 1);
    EXPECT_NEAR(c[2], 100, 1);
}

TEST_F(PassesTest, FeedbackGlowConvergesOnAConstantSource)
{
    // A 1024 x 1024 capture holding a mid-grey 800 x 600 screen region, as the scene pass leaves
    // it, fed through both glow programs (3 iterations each) for 200 frames. Mid-grey, so a kernel
    // with gain would show as growth instead of hiding in saturation: the glow must settle at the
    // source's level, neither running away nor dying.
    sceneGrey = 128.0f / 255.0f;
    CreateBlankTexture(showContext, kCapture, 1024, 1024);
    ReturnToWindow(showContext, renderTarget);
    RenderPassToTexture(showContext, renderTarget, [] { WhiteScene(showContext); }, kEmptyProgram, Vec3(0, 0, 0), 800, kCapture);
    sceneGrey = 1.0f;
    CreateBlankTexture(showContext, kGlow, 128, 128);
    CreateBlankTexture(showContext, kSource, 128, 128);
    for (int slot : {kGlow, kSource}) {
        BindTextureSlot(showContext, slot);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    std::vector<int> first, second;
    for (int frame = 0; frame < 200; ++frame) {
        showContext.captureSize = 800;
        GlowPass(showContext, renderTarget, kCapture, kGlow, 128, 0.8, 3, kBlurSlot);
        showContext.captureSize = 512;
        GlowPass(showContext, renderTarget, kGlow, kSource, 128, 0.8, 3, kCircularSlot);
        first.push_back(GlowTexel(64, 64)[0]);
        second.push_back(GlowTexel(64, 64, kSource)[0]);
    }
    EXPECT_NEAR(first[0], 0.8 * 128, 1) << "the first frame mixes 0.8 of the source into black";
    for (int frame = 20; frame < 200; ++frame) {
        ASSERT_NEAR(first[frame], 128, 1) << "frame " << frame;
        ASSERT_NEAR(second[frame], 128, 1) << "frame " << frame;
    }
    // The rim, where the shrunk feedback leaves black, is dimmer than the centre but lit.
    EXPECT_LT(GlowTexel(0, 64)[0], 128);
    EXPECT_GT(GlowTexel(0, 64)[0], 20);
}

TEST_F(PassesTest, FilmOverlayClampsItsAlphaAndAddsTheGrain)
{
    const GLuint grey = testgl::MakeTexture(8, 8, [](int, int) { return Rgba{100, 100, 100, 255}; });
    const GLuint saved = showContext.textureSlots.names[FilmSlot];
    showContext.textureSlots.names[FilmSlot] = grey;
    for (double alpha : {1.7, -0.2, 0.5}) {
        SCOPED_TRACE(alpha);
        testgl::ResetGlState();
        glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        gluPerspective(75.0, 1.0, 1.5, 100.0);
        glMatrixMode(GL_MODELVIEW);
        DrawFilmOverlay(alpha, 0.0, showContext);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        const double clamped = alpha < 0 ? 0.0 : (alpha > 1 ? 1.0 : alpha);
        EXPECT_FLOAT_EQ(colour[3], static_cast<float>(clamped));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_NEAR(testgl::ReadPixel(400, 300)[0], 51 + 100 * clamped, 2) << "additive over the frame";
        EXPECT_NEAR(testgl::ReadPixel(2, 2)[0], 51 + 100 * clamped, 2) << "covers the corners";
    }
    glClearColor(0, 0, 0, 0);
    showContext.textureSlots.names[FilmSlot] = saved;
    glDeleteTextures(1, &grey);
}

TEST_F(PassesTest, CinemaBarsMoveOutAsTheEyeComesCloser)
{
    // Window projection of the parts: 75 degrees, aspect 1.
    showContext.fovOffset = 0.0;
    showContext.nearPlane = 1.5;
    showContext.farPlane = 100.0;
    ReturnToWindow(showContext, renderTarget);
    for (double t : {0.0, 1.5}) {
        SCOPED_TRACE(t);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawCinemaBars(t);
        const bool bars = t == 0.0;
        EXPECT_EQ(testgl::ReadPixel(400, 599)[0], bars ? 0 : 255);
        EXPECT_EQ(testgl::ReadPixel(400, 0)[0], bars ? 0 : 255);
        EXPECT_EQ(testgl::ReadPixel(400, 300)[0], 255);
    }
    glClearColor(0, 0, 0, 0);
}

}  // namespace

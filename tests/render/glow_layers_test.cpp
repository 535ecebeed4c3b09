// Both glow layers in one pass against the two billboards they stand for, drawn with
// fixed-function additive blending into an 8-bit RGBA frame (or one without alpha, as the window
// is) over two noisy glow textures.
#include "render/glow_layers.h"

#include <epoxy/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/show_context.h"
#include "render/draw_helpers.h"
#include "render/passes.h"
#include "render/random.h"
#include "render/texture_slots.h"
#include "render/colour_only_frame.h"
#include "support/gl_fixture.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kFirstSlot = 630, kSecondSlot = 631, kCopySlot = 632;

struct GlowCase {
    const char* name;
    GlowLayer first, second;
    float background;  // grey the window holds before the layers are added
    bool depthTest;    // the second draw fails the depth test where the first drew
};

void PrintTo(const GlowCase& c, std::ostream* os) { *os << c.name; }

// The composite's view of its billboards, over a frame that already holds a colour.
void StartComposite(const GlowCase& c)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, 1.0, 0.01, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    glClearColor(c.background, c.background * 0.8f, c.background * 0.6f, 0.4f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    if (c.depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
}

// Two noise glows in their slots.
class GlowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testgl::EnsureWindowContext());
        testgl::ResetGlState();
        showContext.slotBase = 0;
        glows[0] = testgl::NoiseTexture(128, 12345u);
        glows[1] = testgl::NoiseTexture(128, 777u);
        showContext.textureSlots.names[kFirstSlot] = glows[0];
        showContext.textureSlots.names[kSecondSlot] = glows[1];
    }
    void TearDown() override
    {
        showContext.textureSlots.names[kFirstSlot] = 0;
        showContext.textureSlots.names[kSecondSlot] = 0;
        glDeleteTextures(2, glows);
        glDisable(GL_DEPTH_TEST);
    }

    GLuint glows[2] = {};
};

class GlowLayersTest : public GlowFixture, public ::testing::WithParamInterface<GlowCase> {};

TEST_P(GlowLayersTest, AddsUpExactlyAsTheTwoBillboards)
{
    const GlowCase c = GetParam();
    testgl::ShowSizedFrame frame(true);

    StartComposite(c);
    for (const GlowLayer& layer : {c.first, c.second}) {
        BindTextureSlot(showContext, layer.slot);
        glColor3d(layer.red, layer.green, layer.blue);
        if (!layer.drawn) continue;
        glPushMatrix();
        DrawBillboard(0.0, 1.3, 1.3);
        glPopMatrix();
    }
    const std::vector<std::uint8_t> billboards = testgl::ReadPixels(kWidth, kHeight);

    StartComposite(c);
    // Something bound on the unit the one pass borrows, to be given back.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glows[0]);
    glActiveTexture(GL_TEXTURE0);
    DrawGlowLayers(showContext, c.first, c.second, 1.3);
    const std::vector<std::uint8_t> onePass = testgl::ReadPixels(kWidth, kHeight);

    // Left as the billboards leave it.
    GLint program = 0, unit = 0, bound = 0, boundOnSecond = 0;
    GLfloat colour[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundOnSecond);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(bound), glows[1]);
    EXPECT_EQ(static_cast<GLuint>(boundOnSecond), glows[0]);
    EXPECT_FLOAT_EQ(colour[0], static_cast<float>(c.second.red));
    EXPECT_FLOAT_EQ(colour[2], static_cast<float>(c.second.blue));

    size_t differing = 0, first = billboards.size();
    for (size_t i = 0; i < billboards.size(); ++i)
        if (onePass[i] != billboards[i]) {
            ++differing;
            if (first == billboards.size()) first = i;
        }
    EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 << " channel " << first % 4 << ": "
                             << int(onePass[first]) << " against " << int(billboards[first]);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, GlowLayersTest,
    ::testing::Values(
        GlowCase{"grey and tinted", {kFirstSlot, 1.0, 1.0, 1.0}, {kSecondSlot, 0.65, 0.65, 0.75}, 0.0f, false},
        GlowCase{"dim, over a picture", {kFirstSlot, 0.6, 0.6, 0.6}, {kSecondSlot, 0.13, 0.13, 0.13}, 0.3f, false},
        GlowCase{"fading, odd levels", {kFirstSlot, 0.377, 0.377, 0.377}, {kSecondSlot, 0.5, 0.5, 0.0585}, 0.1f,
                 false},
        GlowCase{"sums that saturate", {kFirstSlot, 1.0, 1.0, 1.0}, {kSecondSlot, 1.0, 1.0, 1.0}, 0.6f, false},
        GlowCase{"colours out of range", {kFirstSlot, 1.4, -0.3, 0.5}, {kSecondSlot, -0.1, 2.0, 0.7}, 0.2f, false},
        GlowCase{"second skipped", {kFirstSlot, 0.8, 0.8, 0.8}, {kSecondSlot, 0.5, 0.5, 0.5, false}, 0.2f, false},
        GlowCase{"depth test on", {kFirstSlot, 0.7, 0.7, 0.7}, {kSecondSlot, 0.7, 0.7, 0.7}, 0.2f, true}),
    [](const ::testing::TestParamInfo<GlowCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The scene copies under the layers: the copy (or the echo) and the layers drawn by their own
// calls against DrawEchoAndGlowLayers.
struct CopyCase {
    const char* name;
    int count;             // copies
    double scale;          // half-size of a single copy's quad (the layers' is 1.3)
    double grey;           // the copies' colour
    bool replaces;         // the first copy replaces the window's colour
    GlowLayer first, second;
    float background;
    double grain = 0.0;    // film grain drawn after the layers with this alpha (0: none)
    bool withoutAlpha = false;  // drawn into a frame without alpha, as the window is
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class EchoAndGlowLayersTest : public GlowFixture, public ::testing::WithParamInterface<CopyCase> {
protected:
    void SetUp() override
    {
        GlowFixture::SetUp();
        capture = testgl::NoiseTexture(1024, 4242u);
        showContext.textureSlots.names[kCopySlot] = capture;
        film = testgl::NoiseTexture(256, 99u);  // repeated across the grain's quad, as the film picture is
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        savedFilm = showContext.textureSlots.names[FilmSlot];
        showContext.textureSlots.names[FilmSlot] = film;
    }
    void TearDown() override
    {
        showContext.textureSlots.names[kCopySlot] = 0;
        showContext.textureSlots.names[FilmSlot] = savedFilm;
        glDeleteTextures(1, &capture);
        glDeleteTextures(1, &film);
        GlowFixture::TearDown();
    }
    ZoomEcho Echo(const CopyCase& c) const
    {
        ZoomEcho echo;
        echo.count = c.count;
        echo.red = echo.green = echo.blue = c.grey;
        echo.firstReplaces = c.replaces;
        for (int i = 0; i < c.count; ++i) echo.scale[i] = c.count == 1 ? c.scale : 1.3 * (1.0 + (i - 1) * 0.01);
        return echo;
    }

    GLuint capture = 0, film = 0, savedFilm = 0;
};

TEST_P(EchoAndGlowLayersTest, DrawsAsTheCopyAndTheLayersOneByOne)
{
    const CopyCase c = GetParam();
    const GlowCase start{c.name, c.first, c.second, c.background, false};
    testgl::ShowSizedFrame frame(true);
    std::optional<ColourOnlyFrame> colourOnly;
    if (c.withoutAlpha) {
        colourOnly.emplace();
        ASSERT_TRUE(colourOnly->Usable());
    }
    const ZoomEcho echo = Echo(c);

    StartComposite(start);
    BindTextureSlot(showContext, kCopySlot);
    if (c.count == 1) {
        if (c.replaces) glDisable(GL_BLEND);
        glColor3d(c.grey, c.grey, c.grey);
        glPushMatrix();
        DrawScreenQuad(800, 0.0, c.scale, c.scale);
        glPopMatrix();
    } else {
        DrawZoomEcho(echo, 800);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    DrawGlowLayers(showContext, c.first, c.second, 1.3);
    const GrainOverlay grain{c.grain, FilmOverlayLook(0.1)};
    SeedRandom(4711);
    if (c.grain > 0.0) DrawGrain(grain.alpha, grain.look, showContext);
    const std::uint32_t afterSeparate = NextRandom();
    const std::vector<std::uint8_t> separate = testgl::ReadPixels(kWidth, kHeight);

    StartComposite(start);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Something bound on the units the one pass borrows, to be given back.
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, glows[0]);
    }
    glActiveTexture(GL_TEXTURE0);
    SeedRandom(4711);
    DrawEchoAndGlowLayers(showContext, kCopySlot, echo, 800, c.first, c.second, 1.3, c.grain > 0.0 ? &grain : nullptr);
    EXPECT_EQ(NextRandom(), afterSeparate) << "the grain's random draws";
    const std::vector<std::uint8_t> together = testgl::ReadPixels(kWidth, kHeight);

    GLint program = 0, unit = 0, bound = 0, borrowed[2] = {}, source = 0, destination = 0;
    GLfloat colour[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    for (int i = 0; i < 2; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &borrowed[i]);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(borrowed[0]), glows[0]);
    EXPECT_EQ(static_cast<GLuint>(borrowed[1]), glows[0]);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    if (c.grain > 0.0) {
        EXPECT_EQ(static_cast<GLuint>(bound), film);
        EXPECT_FLOAT_EQ(colour[3], static_cast<float>(std::min(c.grain, 1.0)));
        EXPECT_EQ(source, GL_SRC_ALPHA);
    } else {
        EXPECT_EQ(static_cast<GLuint>(bound), SlotTexture(showContext, c.second.slot));
        EXPECT_FLOAT_EQ(colour[0], static_cast<float>(c.second.red));
        EXPECT_EQ(source, GL_ONE);
    }
    EXPECT_EQ(destination, GL_ONE);

    // A single copy and its layers are the same byte for byte. The grain read over the copy's quad,
    // and every tap of several copies' pass read at the window position, may fall differently
    // between two texels: a level or two at a few pixels. Both layers are read as one texture of
    // their sum, rounded before it is filtered: a level or two almost anywhere (up to four over
    // these noise textures, whose neighbouring texels differ by up to the whole range), but
    // neither darker nor brighter on the whole, and saturating where the two taps saturate.
    const bool summed = c.first.drawn && c.second.drawn;
    const bool exact = c.count == 1 && c.grain == 0.0 && !summed;
    size_t differing = 0, first = separate.size();
    int largest = 0;
    double bias = 0.0, squares = 0.0;
    for (size_t i = 0; i < separate.size(); ++i)
        if (together[i] != separate[i]) {
            const int d = together[i] - separate[i];
            ++differing;
            largest = std::max(largest, std::abs(d));
            bias += d;
            squares += d * d;
            if (first == separate.size()) first = i;
        }
    const size_t allowed = exact ? 0 : summed ? separate.size() : separate.size() / 200;
    EXPECT_LE(differing, allowed) << "first at pixel " << first / 4 << " channel " << first % 4 << ": "
                                  << int(together[first]) << " against " << int(separate[first]);
    EXPECT_LE(largest, exact ? 0 : summed ? 4 : 2);
    const double n = static_cast<double>(separate.size());
    EXPECT_LT(std::abs(bias / n), 0.1) << "mean difference";
    EXPECT_LT(squares / n, 1.0) << "mean square difference (below 1: PSNR above 48 dB)";
    std::printf("%s: %zu bytes differ, largest %d, mean %.3f, mean square %.3f\n", c.name, differing, largest,
                bias / n, squares / n);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, EchoAndGlowLayersTest,
    ::testing::Values(
        CopyCase{"added copy, both layers", 1, 1.3, 0.85, false, {kFirstSlot, 0.6, 0.6, 0.6},
                 {kSecondSlot, 0.41, 0.41, 0.41}, 0.1f},
        CopyCase{"bright sums that saturate", 1, 1.3, 1.0, false, {kFirstSlot, 1.0, 1.0, 1.0},
                 {kSecondSlot, 0.9, 0.9, 1.0}, 0.5f},
        CopyCase{"replacing copy, both layers", 1, 1.3, 0.377, true, {kFirstSlot, 1.0, 1.0, 1.0},
                 {kSecondSlot, 0.65, 0.65, 0.75}, 0.6f},
        CopyCase{"replacing copy, second layer skipped", 1, 1.3, 1.0, true, {kFirstSlot, 1.7, 1.7, 1.7},
                 {kFirstSlot, 1.7, 1.7, 1.7, false}, 0.3f},
        CopyCase{"first layer skipped", 1, 1.3, 0.5, false, {kFirstSlot, 0.6, 0.6, 0.6, false},
                 {kSecondSlot, 0.8, 0.3, 0.5}, 0.2f},
        CopyCase{"copy on a smaller quad", 1, 1.25, 0.7, false, {kFirstSlot, 0.6, 0.6, 0.6},
                 {kSecondSlot, 0.6, 0.6, 0.6}, 0.2f},
        CopyCase{"three copies", 3, 1.3, 0.3, true, {kFirstSlot, 0.6, 0.6, 0.6}, {kSecondSlot, 0.5, 0.5, 0.5},
                 0.2f},
        CopyCase{"grain over an added copy", 1, 1.3, 0.85, false, {kFirstSlot, 0.6, 0.6, 0.6},
                 {kSecondSlot, 0.41, 0.41, 0.41}, 0.1f, 0.2},
        CopyCase{"grain at full strength, saturating", 1, 1.3, 1.0, true, {kFirstSlot, 0.9, 0.9, 0.9},
                 {kSecondSlot, 0.3, 0.3, 0.3}, 0.1f, 1.6},
        CopyCase{"grain over three copies", 3, 1.3, 0.3, false, {kFirstSlot, 0.6, 0.6, 0.6},
                 {kSecondSlot, 0.5, 0.5, 0.5}, 0.2f, 0.3},
        CopyCase{"five bright copies, second layer skipped", 5, 1.3, 0.4, false, {kFirstSlot, 1.0, 1.0, 1.0},
                 {kSecondSlot, 0.5, 0.5, 0.5, false}, 0.3f, 0.25},
        // Into a frame without alpha, as the window is (only the colour is summed).
        CopyCase{"added copy, both layers, no alpha", 1, 1.3, 0.85, false, {kFirstSlot, 0.6, 0.6, 0.6},
                 {kSecondSlot, 0.41, 0.41, 0.41}, 0.1f, 0.0, true},
        CopyCase{"replacing copy, bright, no alpha", 1, 1.3, 1.0, true, {kFirstSlot, 1.0, 1.0, 1.0},
                 {kSecondSlot, 0.9, 0.5, 1.0}, 0.6f, 0.0, true},
        CopyCase{"grain at full strength, no alpha", 1, 1.3, 1.0, true, {kFirstSlot, 0.9, 0.9, 0.9},
                 {kSecondSlot, 0.3, 0.3, 0.3}, 0.1f, 1.6, true},
        CopyCase{"grain over three copies, no alpha", 3, 1.3, 0.3, false, {kFirstSlot, 0.6, 0.6, 0.6},
                 {kSecondSlot, 0.5, 0.5, 0.5}, 0.2f, 0.3, true}),
    [](const ::testing::TestParamInfo<CopyCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace

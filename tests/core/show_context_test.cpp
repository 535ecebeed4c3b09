// ShowContext defaults, Present, the camera record operations, and the GL state that
// ApplyCamera, ApplyLight and ApplyMaterial leave behind.
#include <gtest/gtest.h>

#include <memory>

#include "core/show_context.h"
#include "gl_test_context.h"

namespace {

void ExpectVec(const Vec3& v, float x, float y, float z, int state = kVec3Valid)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_EQ(v.state, state);
}

TEST(ShowContext, FreshContextDefaults)
{
    const ShowContext& c = showContext;  // the process-wide instance, untouched by other tests
    ExpectVec(c.camera.eye, 0, 2, 0);
    ExpectVec(c.camera.target, 0, 0, 0);
    ExpectVec(c.camera.up, 0, 0, 1);
    ExpectVec(c.lightCamera.eye, 0, 0, 0);
    ExpectVec(c.lightDirection, 1, 0, 0);
    EXPECT_EQ(c.lightAmbient[2], 1.0);
    EXPECT_EQ(c.materialAmbient[0], 0.1);
    EXPECT_EQ(c.materialDiffuse[1], 0.6);
    EXPECT_EQ(c.materialAlpha, 1.0);
    EXPECT_EQ(c.screenMode, 2);
    EXPECT_EQ(c.glowPass, 0);
    EXPECT_EQ(c.fovOffset, 0.0);
    EXPECT_EQ(c.nearPlane, 1.5);
    EXPECT_EQ(c.farPlane, 100.0);
    EXPECT_EQ(c.captureSize, 512);
    EXPECT_EQ(c.slotBase, 0);
    EXPECT_EQ(c.progressCallback, nullptr);
    EXPECT_EQ(c.frameInput, nullptr);
}

double presentedStep = -1.0;
void RecordStep(double step) { presentedStep = step; }

TEST(ShowContext, PresentCallsTheCallbackOnlyWhenInstalled)
{
    auto owner = std::make_unique<ShowContext>();  // far too large for the stack
    ShowContext& context = *owner;
    context.Present(0.5);  // nothing installed yet: must not crash
    context.progressCallback = RecordStep;
    context.Present(0.25);
    EXPECT_EQ(presentedStep, 0.25);
}

TEST(ShowContext, SetCameraStoresFloatsWithValidStates)
{
    auto owner = std::make_unique<ShowContext>();  // far too large for the stack
    ShowContext& context = *owner;
    context.camera.eye.state = kVec3Normalised;
    context.camera.up.state = kVec3Undefined;
    context.SetCamera(1.1, 2, 3, 4, 5, 6, 0, 1, 0);
    ExpectVec(context.camera.eye, 1.1f, 2, 3);
    ExpectVec(context.camera.target, 4, 5, 6);
    ExpectVec(context.camera.up, 0, 1, 0);
}

TEST(CameraRecord, BlendCameraInterpolatesEachVector)
{
    const CameraRecord from{Vec3(0, 2, 0), Vec3(1, 1, 1), Vec3(0, 0, 1)};
    const CameraRecord to{Vec3(10, -2, 4), Vec3(3, 1, -1), Vec3(0, 1, 0)};
    struct Case {
        double t;
        CameraRecord expected;
    };
    const Case cases[] = {
        {0.0, from},
        {1.0, to},
        {0.25, {Vec3(2.5f, 1, 1), Vec3(1.5f, 1, 0.5f), Vec3(0, 0.25f, 0.75f)}},
        {2.0, {Vec3(20, -6, 8), Vec3(5, 1, -3), Vec3(0, 2, -1)}},  // not clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        CameraRecord record{Vec3(9, 9, 9, kVec3Normalised), Vec3(), Vec3()};
        record.BlendCamera(c.t, from, to);
        ExpectVec(record.eye, c.expected.eye.x, c.expected.eye.y, c.expected.eye.z);
        ExpectVec(record.target, c.expected.target.x, c.expected.target.y, c.expected.target.z);
        ExpectVec(record.up, c.expected.up.x, c.expected.up.y, c.expected.up.z);
    }

    // Blending the record from itself, as the scenes do. An undefined vector makes the step zero
    // (the from-vector is kept) or, on the from side, the result the origin.
    CameraRecord self = from;
    self.up.state = kVec3Undefined;
    CameraRecord withHole = to;
    withHole.target.state = kVec3Undefined;
    self.BlendCamera(0.5, self, withHole);
    ExpectVec(self.eye, 5, 0, 2);
    ExpectVec(self.target, 1, 1, 1);
    ExpectVec(self.up, 0, 0, 0);
}

TEST(CameraRecord, BlendFactorIsRoundedToFloat)
{
    const CameraRecord from{Vec3(0, 0, 0), Vec3(), Vec3()};
    const CameraRecord to{Vec3(1, 0, 0), Vec3(), Vec3()};
    CameraRecord record;
    const double t = 0.1;
    record.BlendCamera(t, from, to);
    EXPECT_EQ(record.eye.x, 0.0f + (1.0f - 0.0f) * static_cast<float>(t));
}

class ShowContextGl : public GlTest {};

TEST_F(ShowContextGl, ApplyLightSetsADirectionalLightAndAmbient)
{
    auto owner = std::make_unique<ShowContext>();  // far too large for the stack
    ShowContext& context = *owner;
    context.lightDirection = Vec3(0.5f, -1, 2);
    context.lightAmbient[0] = 0.25;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();  // the position is stored in eye coordinates
    context.ApplyLight();
    GLfloat position[4], ambient[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_FLOAT_EQ(position[0], 0.5f);
    EXPECT_FLOAT_EQ(position[1], -1);
    EXPECT_FLOAT_EQ(position[2], 2);
    EXPECT_FLOAT_EQ(position[3], 0);  // directional
    EXPECT_FLOAT_EQ(ambient[0], 0.25f);
    EXPECT_FLOAT_EQ(ambient[1], 1);
    EXPECT_FLOAT_EQ(ambient[3], 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

TEST_F(ShowContextGl, ApplyMaterialSetsFrontAmbientAndDiffuseWithAlpha)
{
    auto owner = std::make_unique<ShowContext>();  // far too large for the stack
    ShowContext& context = *owner;
    context.SetMaterialColours(0.2, 0.3, 0.4, 0.5, 0.6, 0.7);
    context.materialAlpha = 0.5;
    context.ApplyMaterial();
    GLfloat ambient[4], diffuse[4];
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    const GLfloat expectedAmbient[4] = {0.2f, 0.3f, 0.4f, 0.5f};
    const GLfloat expectedDiffuse[4] = {0.5f, 0.6f, 0.7f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(ambient[i], expectedAmbient[i], 1e-6) << i;
        EXPECT_NEAR(diffuse[i], expectedDiffuse[i], 1e-6) << i;
    }
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST_F(ShowContextGl, ApplyCameraLooksFromEyeAtTarget)
{
    auto owner = std::make_unique<ShowContext>();  // eye (0, 2, 0), target origin, up +z
    ShowContext& context = *owner;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    context.ApplyCamera();
    GLdouble m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // The origin lies 2 units in front of the viewer (on -z in eye space), +z world is up.
    EXPECT_NEAR(m[12], 0, 1e-6);
    EXPECT_NEAR(m[13], 0, 1e-6);
    EXPECT_NEAR(m[14], -2, 1e-6);
    EXPECT_NEAR(m[9], 1, 1e-6);  // world z maps to eye y (column-major element (1, 2))
}

}  // namespace

// Scene pass, glow pass, copies, state reset and overlays (see passes.h).
#include "render/passes.h"

#include <GL/glu.h>

#include "render/render_context.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/frame_phases.h"
#include "render/random.h"
#include "render/render_target.h"
#include "render/texture_slots.h"

namespace {

struct ScreenSize {
    int w, h;
};
ScreenSize ScreenSizeOf(int screenMode) { return screenMode == 1 ? ScreenSize{640, 480} : ScreenSize{800, 600}; }

}  // namespace

void ResetDrawState()
{
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT0);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_FOG);
}

void CopyFramebufferToTexture(GLuint texture, int w, int h)
{
    if (w == 800) h = 600;  // a screen capture is always the whole 800 x 600 frame
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
}

void RenderPassToTexture(RenderContext& context, RenderTarget& target, SceneCallback scene, int s, Vec3 light,
                         int size, int destinationSlot)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The pass draws and copies only the screen size or size x size: a frame of just that size
    // keeps its clears from costing the whole 1024 x 1024 target. Other sizes keep the full frame.
    const ScreenSize screen = ScreenSizeOf(context.screenMode);
    if (size <= 600) MakeTargetRegionCurrent(target, size, size);
    else if (size == 640 || size == 800) MakeTargetRegionCurrent(target, screen.w, screen.h);
    else MakeTargetCurrent(target);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);

    if (size <= 600) glViewport(0, 0, size, size);
    else glViewport(0, 0, screen.w, screen.h);

    glDisable(GL_BLEND);
    BindProgram(context, s);
    BindProgram(context, s + 1);
    EnableProfiles(context);

    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Stencil too: a depth clear that must keep the stencil bits costs llvmpipe a read and write of
    // every pixel, a clear of both writes them; a scene that uses the stencil clears it itself.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0 + context.fovOffset, 1.0, context.nearPlane, context.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);

    const Vec3& eye = context.camera.eye;
    LookUpParameter(context, s, 1, "CameraPos");
    SetParameter3(context, s, 1, eye.x, eye.y, eye.z);
    LookUpParameter(context, s, 2, "LightPos");
    SetParameter3(context, s, 2, light.x, light.y, light.z);

    glPushMatrix();
    SetModelViewProjParameter(context, s, 5);
    MarkFramePhase("scene pass: clear and set-up");
    scene();
    MarkFramePhase("scene");
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopMatrix();

    glEnable(GL_TEXTURE_2D);
    if (size == 640 || size == 800) CopyFramebufferToTexture(SlotTexture(context, destinationSlot), screen.w, screen.h);
    else CopyFramebufferToTexture(SlotTexture(context, destinationSlot), size, size);
    MarkFramePhase("scene pass: copy");

    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    MakeTargetCurrent(target);  // the full frame again, for whatever draws in the target next
}

void GlowPass(RenderContext& context, RenderTarget& target, int sourceSlot, int glowSlot, int size, double alpha,
              int iterations, int s)
{
    // The glow work needs only the size x size corner, and no depth: a frame of that size keeps
    // its clear from costing the whole 1024 x 1024 target's colour.
    MakeTargetCornerCurrent(target, size);
    glViewport(0, 0, size, size);
    glClear(GL_COLOR_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(65.0, 1.0, 0.01, 124.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHT0);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1.0f, 1.0f, 1.0f);

    // The quads below are centred on the view axis at distance 2.03; at 65 degrees a half-size
    // of 2.03 * tan(32.5 deg) ~ 1.293 fills the view exactly.
    gluLookAt(0.0, 2.03, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    glDisable(GL_DEPTH_TEST);
    DisableProfiles(context);

    // Last frame's glow, shrunk slightly towards the centre. Blending is off (the scene pass
    // and the previous glow pass leave it off), so it replaces what is there.
    BindTextureSlot(context, glowSlot);
    DrawBillboard(0.0, 1.275, 1.275);

    // The new source mixed in with the given weight, slightly larger than the view.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(alpha));
    BindTextureSlot(context, sourceSlot);
    DrawScreenQuadInMode(context.captureSize, context.screenMode, 0.0, 1.295, 1.295);
    glDisable(GL_BLEND);

    const GLuint glow = SlotTexture(context, glowSlot);
    CopyFramebufferToTexture(glow, size, size);

    BindDecalProgram(context, s, glowSlot);  // the fragment program reads the glow as "decal"
    for (int i = 0; i < iterations; ++i) {
        DrawBillboard(0.0, 1.295, 1.295);
        CopyFramebufferToTexture(glow, size, size);
    }

    glEnable(GL_DEPTH_TEST);
    DisableProfiles(context);
    MakeTargetCurrent(target);   // the full frame again, for whatever draws in the target next
    MarkFramePhase("glow passes");
}

void DrawGrain(double alpha, const GrainLook& look, RenderContext& context)
{
    const double jx = (Random01() - 0.5) * 0.1;
    const double jy = (Random01() - 0.5) * 0.1;
    const double angle = Random01() * 360.0;
    DrawGrainAt(alpha, look, jx, jy, angle, context);
}

void DrawGrainAt(double alpha, const GrainLook& look, double jx, double jy, double angle, RenderContext& context)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, SlotTexture(context, FilmSlot));
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // additive

    const double a = alpha < 0.0 ? 0.0 : (alpha > 1.0 ? 1.0 : alpha);
    glColor4f(look.red, look.green, look.blue, static_cast<float>(a));

    glLoadIdentity();
    gluLookAt(jx, jy, 3.2, jx, jy, 0.0, 0.0, 1.0, 0.0);
    // With alpha 0 the grain adds nothing (source times alpha): skip its screenful of fill.
    if (a > 0.0) {
        if (look.repeats == 3) DrawBillboardTiled3(angle, look.halfSize, look.halfSize);
        else DrawBillboardTiled2(angle, look.halfSize, look.halfSize);
    }

    glPopMatrix();
}

void DrawFilmOverlay(double alpha, double sizeOffset, RenderContext& context)
{
    DrawGrain(alpha, FilmOverlayLook(sizeOffset), context);
}

void DrawCinemaBars(double t)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 3.0 - t, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    ResetDrawState();
    glColor3f(0.0f, 0.0f, 0.0f);
    for (float y : {2.34f, -2.34f}) {
        glPushMatrix();
        glTranslatef(0.0f, y, 0.0f);
        DrawSpriteQuad(0, 10.0, 1.0);
        glPopMatrix();
    }
    glPopMatrix();
}

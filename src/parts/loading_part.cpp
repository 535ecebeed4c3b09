// The loading screen: card picture, its brightness curve and the jittering cyan grain.
#include "parts/loading_part.h"

#include "core/show_context.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/passes.h"
#include "render/random.h"
#include "render/scene_math.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"

#include <GL/glu.h>
#include <epoxy/gl.h>


double LoadingBrightness(double t)
{
    return 1.7 * (Clamp(0.6 * t) - Clamp(0.8 * (t - 2.2)));
}

void LoadingPart::SetLocalTime(double& time) { localTime = time; }

void LoadingPart::Load(ShowContext& context)
{
    localTime = 0.0;
    slotBase = 900;
    // The copy targets are prepared for a glow treatment the loading screen does not show.
    CreateBlankTexture(context, slotBase + 100, 128, 128);   // 1000
    CreateBlankTexture(context, slotBase + 101, 128, 128);   // 1001
    CreateBlankTexture(context, slotBase + 1000, 1024, 1024); // 1900
    LoadTexture(context, "textures/loading.jpg", slotBase + pictureSlot);
}

void LoadingPart::Advance(double frameTime)
{
    localTime += 0.3 * frameTime;
    DiscardRandom(kLoadingGrainDraws);
}

void LoadingPart::Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    localTime += 0.3 * frameTime;
    context.frameInput = &input;

    context.nearPlane = 0.01;
    context.farPlane = 10.0;
    ReturnToWindow(context, target);  // window context and show frame, 75-degree projection

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    const double t = localTime;
    const double fadeIn = Clamp(0.6 * t), fadeOut = Clamp(0.8 * (t - 2.2));
    const double brightness = 1.7 * (fadeIn - fadeOut);

    // The card, seen from above with the screen's up along +x; it recedes slowly as t grows.
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(0.0, 1.26 + 0.0008 * t, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    glTranslated(0.2, 0.0, 0.0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(context, slotBase + pictureSlot);
    glDisable(GL_DEPTH_TEST);
    glColor3d(brightness, brightness, brightness);  // above 1 saturates
    glPushMatrix();
    glTranslated(-0.333, 0.0, 0.0);
    DrawBillboard(0.0, 0.994, 1.2496);
    glPopMatrix();
    glPopMatrix();

    DrawLoadingGrain(0.2 * (fadeIn - fadeOut), context);

    EnableProfiles(context);
    glPopAttrib();
    glFlush();
}

void DrawLoadingGrain(double alpha, ShowContext& context)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    DrawGrain(alpha, GrainLook{0.7f, 1.0f, 1.0f, 6.0, 3}, context);
    glPopAttrib();
}

// Creating the render target and returning to the window (see render_target.h).
#include "render/render_target.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include "platform/exit_status.h"
#include "render/render_context.h"

// The show's single off-screen target and the calls that move GL between it and the window.
// CreateRenderTarget runs once with the window's context current. After that, the passes make the
// target current, either whole or as a smaller bound frame, before they draw. ReturnToWindow goes
// back to the window and resets its projection and modelview for composing.
RenderTarget renderTarget;

void CreateRenderTarget(RenderTarget& target)
{
    glMatrixMode(GL_PROJECTION);
    gluPerspective(65.0, 4.0 / 3.0, 0.001, 157.0);  // onto the current projection, as it always was
    glMatrixMode(GL_MODELVIEW);

    // No box for this one; the reason is already on stderr.
    if (!CreateOffscreenContext(target.pbuffer, kRenderTargetSize, kRenderTargetSize))
        ExitAfterFailure("cannot create the off-screen render target");

    // The window context: plain pixel copies from here on.
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    // Identity pixel transfer and default pack layout, so reads and copies from the window pass
    // colours through unchanged.
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    glPixelTransferi(GL_RED_SCALE, 1);
    glPixelTransferi(GL_RED_BIAS, 0);
    glPixelTransferi(GL_GREEN_SCALE, 1);
    glPixelTransferi(GL_GREEN_BIAS, 0);
    glPixelTransferi(GL_BLUE_SCALE, 1);
    glPixelTransferi(GL_BLUE_BIAS, 0);
    glPixelTransferi(GL_ALPHA_SCALE, 1);
    glPixelTransferi(GL_ALPHA_BIAS, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
}

void MakeTargetCurrent(RenderTarget& target) { MakeOffscreenCurrent(target.pbuffer); }

void MakeTargetCornerCurrent(RenderTarget& target, int size)
{
    MakeOffscreenCurrent(target.pbuffer);
    // The frame is colour-only (false) and is bound only for 1..1024; otherwise the frame
    // MakeOffscreenCurrent bound stays.
    if (target.pbuffer.context && size > 0 && size <= kRenderTargetSize) BindOffscreenFrame(target.pbuffer, size, size, false);
}

void MakeTargetRegionCurrent(RenderTarget& target, int width, int height)
{
    MakeOffscreenCurrent(target.pbuffer);
    // true asks for depth and stencil, which the scene pass's depth test and clears need.
    if (target.pbuffer.context && width > 0 && height > 0 && width <= kRenderTargetSize && height <= kRenderTargetSize)
        BindOffscreenFrame(target.pbuffer, width, height, true);
}

void ReturnToWindow(RenderContext& context, RenderTarget& target)
{
    MakeWindowCurrent(target.pbuffer);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // This is the same projection RenderPassToTexture sets, so window drawing matches the captured
    // scene.
    gluPerspective(75.0 + context.fovOffset, 1.0, context.nearPlane, context.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

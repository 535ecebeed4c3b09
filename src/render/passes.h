// The off-screen passes every part repeats each frame, and the overlays on the final picture:
// the scene pass into a capture texture, the glow pass that keeps a fading, blurred memory of
// earlier frames in a small texture, the framebuffer copy, the state reset before flat drawing,
// the film-grain overlay and the cinema bars.
//
// A part's frame: RenderPassToTexture (size 800) into its 1024 x 1024 capture; captureSize = 800
// and GlowPass into a 128 x 128 glow texture with the "fragment_Blur256" program; optionally
// captureSize = 512 and a second GlowPass from that glow; ReturnToWindow and DisableProfiles;
// compose with screen quads and billboards; overlays.
#pragma once
#include <epoxy/gl.h>

#include <cstddef>
#include <type_traits>

#include <cstddef>
#include <type_traits>

#include "render/vec3.h"

struct RenderContext;
struct RenderTarget;

// Draws a part's scene; called back once, synchronously, inside RenderPassToTexture. Any callable
// without arguments (a lambda capturing the part and the context it draws with): the callback
// refers to it without copying or allocating, so it is meant only as a parameter, alive for the
// call it is passed to.
class SceneCallback {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, SceneCallback> && std::is_invocable_v<F&>)
    SceneCallback(F&& scene)  // NOLINT(google-explicit-constructor): lambdas pass straight in
        : object_(const_cast<void*>(static_cast<const void*>(&scene))),
          call_([](void* object) { (*static_cast<std::remove_reference_t<F>*>(object))(); })
    {
    }
    // No scene: the pass only clears and captures.
    SceneCallback(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

    void operator()() const
    {
        if (call_) call_(object_);
    }

private:
    void* object_ = nullptr;
    void (*call_)(void*) = nullptr;
};

// Disables blending, lighting, colour material, light 0, 2-D texturing and fog; colour white.
void ResetDrawState();

// Copies the lower-left w x h of the current read buffer into level 0 of the texture (bound to
// GL_TEXTURE_2D of the active unit). A width of 800 always copies 600 rows, whatever h says.
void CopyFramebufferToTexture(GLuint texture, int w, int h);

// Draws the scene off-screen and copies it into the texture of destinationSlot. size 800 or 640
// renders and copies the screen size of screenMode (800 x 600 or 640 x 480); a size up to 600
// renders and copies size x size. The projection is 75 + fovOffset degrees, aspect 1.0,
// nearPlane..farPlane, with the camera eye sent as "CameraPos" and light as "LightPos" to the
// programs of programSlot (bound with both profiles enabled when the callback starts). The
// render target's context stays current.
void RenderPassToTexture(RenderContext& context, RenderTarget& target, SceneCallback scene, int programSlot,
                         Vec3 light, int size, int destinationSlot);

// glow = blur^iterations(mix(previous glow shrunk by 1.275 / 1.295 towards the centre, source,
// alpha)), where blur is one application of the fragment program of programSlot (reading the
// glow through its "decal" parameter), computed at size x size in the render target and copied
// back into the texture of glowSlot. The source is drawn as a screen quad with the context's
// captureSize (800: the screen part of a 1024 x 1024 capture; 512: the whole texture). The
// render target's context stays current.
void GlowPass(RenderContext& context, RenderTarget& target, int sourceSlot, int glowSlot, int size, double alpha,
              int iterations, int programSlot);

// How a film grain looks: its tint, the half-size of its quad and how often the grain picture
// repeats across the quad (2 or 3).
struct GrainLook {
    float red, green, blue;
    double halfSize;
    int repeats;
};

// Additive film grain over the current frame: the FilmSlot texture repeated on a square quad at
// distance 3.2, jittered by up to 0.05 and turned by a random angle each call (three draws of the
// show's random sequence), tinted, with alpha clamped to 0..1. Leaves blending on (additive) and
// depth test off.
void DrawGrain(double alpha, const GrainLook& look, RenderContext& context);
// The grain at a given jitter and angle (DrawGrain's three random draws made by the caller).
void DrawGrainAt(double alpha, const GrainLook& look, double jx, double jy, double angle, RenderContext& context);

// The scenes' grain: white, tiled twice, half-size sizeOffset + 3.5.
void DrawFilmOverlay(double alpha, double sizeOffset, RenderContext& context);
inline GrainLook FilmOverlayLook(double sizeOffset) { return GrainLook{1.0f, 1.0f, 1.0f, sizeOffset + 3.5, 2}; }

// Two black bars above and below the picture; as t grows the eye comes closer (3 - t) and the
// bars move out of the picture.
void DrawCinemaBars(double t);

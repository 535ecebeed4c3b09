// Cost of a part's off-screen work at 800 x 600 on this machine: one scene pass into a 1024 x 1024
// capture, then the two glow passes (128 x 128, three blur iterations each) of a typical frame.
// Runs on the offscreen video driver when there is no display. Each iteration ends with glFinish
// so the driver's queued work is counted.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <string>

#include "core/show_context.h"
#include "platform/window.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/passes.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"

namespace {

constexpr int kBlurSlot = 0;
constexpr int kCircularSlot = 5;
constexpr int kCapture = 300;
constexpr int kGlowA = 301;
constexpr int kGlowB = 302;
constexpr int kSprite = 303;

// A scene of 400 blended, textured billboards in front of the camera: about what a part draws.
void Scene(ShowContext& context)
{
    DisableProfiles(context);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    BindTextureSlot(context, kSprite);
    for (int i = 0; i < 400; ++i) {
        glPushMatrix();
        glTranslatef(-4.0f + (i % 20) * 0.4f, -3.0f + (i / 20) * 0.3f, -5.0f);
        glColor4f(0.3f + (i % 7) * 0.1f, 0.5f, 0.9f - (i % 5) * 0.1f, 0.6f);
        DrawBillboard(i * 9.0, 0.5, 0.5);
        glPopMatrix();
    }
    glDisable(GL_BLEND);
}

bool SetUpShow()
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!StartVideo() || !CreatePlatformWindow("render bench", 800, 600, false) || !CreateWindowContext() ||
        !CreateShowFrame(800, 600))
        return false;
    glViewport(0, 0, 800, 600);
    CreateRenderTarget(renderTarget);
    const std::filesystem::path data = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    LoadFragmentEffect(showContext, (data / "cgeffects/fragment_Blur256.cpp").c_str(), kBlurSlot);
    LoadFragmentEffect(showContext, (data / "cgeffects/fragment_Blur_circular.cpp").c_str(), kCircularSlot);
    CreateBlankTexture(showContext, kCapture, 1024, 1024);
    for (int slot : {kGlowA, kGlowB}) {
        CreateBlankTexture(showContext, slot, 128, 128);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // A soft round sprite, 64 x 64.
    std::vector<std::uint8_t> sprite(64 * 64 * 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::min(1.0f, std::hypot(x - 31.5f, y - 31.5f) / 32.0f);
            const auto v = static_cast<std::uint8_t>(255.0f * (1.0f - d) * (1.0f - d));
            for (int k = 0; k < 3; ++k) sprite[(y * 64 + x) * 3 + k] = v;
        }
    CreateBlankTexture(showContext, kSprite, 64, 64);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, sprite.data());
    return true;
}

void BM_ScenePassAndTwoGlowPasses(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window could be had");
        return;
    }
    showContext.screenMode = 2;
    for (auto _ : state) {
        ReturnToWindow(showContext, renderTarget);
        RenderPassToTexture(showContext, renderTarget, [] { Scene(showContext); }, kBlurSlot, showContext.camera.eye, 800, kCapture);
        showContext.captureSize = 800;
        GlowPass(showContext, renderTarget, kCapture, kGlowA, 128, 0.8, 3, kBlurSlot);
        showContext.captureSize = 512;
        GlowPass(showContext, renderTarget, kGlowA, kGlowB, 128, 0.8, 3, kCircularSlot);
        ReturnToWindow(showContext, renderTarget);
        DisableProfiles(showContext);
        glFinish();
    }
}
BENCHMARK(BM_ScenePassAndTwoGlowPasses)->Unit(benchmark::kMillisecond);

// The same off-screen work with an empty scene: the fixed cost of the passes themselves
// (context switches, clears, copies, blur iterations).
void EmptyScene(ShowContext& context) { DisableProfiles(context); }

void BM_EmptyScenePassAndTwoGlowPasses(benchmark::State& state)
{
    static const bool ready = SetUpShow();
    if (!ready) {
        state.SkipWithError("no GL window could be had");
        return;
    }
    for (auto _ : state) {
        ReturnToWindow(showContext, renderTarget);
        RenderPassToTexture(showContext, renderTarget, [] { EmptyScene(showContext); }, kBlurSlot, showContext.camera.eye, 800, kCapture);
        showContext.captureSize = 800;
        GlowPass(showContext, renderTarget, kCapture, kGlowA, 128, 0.8, 3, kBlurSlot);
        showContext.captureSize = 512;
        GlowPass(showContext, renderTarget, kGlowA, kGlowB, 128, 0.8, 3, kCircularSlot);
        ReturnToWindow(showContext, renderTarget);
        glFinish();
    }
}
BENCHMARK(BM_EmptyScenePassAndTwoGlowPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

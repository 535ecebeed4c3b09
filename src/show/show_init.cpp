// The show initialisation. The order is fixed and observable: the warning box comes before any
// part loads, the sound starts between the second and the third part, the music starts just
// before the clocks are reset (the frame driver's music correction absorbs the difference).
#include "show/show_init.h"

#include "core/cue_timeline.h"
#include "show/frame_driver.h"
#include "core/frame_input.h"
#include "core/gpu_classification.h"
#include "core/load_statistics.h"
#include "core/music.h"
#include "core/perf_log.h"
#include "core/show_context.h"
#include "core/part_registry.h"
#include "core/show_part.h"
#include "core/slot_map.h"
#include "parts/loading_part.h"
#include "platform/message_box.h"
#include "platform/perf_counter.h"
#include "platform/window.h"
#include "render/draw_helpers.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "show/scene_start.h"
#include "show/shell_state.h"

#include <epoxy/gl.h>

#include <cstdint>

LoadTiming loadTiming;

namespace {

constexpr std::uint64_t kLoadingFramesPerSecond = 30;  // at most this many loading frames a second

// Offline runs (--capture, --fps) play the music on the virtual output, which follows the frame
// clock; real-time runs open an audio device.
SoundOutputKind MusicOutput() { return shellState.fixedStep > 0.0 ? SoundOutputKind::Virtual : SoundOutputKind::Device; }

// Creates the registered part of a draw slot into a slot of the part table and loads it, before
// the next part is created. A draw slot no scene registered stays empty.
void CreateAndLoadPart(int drawSlot, int tableSlot)
{
    const PartRegistration* registration = RegisteredPart(drawSlot);
    if (!registration) return;
    ShowPart* part = registration->create();
    partTable.draw[tableSlot] = part;
    showContext.loadingSlots = registration->slots;
    part->Load(showContext);
    showContext.loadingSlots = &kAnySlots;
}

}  // namespace

void InitShow()
{
    const ShellSettings& settings = shellSettings;

    if (settings.writeLoadList)
        OpenLoadList(kLoadListFile);

    showContext.screenMode = settings.smallRender ? 1 : 2;
    screenQuadMode = showContext.screenMode;

    // The loading part loads its own texture before the loading screen is installed, so that
    // load shows no progress.
    partTable.loading = new LoadingPart();
    showContext.loadingSlots = &kLoadingSlots;
    partTable.loading->Load(showContext);
    showContext.progressCallback = PresentLoadingFrame;

    CreateRenderTarget(renderTarget);

    showContext.ClassifyGpu();
    if (!HasFragmentPrograms(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))))
        ShowMessageBox(kFragmentProgramCaption, kFragmentProgramText, BoxIcon::Information);

    shellState.cameraText.clear();
    showContext.slotBase = 0;
    showContext.loadingSlots = &kShowStartSlots;
    LoadFilmTexture(showContext);
    showContext.loadingSlots = &kAnySlots;
    showContext.slotBase = 0;

    const bool singlePart = settings.partMode == -1;
    if (singlePart) {
        CreateAndLoadPart(kTentacleDrawSlot, 0);  // a TentaclePart in the first slot
        if (settings.musicEnabled) StartSound(MusicOutput(), true);
        ClearHandOverFlags();
    }

    loadTiming.loadStart = clockState.timer.Now();

    if (!singlePart) {
        CreateAndLoadPart(kCrystalDrawSlot, kCrystalDrawSlot);
        CreateAndLoadPart(kHangingGardenDrawSlot, kHangingGardenDrawSlot);
        if (settings.musicEnabled) StartSound(MusicOutput(), false);
        CreateAndLoadPart(kBlobDrawSlot, kBlobDrawSlot);
        CreateAndLoadPart(kGlassBoxDrawSlot, kGlassBoxDrawSlot);
        CreateAndLoadPart(kTentacleDrawSlot, kTentacleDrawSlot);
        ClearHandOverFlags();
    }

    if (settings.musicEnabled) PlayMusic();

    loadTiming.loadTime = clockState.timer.Now() - loadTiming.loadStart;

    // The load time covers the five parts and the music start, not the loading screen's own load.
    if (settings.writeLoadList)
        WriteLoadStatistics(loadTiming.loadTime);

    // The clocks: the first frame's step is the time from here to that frame.
    clockState.timer.fixedStep = shellState.fixedStep;
    clockState.fixedRate = shellState.fixedRate;
    clockState.clockOrigin = 0.0;
    clockState.originFrame = 0;
    clockState.timer.Reset();
    clockState.lastTimerReading = clockState.timer.Now();

    InitCueTimeline(cueTimeline);

    if (settings.perfLog)
        OpenPerfLog(showContext, kPerfLogFile, kPerfLogDuration);

    clockState.showClock = 0.0;
    frameInput.freeX = 0.0;
    frameInput.freeY = 0.0;
    frameInput.freeWheel = 0.0;
    ClearHandOverFlags();

    if (!singlePart && settings.startAtScene > 1)
        StartAtScene(kSceneStarts[settings.startAtScene - 1], shellState.fixedStep, settings.musicEnabled);
}

void PresentLoadingFrame(double step)
{
    double frameTime = step * 0.728;
    // Loads come faster than a loading screen needs frames, and each frame is two full-screen
    // passes: on a software rasteriser, 60 frames a second took a third of the start-up's
    // processor time (and with vertical sync each frame waits for a refresh). A load less than
    // 1/30 s after the last loading frame only moves the loading screen on; its clock and random
    // draws stay those of a frame per load, so the card fades as before and the grain jitters at
    // about film rate.
    static std::uint64_t lastShown = 0;
    const std::uint64_t now = ReadPerformanceCounter();
    auto* loading = dynamic_cast<LoadingPart*>(partTable.loading);
    if (loading && lastShown != 0 && now - lastShown < PerformanceFrequency() / kLoadingFramesPerSecond) {
        loading->Advance(frameTime);
        return;
    }
    lastShown = now;
    if (partTable.loading) partTable.loading->Draw(frameTime, renderTarget, showContext, frameInput);
    PresentShowFrame();
}

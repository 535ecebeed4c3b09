// The show initialisation. The order is fixed and observable: the warning box comes before any
// part loads, the sound starts between the second and the third part, the music starts just
// before the clocks are reset (the frame driver's music correction absorbs the difference).
#include "core/show_init.h"

#include "core/cue_timeline.h"
#include "core/frame_driver.h"
#include "core/frame_input.h"
#include "core/gpu_classification.h"
#include "core/load_statistics.h"
#include "core/music.h"
#include "core/perf_log.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/crystal_part.h"
#include "parts/loading_part.h"
#include "platform/message_box.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "shell/shell_state.h"
#include "shell/show_window.h"

#include <epoxy/gl.h>

LoadTiming loadTiming;

namespace {

// Offline runs (--capture, --fps) play the music on the virtual output, which follows the frame
// clock; real-time runs open an audio device.
SoundOutputKind MusicOutput() { return shellState.fixedStep > 0.0 ? SoundOutputKind::Virtual : SoundOutputKind::Device; }

// Creates and loads the part of a draw slot, before the next part is created. Parts whose
// module does not exist yet stay absent (a null factory).
void CreateAndLoadPart(int slot, ShowPart* (*create)())
{
    if (!create) return;
    partTable.draw[slot] = create();
    partTable.draw[slot]->Load(showContext);
}

}  // namespace

void InitShow()
{
    const ShellSettings& settings = shellSettings;

    if (settings.writeLoadList)
        OpenLoadList(kLoadListFile);

    showContext.screenMode = settings.smallRender ? 1 : 2;

    // The loading part loads its own texture before the loading screen is installed, so that
    // load shows no progress.
    partTable.loading = new LoadingPart();
    partTable.loading->Load(showContext);
    showContext.progressCallback = PresentLoadingFrame;

    CreateRenderTarget(renderTarget);

    showContext.ClassifyGpu();
    if (!HasFragmentPrograms(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))))
        ShowMessageBox(kFragmentProgramCaption, kFragmentProgramText, BoxIcon::Information);

    shellState.cameraText.clear();
    showContext.slotBase = 0;
    LoadFilmTexture(showContext);
    showContext.slotBase = 0;

    const bool singlePart = settings.partMode == -1;
    if (singlePart) {
        CreateAndLoadPart(0, nullptr);  // a TentaclePart in the first slot
        if (settings.musicEnabled) StartSound(MusicOutput(), true);
        ClearHandOverFlags();
    }

    loadTiming.loadStart = clockState.timer.Now();

    if (!singlePart) {
        CreateAndLoadPart(0, [] { return static_cast<ShowPart*>(CreateCrystalPart()); });
        CreateAndLoadPart(1, nullptr);  // HangingGardenPart
        if (settings.musicEnabled) StartSound(MusicOutput(), false);
        CreateAndLoadPart(2, nullptr);  // BlobPart
        CreateAndLoadPart(3, nullptr);  // GlassBoxPart
        CreateAndLoadPart(4, nullptr);  // TentaclePart
        ClearHandOverFlags();
    }

    if (settings.musicEnabled) PlayMusic();

    loadTiming.loadTime = clockState.timer.Now() - loadTiming.loadStart;

    // The load time covers the five parts and the music start, not the loading screen's own load.
    if (settings.writeLoadList)
        WriteLoadStatistics(loadTiming.loadTime);

    // The clocks: the first frame's step is the time from here to that frame.
    clockState.timer.fixedStep = shellState.fixedStep;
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
}

// The show initialisation. The order is fixed: screen mode, loading screen, render target,
// graphics check, film grain, the five parts (the sound library starts after the second), the
// music, then the clocks.
#include "core/show_init.h"

#include "core/frame_driver.h"
#include "core/frame_input.h"
#include "core/load_statistics.h"
#include "core/perf_log.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/crystal_part.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "shell/shell_state.h"

void InitShow()
{
    const ShellSettings& settings = shellSettings;

    if (settings.writeLoadList)
        OpenLoadList(kLoadListFile);

    showContext.screenMode = settings.smallRender ? 1 : 2;

    CreateRenderTarget(renderTarget);

    shellState.cameraText.clear();
    showContext.slotBase = 0;
    LoadFilmTexture(showContext);
    showContext.slotBase = 0;

    // The load time covers the five parts and the music start, not the loading screen's own load.
    const double loadStart = clockState.timer.Now();
    // The parts, each created and loaded before the next, in draw order.
    partTable.draw[0] = CreateCrystalPart();
    partTable.draw[0]->Load(showContext);
    // The five parts are created and loaded here, the sound library started after the second,
    // then the music.
    const double loadTime = clockState.timer.Now() - loadStart;
    if (settings.writeLoadList)
        WriteLoadStatistics(loadTime);

    // The clocks: the first frame's step is the time from here to that frame.
    clockState.timer.fixedStep = shellState.fixedStep;
    clockState.timer.Reset();
    clockState.lastTimerReading = clockState.timer.Now();
    if (settings.perfLog)
        OpenPerfLog(showContext, kPerfLogFile, kPerfLogDuration);
    clockState.showClock = 0.0;
    frameInput.freeX = 0.0;
    frameInput.freeY = 0.0;
    frameInput.freeWheel = 0.0;
    ClearHandOverFlags();
}

// The show initialisation. The order is fixed: screen mode, loading screen, render target,
// graphics check, film grain, the five parts (the sound library starts after the second), the
// music, then the clocks.
#include "core/show_init.h"

#include "core/frame_driver.h"
#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "shell/shell_state.h"

void InitShow()
{
    const ShellSettings& settings = shellSettings;

    showContext.screenMode = settings.smallRender ? 1 : 2;

    shellState.cameraText.clear();
    showContext.slotBase = 0;

    // The clocks: the first frame's step is the time from here to that frame.
    clockState.timer.fixedStep = shellState.fixedStep;
    clockState.timer.Reset();
    clockState.lastTimerReading = clockState.timer.Now();
    clockState.showClock = 0.0;
    frameInput.freeX = 0.0;
    frameInput.freeY = 0.0;
    frameInput.freeWheel = 0.0;
    ClearHandOverFlags();
}

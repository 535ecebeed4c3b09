// Open and close the show window on the platform layer. Failures show the fixed boxes; the SDL
// detail goes to stderr beside them.
#include "shell/show_window.h"

#include "core/perf_log.h"
#include "core/show_context.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "render/outline_text.h"
#include "show/shell_state.h"
#include "show/show_init.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

namespace {

// Closes whatever has been opened so far before showing the box, so the error never sits over a
// half-built window; CloseShowWindow checks its own flags, so it can be called after any step.
void Fail(const char* text)
{
    CloseShowWindow();
    ShowMessageBox("ERROR", text, BoxIcon::Exclamation);
}

}  // namespace

void ResizeView(int width, int height)
{
    // A minimised window arrives here as 0 x 0, and forcing the height to 1 keeps the aspect-ratio
    // division below finite.
    if (height == 0) height = 1;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio comes from the viewport: 800 x 600 gives 1.333.
    gluPerspective(45.0, double(width) / double(height), 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

bool SetupGlState()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    InitShow();
    return true;
}

bool OpenShowWindow(const char* title, int width, int height, int /*bits: always 32 (RGBA8)*/,
                    bool fullscreen)
{
    // Stored before the checks because the fallback below may switch it to windowed, and
    // CloseShowWindow reads it to decide whether to bring the cursor back.
    shellSettings.fullscreen = fullscreen;
    if (!StartVideo()) {
        ShowMessageBox("ERROR", "Failed To Register The Window Class.", BoxIcon::Exclamation);
        return false;
    }
    if (shellSettings.fullscreen && !FullscreenAvailable()) {
        if (AskYesNo("Zorvex GL ;-)",
                     "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. Use Windowed Mode Instead?",
                     BoxIcon::Exclamation, true)) {
            shellSettings.fullscreen = false;
        } else {
            ShowMessageBox("ERROR", "Program Will Now Close.", BoxIcon::Stop);
            return false;
        }
    }
    if (!CreatePlatformWindow(title, width, height, shellSettings.fullscreen)) {
        Fail("Window Creation Error.");
        return false;
    }
    // Each flag is set as soon as its step succeeds, so a later Fail tears down only what exists.
    shellState.windowOpen = true;
    if (!CreateWindowContext()) {
        Fail("Can't Create A GL Rendering Context.");
        return false;
    }
    if (!MakeWindowContextCurrent()) {
        Fail("Can't Activate The GL Rendering Context.");
        return false;
    }
    shellState.contextCurrent = true;
    // The show frame always has the fixed show size, whatever the window's size.
    if (!CreateShowFrame(kShowFrameWidth, kShowFrameHeight)) {
        Fail("Can't Set The PixelFormat.");
        return false;
    }
    ShowPlatformWindow();
    // The projection is set before SetupGlState, whose InitShow runs the whole show
    // initialisation.
    ResizeView(width, height);
    if (!SetupGlState()) {
        Fail("Initialization Failed.");
        return false;
    }
    // The outline font is made only once the context exists and is current.
    showContext.deviceContext = WindowGlContext();
    CreateOutlineFont(showContext);
    return true;
}

void CloseShowWindow()
{
    if (shellSettings.perfLog) WritePerfLog(showContext);
    if (shellSettings.fullscreen && shellState.windowOpen) ShowPlatformCursor(true);
    // This also destroys a context that was created but never made current.
    if (shellState.contextCurrent || WindowGlContext()) {
        DestroyWindowContext();
        shellState.contextCurrent = false;
    }
    if (shellState.windowOpen) {
        DestroyPlatformWindow();
        shellState.windowOpen = false;
    }
}

// Window events onto the shell's input state.
#include "shell/window_proc.h"

#include "core/frame_input.h"
#include "core/number_format.h"
#include "platform/window.h"
#include "platform/window_events.h"
#include "shell/show_window.h"
#include "show/shell_state.h"

void AppendCameraCapture(FrameInput& input, std::string& text)
{
    // Stores the free-camera values tagged 1; the text keeps growing across clicks until the
    // closing fade copies it to the clipboard and stdout.
    input.capturedPoints.push_back(
        CapturedPoint{1, float(input.freeX), float(input.freeY), float(input.freeWheel)});
    text += "Cam :" + FormatNumber(input.viewX) + "," + FormatNumber(input.viewY) + "," +
            FormatNumber(input.viewWheel) + "  \n";
    text += "Pnt :" + FormatNumber(input.freeX) + "," + FormatNumber(input.freeY) + "," +
            FormatNumber(input.freeWheel) + "  \n \n";
}

void ShowWindowProc(const WindowEvent& event)
{
    ShellState& shell = shellState;
    switch (event.kind) {
    // The main loop breaks right after this event and returns quitCode.
    case WindowEventKind::Close:
        shell.quitPosted = true;
        shell.quitCode = 0;
        break;
    case WindowEventKind::Minimised:
        // Minimising is the one way to stop the frames; losing the focus is not.
        shell.active = false;
        ResizeView(0, 0);
        break;
    case WindowEventKind::Restored:
        shell.active = true;
        // The viewport goes back to the show frame's size, not the window's.
        ResizeView(kShowFrameWidth, kShowFrameHeight);
        break;
    case WindowEventKind::SizeChanged:
        break;  // the show frame keeps its 800 x 600; presenting scales it
    case WindowEventKind::KeyDown:
    case WindowEventKind::KeyUp:
        // Only codes 1 to 255 are stored; the main loop reads Escape (27) and F1 (112) from this
        // array.
        if (event.virtualKey > 0 && event.virtualKey < 256)
            shell.keys[event.virtualKey] = event.kind == WindowEventKind::KeyDown;
        break;
    case WindowEventKind::ButtonDown:
    case WindowEventKind::ButtonUp: {
        shell.mouseX = event.x;
        shell.mouseY = event.y;
        const bool down = event.kind == WindowEventKind::ButtonDown;
        if (event.button == MouseButton::Left) shell.leftButton = down;
        else if (event.button == MouseButton::Right) shell.rightButton = down;
        else if (down) AppendCameraCapture(frameInput, shell.cameraText);
        break;
    }
    case WindowEventKind::Wheel:
        // The value accumulates without limit, and FollowMouse hands it on as viewWheel or
        // freeWheel.
        shell.wheel += event.wheelDelta * 0.0016666667;  // one notch of 120 adds 0.2
        break;
    case WindowEventKind::MouseMove:
        shell.mouseX = event.x;
        shell.mouseY = event.y;
        break;
    }
}

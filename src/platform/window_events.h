// Window events in the terms the show's window procedure works with: keys by Windows virtual-key
// code, mouse positions in show-frame pixels (0..800, 0..600, centre = neutral), wheel in units
// of 1/120 notch.
#pragma once

enum class WindowEventKind {
    Close,      // close box, or SIGINT/SIGTERM (SDL turns them into a quit request)
    Minimised,
    Restored,
    KeyDown,    // also on auto-repeat
    KeyUp,
    ButtonDown,
    ButtonUp,
    Wheel,
    MouseMove,
    SizeChanged,
};

enum class MouseButton { Left, Right, Middle };

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Close;
    int virtualKey = 0;  // KeyDown/KeyUp: 1..255
    MouseButton button = MouseButton::Left;
    int wheelDelta = 0;  // 120 per notch, positive away from the user
    double x = 0, y = 0;  // show-frame pixels of the cursor
};

// Takes the next event the show cares about; false when the queue is empty. Keys without a
// virtual-key code and system keys (Alt held, F10, Alt itself) are dropped here.
bool PollWindowEvent(WindowEvent& event);

// Windows virtual-key code of an SDL key code, 0 when there is none.
int VirtualKeyOf(int sdlKeycode);

// Window coordinates to show-frame pixels, given the window size (letterboxed like the present).
void WindowToShowFrame(double wx, double wy, int windowW, int windowH, double& fx, double& fy);

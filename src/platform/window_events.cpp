// SDL events mapped onto the show's window-procedure events.
#include "platform/window_events.h"

#include "platform/window.h"

#include <SDL.h>

#include <algorithm>

// SDL letter and digit codes are contiguous, so each maps by offset onto the Windows codes
// 'A'..'Z' and '0'..'9'; SDLK_a yields 'A', the upper-case code.
int VirtualKeyOf(int key)
{
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    // F1..F12 and F13..F24 are each contiguous runs, so an offset suffices: F5 gives 112 + 4 =
    // 116.
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24) return 124 + (key - SDLK_F13);
    // Keypad 1..9 form a run, but keypad 0 sits apart in SDL's order, so it has its own case
    // below; keypad 3 gives 97 + 2 = 99.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL: case SDLK_RCTRL: return 17;
    case SDLK_LALT: case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_CAPSLOCK: return 20;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_PRINTSCREEN: return 44;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_LGUI: return 91;
    case SDLK_RGUI: return 92;
    case SDLK_APPLICATION: return 93;
    case SDLK_KP_0: return 96;
    case SDLK_KP_MULTIPLY: return 106;
    case SDLK_KP_PLUS: return 107;
    case SDLK_KP_MINUS: return 109;
    case SDLK_KP_PERIOD: return 110;
    case SDLK_KP_DIVIDE: return 111;
    case SDLK_NUMLOCKCLEAR: return 144;
    case SDLK_SCROLLLOCK: return 145;
    case SDLK_SEMICOLON: return 186;
    case SDLK_EQUALS: return 187;
    case SDLK_COMMA: return 188;
    case SDLK_MINUS: return 189;
    case SDLK_PERIOD: return 190;
    case SDLK_SLASH: return 191;
    case SDLK_BACKQUOTE: return 192;
    case SDLK_LEFTBRACKET: return 219;
    case SDLK_BACKSLASH: return 220;
    case SDLK_RIGHTBRACKET: return 221;
    case SDLK_QUOTE: return 222;
    // Any other key has no code; Translate drops the event on 0.
    default: return 0;
    }
}

// Fits the 800 x 600 frame into the window at the largest uniform scale and centres it, then
// inverts that. In a 1600 x 900 window the scale is min(2, 1.5) = 1.5, offX = (1600 - 1200) / 2 =
// 200 and offY = 0, so window point (1000, 450) becomes (533.3, 300). Points on the bars land
// outside 0..800 or 0..600.
void WindowToShowFrame(double wx, double wy, int windowW, int windowH, double& fx, double& fy)
{
    // A zero or negative size would divide by zero, so coordinates pass through unchanged.
    if (windowW <= 0 || windowH <= 0) {
        fx = wx;
        fy = wy;
        return;
    }
    const double scale = std::min(double(windowW) / kShowFrameWidth, double(windowH) / kShowFrameHeight);
    const double offX = (windowW - kShowFrameWidth * scale) * 0.5;
    const double offY = (windowH - kShowFrameHeight * scale) * 0.5;
    fx = (wx - offX) / scale;
    fy = (wy - offY) / scale;
}

namespace {

void CursorInShowFrame(int wx, int wy, WindowEvent& event)
{
    int w = 0, h = 0;
    // With no window, w and h stay 0 and the position is used as is.
    if (SDL_Window* window = PlatformWindowHandle()) SDL_GetWindowSize(window, &w, &h);
    WindowToShowFrame(wx, wy, w, h, event.x, event.y);
}

// Keys that Windows delivers as system keys, which never reach the show's key array.
bool IsSystemKey(const SDL_KeyboardEvent& key)
{
    return (key.keysym.mod & KMOD_ALT) != 0 || key.keysym.sym == SDLK_F10 ||
           key.keysym.sym == SDLK_LALT || key.keysym.sym == SDLK_RALT;
}

// Fills out and returns true only for the kinds the show handles; false makes PollWindowEvent move
// on to the next SDL event.
bool Translate(const SDL_Event& e, WindowEvent& out)
{
    switch (e.type) {
    case SDL_QUIT:
        out.kind = WindowEventKind::Close;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.kind = WindowEventKind::Close; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out.kind = WindowEventKind::Minimised; return true;
        case SDL_WINDOWEVENT_RESTORED: out.kind = WindowEventKind::Restored; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED: out.kind = WindowEventKind::SizeChanged; return true;
        default: return false;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (IsSystemKey(e.key)) return false;
        out.virtualKey = VirtualKeyOf(e.key.keysym.sym);
        if (out.virtualKey == 0) return false;
        out.kind = e.type == SDL_KEYDOWN ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Only the three main buttons count; any other button drops the event.
        if (e.button.button == SDL_BUTTON_LEFT) out.button = MouseButton::Left;
        else if (e.button.button == SDL_BUTTON_RIGHT) out.button = MouseButton::Right;
        else if (e.button.button == SDL_BUTTON_MIDDLE) out.button = MouseButton::Middle;
        else return false;
        out.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventKind::ButtonDown : WindowEventKind::ButtonUp;
        CursorInShowFrame(e.button.x, e.button.y, out);
        return true;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, so negating keeps positive away from the
        // user; two notches give 240.
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        // Horizontal-only scrolling leaves y at 0 and is dropped.
        if (notches == 0) return false;
        out.kind = WindowEventKind::Wheel;
        out.wheelDelta = notches * 120;
        return true;
    }
    case SDL_MOUSEMOTION:
        out.kind = WindowEventKind::MouseMove;
        CursorInShowFrame(e.motion.x, e.motion.y, out);
        return true;
    default:
        return false;
    }
}

}  // namespace

bool PollWindowEvent(WindowEvent& event)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Reset for every SDL event so fields set by a dropped event cannot leak into the one
        // returned.
        event = WindowEvent{};
        if (Translate(e, event)) return true;
    }
    return false;
}

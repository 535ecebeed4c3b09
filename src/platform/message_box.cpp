// Message boxes on SDL. SDL's X11 box needs the X core fonts (xfonts-base); where it fails the
// stderr copy is all the user gets, which is why it is always written first.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The offscreen and dummy drivers are chosen for runs nobody watches (tests, captures): a box
// there would either fail or, with DISPLAY set, pop up on a desktop and block the run.
bool BoxesWanted()
{
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

Uint32 BoxFlags(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    case BoxIcon::Exclamation: return SDL_MESSAGEBOX_WARNING;
    case BoxIcon::Stop: return SDL_MESSAGEBOX_ERROR;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

void ShowMessageBox(const char* caption, const char* text, BoxIcon icon)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (!BoxesWanted()) return;
    if (SDL_ShowSimpleMessageBox(BoxFlags(icon), caption, text, nullptr) != 0)
        std::fprintf(stderr, "(the message box could not be shown: %s)\n", SDL_GetError());
}

bool AskYesNo(const char* caption, const char* text, BoxIcon icon, bool headlessAnswer)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    if (BoxesWanted()) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        };
        const SDL_MessageBoxData data = {BoxFlags(icon), nullptr, caption, text, 2, buttons, nullptr};
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) == 0 && pressed >= 0) {
            std::fprintf(stderr, "-> %s\n", pressed == 1 ? "Yes" : "No");
            return pressed == 1;
        }
        std::fprintf(stderr, "(the question could not be shown: %s)\n", SDL_GetError());
    }
    std::fprintf(stderr, "-> %s (answered without a display)\n", headlessAnswer ? "Yes" : "No");
    return headlessAnswer;
}

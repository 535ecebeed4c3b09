// The window procedure's input state and the middle-button camera capture.
#include "core/frame_input.h"
#include "platform/window_events.h"
#include "show/shell_state.h"
#include "shell/window_proc.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace {

// Builds an event with only its kind set, so each test fills in just the fields that its event
// kind reads.
WindowEvent Event(WindowEventKind kind)
{
    WindowEvent e;
    e.kind = kind;
    return e;
}

TEST(WindowProc, WheelNotchesAccumulateBothWays)
{
    // shellState is process-wide, so the wheel is zeroed first; the sum then shows that deltas
    // add: 240 gives 0.4, and a further -120 takes away 0.2.
    shellState.wheel = 0.0;
    WindowEvent wheel = Event(WindowEventKind::Wheel);
    wheel.wheelDelta = 240;  // two notches up
    ShowWindowProc(wheel);
    EXPECT_NEAR(shellState.wheel, 0.4, 1e-6);
    wheel.wheelDelta = -120;
    ShowWindowProc(wheel);
    EXPECT_NEAR(shellState.wheel, 0.2, 1e-6);
}

TEST(WindowProc, KeysButtonsAndCloseRequest)
{
    WindowEvent key = Event(WindowEventKind::KeyDown);
    key.virtualKey = 27;
    ShowWindowProc(key);
    // A repeated KeyDown leaves the key as a plain flag, not a count, so the single KeyUp below
    // still clears it.
    ShowWindowProc(key);  // auto-repeat
    EXPECT_TRUE(shellState.keys[27]);
    key.kind = WindowEventKind::KeyUp;
    ShowWindowProc(key);
    EXPECT_FALSE(shellState.keys[27]);

    WindowEvent button = Event(WindowEventKind::ButtonDown);
    button.button = MouseButton::Right;
    button.x = 10;
    button.y = 20;
    ShowWindowProc(button);
    EXPECT_TRUE(shellState.rightButton);
    EXPECT_EQ(shellState.mouseX, 10);
    button.kind = WindowEventKind::ButtonUp;
    ShowWindowProc(button);
    EXPECT_FALSE(shellState.rightButton);

    // Relies on no earlier test in the process having posted a quit.
    EXPECT_FALSE(shellState.quitPosted);
    ShowWindowProc(Event(WindowEventKind::Close));
    EXPECT_TRUE(shellState.quitPosted);
    EXPECT_EQ(shellState.quitCode, 0);
    // Lowered again because shellState is shared by every later test.
    shellState.quitPosted = false;
}

TEST(WindowProc, MiddleClicksAppendCamAndPntLinesInClickOrder)
{
    FrameInput input;
    std::string text;
    // Each capture appends three lines: Cam from the view values, Pnt from the free-camera values,
    // then a line holding one space.
    AppendCameraCapture(input, text);
    EXPECT_EQ(text, "Cam :0.,0.,0.  \nPnt :0.,0.,0.  \n \n");

    input.viewX = 0.0175;
    input.viewY = -2.35;
    input.viewWheel = 0.2;
    input.freeX = 1.5;
    input.freeY = 0.05;
    input.freeWheel = 1234567.0;
    // The expected text fixes the number format: six significant digits (1234567 becomes
    // 1.23457e+006), three-digit exponents, and a trailing point on whole numbers (0 becomes
    // "0.").
    AppendCameraCapture(input, text);
    EXPECT_EQ(text, "Cam :0.,0.,0.  \nPnt :0.,0.,0.  \n \n"
                    "Cam :1.75e-002,-2.35,0.2  \nPnt :1.5,5.e-002,1.23457e+006  \n \n");
    // Each capture also pushes one point; the second carries flag 1, with x taken from freeX and z
    // from freeWheel.
    ASSERT_EQ(input.capturedPoints.size(), 2u);
    EXPECT_EQ(input.capturedPoints[1].flag, 1);
    EXPECT_FLOAT_EQ(input.capturedPoints[1].x, 1.5f);
    EXPECT_FLOAT_EQ(input.capturedPoints[1].z, 1234567.0f);
}

TEST(WindowEvents, KeysMapToWindowsVirtualKeyCodes)
{
    const struct {
        int sdl, vk;
    } cases[] = {
        {SDLK_ESCAPE, 27}, {SDLK_F1, 112}, {SDLK_F12, 123}, {SDLK_a, 'A'}, {SDLK_z, 'Z'},
        {SDLK_0, '0'},     {SDLK_9, '9'},  {SDLK_SPACE, 32}, {SDLK_RETURN, 13}, {SDLK_LEFT, 37},
        {SDLK_DOWN, 40},   {SDLK_LSHIFT, 16}, {SDLK_KP_0, 96}, {SDLK_KP_9, 105}, {SDLK_MINUS, 189},
        {SDLK_UNKNOWN, 0},
    };
    // Letters map to their uppercase character codes and an unknown key maps to 0; the SDL code is
    // streamed so that a failure names its case.
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyOf(c.sdl), c.vk) << c.sdl;
}

TEST(WindowEvents, CursorMapsIntoTheLetterboxedShowFrame)
{
    double x = 0, y = 0;
    // A window the size of the 800 x 600 frame maps each point to itself.
    WindowToShowFrame(400, 300, 800, 600, x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    // 1920 x 1080 desktop: the frame is scaled by 1.8 and centred with bars left and right.
    WindowToShowFrame(960, 540, 1920, 1080, x, y);
    // Frame width 800 * 1.8 = 1440 leaves bars of 240 on each side: (960 - 240) / 1.8 = 400 and
    // 540 / 1.8 = 300.
    EXPECT_DOUBLE_EQ(x, 400);
    EXPECT_DOUBLE_EQ(y, 300);
    // x = 240 is the inner edge of the left bar, so it maps to the frame's left edge.
    WindowToShowFrame(240, 0, 1920, 1080, x, y);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, 0);
}

}  // namespace

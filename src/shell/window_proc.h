// The show window's procedure: keeps the input state the main loop and the frame driver read
// (active flag, keys, buttons, wheel, cursor), turns a close request into the quit message, and
// records a camera capture on each middle click.
#pragma once
#include <string>

struct WindowEvent;
struct FrameInput;

void ShowWindowProc(const WindowEvent& event);

// Middle-click capture: appends {1, freeX, freeY, freeWheel} to the captured points, then the
// "Cam :" line of the viewer values and the "Pnt :" line of the free-camera values to text.
void AppendCameraCapture(FrameInput& input, std::string& text);

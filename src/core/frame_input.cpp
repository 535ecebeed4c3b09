// The process-wide FrameInput block (see frame_input.h).
#include "core/frame_input.h"

FrameInput frameInput;

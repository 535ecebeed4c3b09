// The show's own window for a test suite that draws whole parts.
#pragma once

// Opens the platform window (hidden), a GL context of its own, made current, and the show frame
// of width x height. The engine context's programs, textures, models and outline font are
// forgotten, as in a show that has just started: an earlier suite loaded them in its own context,
// and their numbers name nothing, or other objects, in this one. False when any step fails (the
// step has said why on stderr).
bool OpenShowWindow(const char* title, int width = 800, int height = 600);

// The show's soundtrack: composed in code, rendered and encoded at build time.
#pragma once
#include <string>

// Renders the track and writes music/[kTRACK] Quillaby.mp3 under outDir.
bool GenerateMusic(const std::string& outDir);

// Writes the unencoded 44 100 Hz stereo mix as a WAV file.
bool WriteMusicWav(const std::string& wavPath);

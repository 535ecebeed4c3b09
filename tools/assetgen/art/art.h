// The show's pictures and the font: every file under textures/ and meshes/ that is art.
#pragma once
#include <string>

// Writes textures/, the model files and material pictures under meshes/, and meshes/airone.ttf
// into outDir. Returns false (after a message on stderr) when a file cannot be written.
bool GenerateArt(const std::string& outDir);

// Writes one PNG showing every generated picture, unscrambled, with its name and size.
bool WriteContactSheet(const std::string& pngPath);

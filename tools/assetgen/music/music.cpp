// Placeholder until the synthesiser lands.
#include "music/music.h"

bool GenerateMusic(const std::string&) { return true; }
bool WriteMusicWav(const std::string&) { return true; }

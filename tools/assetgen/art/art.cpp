// Placeholder until the procedural art lands.
#include "art/art.h"

bool GenerateArt(const std::string&) { return true; }
bool WriteContactSheet(const std::string&) { return true; }

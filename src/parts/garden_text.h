// The hanging garden's five text lines, drawn one under the other in outline letters that pop in
// one by one. Entry 2 is a single space: an empty line between the two halves. Printable ASCII
// only (the outline font has no glyphs above 'z'), short enough to fit the close early view.
#pragma once

inline constexpr int kGardenTextEntries = 6;
inline constexpr const char* kGardenText[kGardenTextEntries] = {
    "glass moons", "hang still", " ", "the garden", "grows light", "in the dark",
};

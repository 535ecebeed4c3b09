// The words of the closing scene: three lines of greetings that flow around the cube and the two
// sets of credits written letter by letter at the end.
//
// Greeting lines: line 0 holds four names separated by three spaces, lines 1 and 2 five and four
// names separated by two spaces; every line ends with one space. The spacing matters: the text
// routine switches between the warm and the cold colour at every run of two or three spaces, so
// neighbouring names alternate (a single space inside a name keeps its colour). The names are
// invented. No "%" anywhere: the lines pass through a format step before drawing.
#pragma once

inline constexpr const char* kGreetingLines[3] = {
    "Quartzmoth   Fenwhistle   Lumenkraut   Tidalmere ",
    "Zorbel  Kelpwyrm  Peltrove  Mirthwane  Vexamoor ",
    "Glintmarrow  Thistlecog  Umbrafern  Saltvane ",
};

// Credit words, set 0 then set 1, each by row g = 1 (top), 0, -1 (bottom): index [set][1 - g].
inline constexpr const char* kCreditWords[2][3] = {
    {"Corvanth", "Software", "Development"},
    {"Quillaby", "                ", "Brightmoor 2006"},  // the middle row: sixteen spaces
};

// EaseCurve: the shaping function of the show's timed transitions (fades, camera moves, sizes).
#pragma once

// For t in 0..1 rises from 0 to 1; k = 1 is the plain cosine ease (1 - cos(pi t)) / 2, larger k
// start slower and end steeper. Outside 0..1 it repeats with period 2 and mirrors
// (EaseCurve(t) = EaseCurve(2 - t) for t in 1..2), which some scenes use to swing back.
double EaseCurve(double t, double k);

#pragma once

#include "color/ColorCube.hpp"
#include "color/RybAmounts.hpp"

namespace pigmavel {

// The RYB amounts for an RGB colour, as RgbColorToRyb finds them.
struct TRybAnswer {
    RybAmounts amounts;  // each in [0,1], k / 10^decimals for a whole k
    bool exact = false;  // RybColorToRgb of the amounts gives the asked colour itself
    TColor color = 0;    // what RybColorToRgb of the amounts gives
    double distance = 0; // CIEDE2000 from the asked colour to `color`; 0 when exact
};

// The inverse of RybColorToRgb on the unit cube: amounts of red, yellow and blue, each with at
// most `decimals` decimals (3 to 6), that give `color`.
//
// - First Newton's method on the ease weights (the cube is trilinear in them) gives amounts
//   whose continuous colour is nearest to the bytes; then the grid of 10^-decimals around them
//   is searched, nearest first, for amounts that RybColorToRgb turns into exactly these bytes,
//   then amounts near a face are tried on it, then a descent on the byte error. A match is made
//   as round as it stays exact (0.5 0.5 0.5 for 155 116 73). About a third of all RGB colours
//   can be reached from the cube; of those, 99.8% have such amounts with 3 decimals.
// - Otherwise (an unreachable colour such as cyan, black or pure blue, or one at the gamut's
//   edge with no grid amounts) the answer is, among the colours of the reachable-colour table
//   that have grid amounts, the one nearest by CIEDE2000 (kL = kC = kH = 1) between the two
//   colours as sRGB in CIELAB with the D65 white, by Little CMS; ties go to the smaller
//   TColor. `exact` is then false and `distance` that CIEDE2000.
//
// Every answer's color is what RybColorToRgb gives for its amounts, so exact is never claimed
// unless those bytes are the colour's. Amounts are the doubles k / 10^decimals, the values
// their decimal text parses to, so printing them with `decimals` decimals and typing them back
// gives `color`. Deterministic: no randomness, no dependence on threads or timing; exact answers
// use only IEEE arithmetic and the forward model, so they are the same on every machine, while
// nearest answers rank by Little CMS's CIEDE2000, whose maths-library calls could order a near
// tie differently with another C library (the search's own arithmetic only narrows the field;
// Little CMS's distance decides). The first call that needs the nearest search builds its
// index (CIELAB ranges over boxes of reachable colours, kept for the process; the README gives
// its cost); thread-safe.
//
// Throws std::invalid_argument when decimals is outside 3..6 or the colour's top byte is not
// 0, and std::runtime_error if Little CMS cannot build its transform. (Fewer than 3 decimals
// are refused: the 0.01 grid has about a million points for 5.5 million colours, so most
// answers would be nearest ones, each found after many candidates without grid amounts.)
TRybAnswer RgbColorToRyb(TColor color, int decimals = 3);

} // namespace pigmavel

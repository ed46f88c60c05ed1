#pragma once

#include "color/ColorCube.hpp"

namespace pigmavel {

// The RYB amounts for an RGB colour, as RgbColorToRyb finds them.
struct TRybAnswer {
    double Red = 0.0;    // amounts in [0,1], each k / 10^decimals for a whole k
    double Yellow = 0.0;
    double Blue = 0.0;
    bool Exact = false;  // RybColorToRgb(Red, Yellow, Blue) gives the asked colour itself
    TColor Color = 0;    // what RybColorToRgb(Red, Yellow, Blue) gives
    double Distance = 0; // CIEDE2000 from the asked colour to Color; 0 when Exact
};

// The inverse of RybColorToRgb on the unit cube: amounts of red, yellow and blue, each with at
// most `decimals` decimals (3 to 6), that give `color`.
//
// - A colour the cube reaches (about a third of all RGB colours, listed in the reachable-colour
//   table) is solved by Newton's method on the ease weights, then the grid of 10^-decimals
//   around the solution is searched, nearest first, for amounts that RybColorToRgb turns into
//   exactly these bytes. With 3 decimals 99.8% of the reachable colours have such amounts.
// - Otherwise (an unreachable colour such as cyan, black or pure blue, or a reachable one with
//   no answer on the grid) the answer is the reachable colour nearest by CIEDE2000 (CIELAB of
//   sRGB, D65 white, by Little CMS) that has grid amounts, with Exact false; ties go to the
//   smaller TColor. Each candidate is confirmed the same way, so Color is always the bytes the
//   amounts really give.
//
// Amounts are the doubles k / 10^decimals, the values their decimal text parses to, so
// printing them with `decimals` decimals and typing them back gives Color. Deterministic: no
// randomness, no dependence on threads or the floating-point environment. The first call that
// needs the nearest search builds its index (about a second, some tens of MiB, kept for the
// process); thread-safe. Throws std::invalid_argument when decimals is outside 3..6 or the
// colour's top byte is not 0.
TRybAnswer RgbColorToRyb(TColor color, int decimals = 3);

} // namespace pigmavel

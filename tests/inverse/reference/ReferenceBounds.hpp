#pragma once

#include "inverse/lab/Cielab.hpp"

#include <span>

namespace pigmavel::test::reference {

// Lightness, chroma and hue ranges of a set of CIELAB values; the hue arc holds the hue of
// every value with a stretched by any factor from 1 to 1.5 (a width of 360: any hue).
struct LchBox {
    double lowL, highL, lowC, highC, hueStart, hueWidth;
};

// The LchBox of a set of CIELAB values (not empty).
LchBox BoundsOf(std::span<const TLab> labs);

// A lower bound on the CIEDE2000 from `target` to any CIELAB value in `box`.
double LowerBound(const TLab& target, const LchBox& box);

// A lower bound on the CIEDE2000 between two CIELAB values, without its angles.
double PairLowerBound(const TLab& one, const TLab& two);

} // namespace pigmavel::test::reference

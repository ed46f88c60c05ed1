#pragma once

#include "color/TColor.hpp"

#include <array>
#include <cstdint>

namespace pigmavel::gamut {

// Whether RybColorToRgb gives `color` for any amounts in [0,1]^3, decided by exhaustion.
//
// The model narrows each amount to a float first, so the amounts that matter are the floats
// from 0 to 1 (a double in [0,1] narrows to one of them; -0 gives what +0 gives, its weight
// being +0 as well): a box of them is three ranges of bit patterns (for non-negative floats the
// order of the patterns is the order of the values). A box's colours are bounded channel by
// channel, with every rounding of the model accounted for (BoxBytes); a box whose bounds leave out
// `color` is dropped, any other is halved in the axis whose weights spread widest, down to
// single floats, where the model itself is asked. So `None` is a proof that no amounts give the
// colour, with no assumption about the shape of the map, and `Found` comes with amounts that
// give it. After `maxBoxes` boxes the answer is `Undecided`. One thread, the same boxes in the
// same order on every run.
struct AmountSearch {
    enum class Outcome { Found, None, Undecided };
    Outcome outcome = Outcome::Undecided;
    std::array<float, 3> amounts{}; // red, yellow, blue; when Found, RybColorToRgb gives the colour
    std::uint64_t boxes = 0;        // boxes looked at
};
AmountSearch SearchAmounts(TColor color, std::uint64_t maxBoxes);

// The bytes that RybColorToRgb can give for amounts whose floats lie between `low` and `high`
// (0 <= low <= high <= 1 in each axis): for each channel the least and the greatest, so every
// colour of the box has its bytes in [least, greatest]. Exposed for the tests.
struct ByteBounds {
    std::array<int, 3> least;
    std::array<int, 3> greatest;
};
ByteBounds BoxBytes(const std::array<float, 3>& low, const std::array<float, 3>& high);

} // namespace pigmavel::gamut

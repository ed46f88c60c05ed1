#pragma once

#include "color/RybAmounts.hpp"

namespace pigmavel::paint {

// The name this layer gave the amounts before they had one type for every layer.
using TRybAmounts = RybAmounts;

// A place on the painter's wheel: the amounts seen the way HSV sees RGB, with red, yellow and
// blue in the places of red, green and blue.
//  - hue in degrees, 0 <= hue < 360, following the cube's six coloured corners: red 0,
//    orange 60, yellow 120, green 180, blue 240, purple 300. Between two corners the amount
//    that differs between them moves linearly with the hue.
//  - value: the largest amount. saturation: (largest - smallest) / largest.
// Full value and saturation is the rim through the six corners; saturation 0 is the axis from
// white (0, 0, 0) to dark brown (1, 1, 1).
struct TRybWheel {
    double hue = 0.0;
    double saturation = 0.0;
    double value = 0.0;
};

// The wheel place of `amounts` (finite; not clamped, so amounts above 1 give a value above 1
// and a negative smallest amount a saturation above 1). On the grey axis (three equal amounts,
// white and dark brown included) the hue is 0 and the saturation 0. Each field is the exact
// result rounded once to double (found in integers, the same bits on every machine), except
// that a hue that rounds up to 360 is given as 0.
// Throws std::domain_error for a non-finite amount, or when the largest amount is not above 0
// while the amounts differ (no saturation is defined there).
TRybWheel RybToWheel(RybAmounts amounts);

// The amounts at a wheel place: the inverse of RybToWheel. Any finite hue is taken modulo 360;
// with saturation 0 the hue is ignored and the three amounts are the value. The largest amount
// is the value itself, the smallest value - value * saturation, and the moving one lies where
// the hue puts it between those two doubles; the smallest and the moving amount are each the
// exact result rounded once. RybToWheel then WheelToRyb gives the largest amount back exactly
// and the others within five units in the last place of the value (4.5 is the worst seen). One
// unit is out of reach for any hue stored as a double in degrees: between 256 and 360 its last
// place is 2^-44 degrees, a 2^-50.9 part of a sextant, about four units of a value near 1.
// TurnHue does not go through degrees and keeps more. Throws std::domain_error for a non-finite
// field, a negative saturation, a saturation above 0 with a value not above 0 (RybToWheel gives
// neither), or a smallest amount beyond the range of a double.
RybAmounts WheelToRyb(TRybWheel wheel);

// `amounts` turned by `degrees` around the wheel, keeping the largest and the smallest amount
// (so value and saturation) exactly. Amounts on the grey axis stay as they are. A turn by a
// multiple of 120 degrees moves the amounts round (red to yellow to blue) without arithmetic;
// any other turn moves the hue, and the middle amount is its exact value rounded once (a turn
// by 180 gives largest + smallest - amount for it). The exact value is found in integers, so
// every machine gives the same bits. Throws std::domain_error for a non-finite amount or turn.
RybAmounts TurnHue(RybAmounts amounts, double degrees);

// The same turn as a painter reads it, with `decimals` decimals (0 to 9): the amounts and the
// turn taken as their decimal texts (the shortest that read back as them; 0.147 is then
// exactly 147/1000, not the binary fraction its double holds), the turned amounts worked out
// exactly from those and rounded to `decimals` decimals, halves away from 0, each given as the
// double its decimal text reads back as. So the mean-like ties that 3-decimal colours turned
// by 30 or 90 degrees land on go away from 0 on every machine, and nothing is rounded twice.
// Throws std::invalid_argument for decimals outside 0 to 9, and std::domain_error as TurnHue.
RybAmounts TurnHue(RybAmounts amounts, double degrees, int decimals);

} // namespace pigmavel::paint

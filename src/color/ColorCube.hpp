#pragma once

#include "color/ColorError.hpp"
#include "color/TColor.hpp"

namespace pigmavel {

// a + t^2 (3 - 2t) (b - a), rounded once to single precision (ties to even).
//
// The ease weight is formed as (t*t) * (3 - 2*t), and every step up to the final rounding
// carries a 64-bit significand, as on the x87 unit, on every machine (53 bits would change the
// last bit where b - a nearly cancels a: (0x1.ffffp-1, 0x1.89ffp-62, 0x1.fe7ddp-126) gives
// 0x1.277edep-94). A NaN result is the one the x87 unit gives.
// Neither t nor the result is clamped: the weight is exactly 1 at t = -0.5 and 0 at t = 1.5.
// Throws EOverflow when the rounded magnitude exceeds the largest finite float. Independent of
// the caller's floating-point environment, which it leaves as it found it.
float CubicInterpolate(float t, float a, float b);

// The RGB colour of an RYB colour: trilinear interpolation across the RYB unit cube, each
// linear step eased by t^2 (3 - 2t). Bit-exact for every double input:
//  - red, yellow and blue are narrowed to float (ties to even) in that order before any
//    arithmetic; a magnitude that rounds beyond the largest finite float, an infinite amount
//    included, throws EOverflow; amounts below the float range become 0 or subnormal;
//  - per channel (red, green, blue) the cube is interpolated along blue at the (red, yellow)
//    corners (0,0), (0,1), (1,0), (1,1), then along yellow, then along red, each step by
//    CubicInterpolate, so each value passed on is a float; an out-of-range step throws EOverflow;
//  - v * 255 is rounded to int64 with ties to even and the channel byte is its low 8 bits
//    (-382.5 rounds to -382, byte 130); a product outside the int64 range, or a NaN amount,
//    which survives the narrowing and the interpolations, throws EInvalidOp.
// Amounts are never clamped: outside -0.5..1.5 the cubic extrapolates and the bytes wrap.
// Nothing is returned on error, and a failed call leaves no trace in the next one. The result
// does not depend on the caller's rounding mode, precision control, exception masks or flags,
// and the caller's floating-point environment is restored on return. Allocates nothing.
TColor RybColorToRgb(double red, double yellow, double blue);

// RybColorToRgb without exceptions, for callers that cannot catch (the C interface, and
// WebAssembly, which has no exceptions here): the same colour in `color` with ColorError::None,
// or the error RybColorToRgb would throw, `color` then 0. The same guarantees otherwise.
ColorError RybColorToRgb(double red, double yellow, double blue, TColor& color) noexcept;

namespace detail {

// RybColorToRgb without its fast run on doubles: every call step by step with the 64-bit
// significand. The same results and errors; for tests that compare the steps themselves.
TColor RybColorToRgbStepByStep(double red, double yellow, double blue);
ColorError RybColorToRgbStepByStep(double red, double yellow, double blue, TColor& color) noexcept;

} // namespace detail

} // namespace pigmavel

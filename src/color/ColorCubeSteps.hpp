#pragma once

// The pieces of the colour model that the single call and the batch share. Internal to the
// core: no environment switch here, the callers make it.

#include "color/ColorCube.hpp"
#include "color/ColorError.hpp"
#include "color/CubeCorners.hpp" // kCorner

namespace pigmavel::detail {

// The fast run on doubles, in the default SSE environment: true with the colour, or false when
// some step is unsure (its double result might differ from the extended one, or be an error).
bool FastRybColorToRgb(double red, double yellow, double blue, TColor& color) noexcept;

// The same run with the processor's vectors where it has them, the same answers.
bool FastRybColorToRgbLanes(double red, double yellow, double blue, TColor& color) noexcept;

// Throws the exception that goes with `error`: EOverflow, EInvalidOp, or nothing for None.
void ThrowColorError(ColorError error);

// A batch colour the fast run leaves to the step-by-step run; never returned to a caller.
inline constexpr auto kUnsure = static_cast<ColorError>(0xFF);

} // namespace pigmavel::detail

#pragma once

#include "color/ColorCube.hpp"
#include "color/ColorError.hpp"
#include "color/RybAmounts.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace pigmavel {

// Converts every colour of `amounts`, in one pass, into the same position of `colors` and
// `errors`. For each colour the caller gets exactly what RybColorToRgb(red, yellow, blue) gives,
// bit for bit: its TColor with ColorError::None, or, where that call throws, the colour 0 with
// the error it throws. An error in one colour changes nothing for the others. Returns the number
// of colours with an error.
//
// Same guarantees as RybColorToRgb: independent of the caller's floating-point environment, which
// is restored on return; allocates nothing; any length, any alignment. Throws
// std::invalid_argument, before converting anything, when the three spans differ in length.
std::size_t RybColorsToRgb(std::span<const RybAmounts> amounts, std::span<TColor> colors,
                           std::span<ColorError> errors);

} // namespace pigmavel

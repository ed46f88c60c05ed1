#pragma once

#include "color/RybAmounts.hpp"
#include "color/TColor.hpp"

#include <span>

namespace pigmavel::paint {

// The RGB colours of many amounts, in order, by the batch converter: what RybColorToRgb gives
// for each. `colors` must be as long as `amounts` (std::invalid_argument otherwise). Throws
// EOverflow or EInvalidOp, the first that any colour meets, as RybColorToRgb would.
void ColorsOf(std::span<const RybAmounts> amounts, std::span<TColor> colors);

} // namespace pigmavel::paint

#pragma once

#include "paint/Wheel.hpp"

#include <string>

namespace pigmavel::paint {

// The shortest decimal text that TextToFloat reads back as exactly `amount` (finite), without
// an exponent while the digits stay few: 0.7 -> "0.7", 1 -> "1", 1e-7 -> "1e-07"; -0 -> "0".
std::string AmountText(double amount);

// "RED YELLOW BLUE" with each amount as AmountText writes it.
std::string AmountsText(const RybAmounts& amounts);

// Each amount's decimal text (the shortest that reads back as it, as AmountText writes it)
// rounded to `decimals` decimals (0 to 9), halves away from 0, as the double that the rounded
// text reads back as: 0.1235 and 0.0625 give 0.124 and 0.063 at three decimals, whatever side
// of the decimal their doubles lie on. Integer arithmetic throughout, so every machine gives
// the same. Amounts too large to have such decimals (2^53 units or more), infinities and NaNs
// stay as they are. Throws std::invalid_argument for decimals outside 0 to 9.
RybAmounts RoundedAmounts(const RybAmounts& amounts, int decimals);

} // namespace pigmavel::paint

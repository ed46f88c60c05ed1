#pragma once

#include "paint/Wheel.hpp"

#include <string>

namespace pigmavel::paint {

// The shortest decimal text that TextToFloat reads back as exactly `amount` (finite), without
// an exponent while the digits stay few: 0.7 -> "0.7", 1 -> "1", 1e-7 -> "1e-07"; -0 -> "0".
std::string AmountText(double amount);

// "RED YELLOW BLUE" with each amount as AmountText writes it.
std::string AmountsText(const TRybAmounts& amounts);

// Each amount rounded to `decimals` decimals (0 to 9) from its exact value, halves away from 0,
// as the double that its decimal text reads back as: 0.0625 gives 0.063 at three decimals, and
// 0.1235, whose double lies just below 0.1235, gives 0.123. Amounts too large to have such
// decimals (2^53 units or more), infinities and NaNs stay as they are. Throws
// std::invalid_argument for decimals outside 0 to 9.
TRybAmounts RoundedAmounts(const TRybAmounts& amounts, int decimals);

} // namespace pigmavel::paint

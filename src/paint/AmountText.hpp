#pragma once

#include "paint/Wheel.hpp"

#include <string>

namespace pigmavel::paint {

// The shortest decimal text that TextToFloat reads back as exactly `amount` (finite), without
// an exponent while the digits stay few: 0.7 -> "0.7", 1 -> "1", 1e-7 -> "1e-07"; -0 -> "0".
std::string AmountText(double amount);

// "RED YELLOW BLUE" with each amount as AmountText writes it.
std::string AmountsText(const TRybAmounts& amounts);

// Each amount rounded to `decimals` decimals (0 to 9), halves away from 0, as the double that
// its decimal text reads back as; amounts too large to have such decimals stay as they are.
TRybAmounts RoundedAmounts(const TRybAmounts& amounts, int decimals);

} // namespace pigmavel::paint

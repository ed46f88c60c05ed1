#pragma once

#include "paint/Wheel.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace pigmavel::paint {

// The colour schemes painters build on the wheel, each a set of turns of one base colour.
enum class THarmony {
    Complement,      // +180
    SplitComplement, // +150, +210 (the complement's two neighbours, 30 degrees each side)
    Triad,           // +120, +240
    Square,          // +90, +180, +270
    Analogous,       // -30, +30
};

// The turns, in degrees and in the order above, that give the members after the base.
std::span<const double> HarmonyTurns(THarmony harmony);

// The word for a harmony on the command line and in palettes: "complement",
// "split-complement", "triad", "square", "analogous".
std::string_view HarmonyName(THarmony harmony);
std::optional<THarmony> HarmonyNamed(std::string_view name);

// The base colour followed by its members, each TurnHue(base, turn): the same largest and
// smallest amount, so the same saturation and value. A grey base gives copies of itself; the
// complement of a primary is the opposite secondary exactly (red and green, yellow and purple,
// blue and orange). Throws std::domain_error for a non-finite amount.
std::vector<RybAmounts> HarmonyOf(THarmony harmony, RybAmounts base);

// The same, with each member TurnHue(base, turn, decimals): worked out from the decimal texts
// and rounded to `decimals` decimals (0 to 9), as a painter reads it. The base is given as it
// is. Also throws std::invalid_argument
// for decimals outside 0 to 9.
std::vector<RybAmounts> HarmonyOf(THarmony harmony, RybAmounts base, int decimals);

} // namespace pigmavel::paint

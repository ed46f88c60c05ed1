#pragma once

#include "paint/Wheel.hpp"

#include <span>

namespace pigmavel::paint {

// One paint in a mix: its amounts and how much of it goes in (any unit, the same for all).
struct TMixPart {
    RybAmounts amounts;
    double weight = 1.0;
};

// The mix of the parts the way paint mixes on this cube: each amount is the weighted mean of
// that amount over the parts, sum(weight * amount) / sum(weight), formed exactly in integers
// and rounded once to the nearest double (ties to even), so every machine gives the same bits
// and a colour mixed with itself, in any proportions, is itself. Throws std::invalid_argument
// when there is no part, a weight is negative or not finite, or the weights add up to 0, and
// std::domain_error for a non-finite amount.
RybAmounts Mix(std::span<const TMixPart> parts);

// The same mix as a painter reads it, with `decimals` decimals (0 to 9): weights and amounts
// taken as their decimal texts (the shortest that read back as them), the mean worked out
// exactly from those and rounded to `decimals` decimals, halves away from 0, as the double its
// decimal text reads back as: 0.147 and 0.2 in equal parts give the tie 0.1735, so 0.174.
// Also throws std::invalid_argument for decimals outside 0 to 9.
RybAmounts Mix(std::span<const TMixPart> parts, int decimals);

} // namespace pigmavel::paint

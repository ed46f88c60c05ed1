#pragma once

#include "color/TColor.hpp"

#include <array>
#include <optional>

namespace pigmavel::detail {

// Amounts as whole numbers of 10^-decimals: red, yellow, blue.
using GridAmounts = std::array<long, 3>;

// Grid amounts k (each 0..10^decimals) with RybColorToRgb(k / 10^decimals) == target. Searched
// outward from the amounts of SolveWeights in rings of growing Chebyshev radius (at most
// `radius`), each ring in a fixed order; then with the amounts near a face put on it; then, if
// `thorough`, by descent on the squared byte error, along each amount out to 80 steps, and in
// rings out to 24 (a few ms, worth it for colours known to be reachable). The first match
// wins, made as round as it can be amount by amount (0.5 rather than 0.499 where both give the
// colour); empty when none is found.
std::optional<GridAmounts> FindGridAmounts(TColor target, int decimals, int radius = 3,
                                           bool thorough = true);

// FindGridAmounts on the 3-decimal grid first, then on each finer one up to `decimals`, the
// match given on the `decimals` grid. Amounts on a coarser grid lie on every finer one
// (k / 10^3 = 1000 k / 10^6), but the finer grid's search, a few of its small steps around the
// solver's amounts, can miss them: 41 47 56 has the amounts 0.696 0.68 1, which the 6-decimal
// search alone does not find. So a colour with grid amounts keeps them with more decimals.
std::optional<GridAmounts> FindCoarsestGridAmounts(TColor target, int decimals, int radius = 3,
                                                   bool thorough = true);

// The grid index nearest to amount t: t * 10^decimals rounded.
long GridIndex(double t, int decimals);

// k / 10^decimals as a double: the value the text of k with `decimals` decimals parses to.
double GridAmount(long k, int decimals);

} // namespace pigmavel::detail

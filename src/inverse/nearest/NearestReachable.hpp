#pragma once

#include "color/ColorCube.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include <optional>

namespace pigmavel::detail {

// A nearest answer: the colour, its CIEDE2000 from the asked colour, and amounts that give it.
struct NearestAnswer {
    TColor color = 0;
    double distance = 0.0; // DeltaE2000(RgbToLab(target), RgbToLab(color))
    GridAmounts amounts{}; // RybColorToRgb(amounts / 10^decimals) == color
};

// Among the colours of the reachable-colour table that have amounts with `decimals` decimals
// (3 to 6), other than `target`, the one nearest to `target` by DeltaE2000; ties go to the
// smaller TColor. The amounts are FindGridAmounts(color, decimals). With 3 decimals the
// candidates are known from the table of colours without such amounts; with more, the solver
// is asked about each colour that can still be the answer when the search meets it. Empty
// when no colour has such amounts (not met in practice). The first call builds the search's
// index (SharedNearestIndex).
std::optional<NearestAnswer> Nearest(TColor target, int decimals);

} // namespace pigmavel::detail

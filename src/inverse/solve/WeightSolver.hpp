#pragma once

#include "color/TColor.hpp"

#include <array>

namespace pigmavel::detail {

// The ease weights (each in [0,1]) whose continuous trilinear colour is nearest to the byte
// values of `target`: damped Newton from the cube's centre, then from the corners if that
// stalls. The same target always gives the same weights.
std::array<double, 3> SolveWeights(TColor target);

// The amount t in [0,1] whose ease weight t^2 (3 - 2t) is s.
double AmountOfWeight(double s);

} // namespace pigmavel::detail

#pragma once

#include "inverse/gamut/ReachableSet.hpp"

namespace pigmavel::gamut {

// The colours RybColorToRgb gives for amounts in [0,1]^3, as pigmavel-gamut-generate wrote them
// (tools/gamut/reachable.pgr, compiled into the library). Decoded on first use, once,
// thread-safe.
const ReachableSet& ReachableColors();

// The colours of ReachableColors() that have no amounts with 3 decimals (the solver finds none,
// FindGridAmounts(colour, 3)), as pigmavel-finer-only-generate wrote them
// (tools/gamut/finer-only.pgr).
// Decoded on first use, once, thread-safe.
const ReachableSet& FinerOnlyColors();

} // namespace pigmavel::gamut

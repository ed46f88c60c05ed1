#pragma once

#include "inverse/lab/Cielab.hpp"

#include <array>
#include <cstddef>
#include <span>

namespace pigmavel::detail {

// CIELAB values seen in lightness, chroma and hue: the ranges of L and C = hypot(a, b) and an
// arc (degrees, from `hueStart` counter-clockwise over `hueWidth`) holding the hue of every
// value. A width of 360 means any hue (a grey inside, or hues all round). CIEDE2000 stretches
// a by 1 + G before it takes the hue; the bounds below widen the arc for that themselves.
struct LchBox {
    double lowL, highL, lowC, highC, hueStart, hueWidth;
};

// The LchBox of a set of CIELAB values (not empty).
LchBox BoundsOf(std::span<const TLab> labs);

// CIELAB values with each of L, a and b in a range.
struct LabRange {
    double lowL, highL, lowA, highA, lowB, highB;
};

// An LchBox holding every value of `range` (looser than BoundsOf the values themselves, but
// found from the range's corners alone).
LchBox BoundsOf(const LabRange& range);

// The colour a search measures from, with what the bounds below would otherwise work out again
// for every box: its chroma, and the hue of its (s a, b) for the stretches s = 1 + G that
// CIEDE2000 applies, at G = k / kHueSteps, each computed the first time a bound asks for it
// (a search asks for a few of them thousands of times). Between two such steps the hue turns
// monotonically, so the hues at the steps around a range of G bound the hues within it, at
// most 0.5 / kHueSteps radians wider on each side. One per search: not thread-safe.
class BoundTarget {
public:
    static constexpr std::size_t kHueSteps = 1024; // G lies in [0, 1/2]: 512 steps used

    explicit BoundTarget(const TLab& lab);

    [[nodiscard]] const TLab& Lab() const noexcept { return lab_; }
    [[nodiscard]] double Chroma() const noexcept { return chroma_; }
    // The hue in degrees of ((1 + step / kHueSteps) a, b), step <= kHueSteps / 2.
    [[nodiscard]] double StretchedHue(std::size_t step) const;

private:
    TLab lab_;
    double chroma_;
    mutable std::array<double, kHueSteps / 2 + 1> hues_; // -1 until computed
};

// A lower bound on the CIEDE2000 from `target` to any CIELAB value in `box`. Term by term:
//   dE00^2 = (dL/SL)^2 + x^2 + y^2 + RT x y,  x = dC'/SC, y = dH'/SH,  -RC sin 60deg <= RT <= 0.
// Each of dL, dC', dH' is bounded below and each of SL, SC, SH, RC, |RT| above over the box:
// G lies between its values at the largest and the smallest mean chroma, C' between C and
// (1 + G) C, dH' >= 2 sqrt(C'1 C'2) sin(gap / 2) with the gap between the two hue arcs, and T
// (in SH) and the rotation angle (in RT) take their largest values over the arc where the mean
// hue can lie. The x, y part is then bounded by the least of x^2 + y^2 - |RT| x y over the
// quadrant above the lower bounds (a convex form, so at its corner or on an edge).
double LowerBound(const BoundTarget& target, const LchBox& box);

// A lower bound on the CIEDE2000 between two CIELAB values, without its angles.
double PairLowerBound(const TLab& one, const TLab& two);

// The largest that CIEDE2000's hue weight T and its |sin(2 dTheta)| (in RT) can be between
// `target` and any value in `box`: at their largest over the arcs where the mean hue can lie,
// the latter apart for a hue step from the target to the value that is positive (counter-
// clockwise) and one that is negative, since the mean hue lies on different sides for them.
struct HueWeightBounds {
    double topT;
    double rotationPositive;
    double rotationNegative;
};
HueWeightBounds WeightBoundsOf(const BoundTarget& target, const LchBox& box);

// LowerBound(target, box), setting `weights` to WeightBoundsOf(target, box) on the way: both
// come from the same arcs of mean hues, which the search then need not work out again for a
// box whose colours it ranges.
double LowerBound(const BoundTarget& target, const LchBox& box, HueWeightBounds& weights);

// The same lower bound for a value known to lie in a box, with the box's weight bounds in
// place of its own angles: no angle is computed, so it costs a few square roots. Every term
// but T and RT is exact, which makes it nearly the difference itself where RT is small.
double PairLowerBound(const TLab& target, const TLab& value, const HueWeightBounds& weights);

} // namespace pigmavel::detail

#pragma once

#include "inverse/Cielab.hpp"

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

// A lower bound on the CIEDE2000 from `target` to any CIELAB value in `box`. Term by term:
//   dE00^2 = (dL/SL)^2 + x^2 + y^2 + RT x y,  x = dC'/SC, y = dH'/SH,  -RC sin 60deg <= RT <= 0.
// Each of dL, dC', dH' is bounded below and each of SL, SC, SH, RC, |RT| above over the box:
// G lies between its values at the largest and the smallest mean chroma, C' between C and
// (1 + G) C, dH' >= 2 sqrt(C'1 C'2) sin(gap / 2) with the gap between the two hue arcs, and T
// (in SH) and the rotation angle (in RT) take their largest values over the arc where the mean
// hue can lie. The x, y part is then bounded by the least of x^2 + y^2 - |RT| x y over the
// quadrant above the lower bounds (a convex form, so at its corner or on an edge).
double LowerBound(const TLab& target, const LchBox& box);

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
HueWeightBounds WeightBoundsOf(const TLab& target, const LchBox& box);

// The same lower bound for a value known to lie in a box, with the box's weight bounds in
// place of its own angles: no angle is computed, so it costs a few square roots. Every term
// but T and RT is exact, which makes it nearly the difference itself where RT is small.
double PairLowerBound(const TLab& target, const TLab& value, const HueWeightBounds& weights);

// Where DeltaE2000(target, candidate) lies, from CIEDE2000 in plain double arithmetic, when
// `target` is exactly what Little CMS gives and `candidate` is within LabFormula::kTolerance
// of Little CMS's value in each of L, a, b, and has a chroma of at least kGreyChroma (nearer
// grey its hue is not known well enough). [low, high] is the formula's value widened by
// kFormulaMargin and, where the two hues are within a hair of opposite, by both sides of the
// formula's jump there (the mean hue turns by 180 degrees, so T and RT change at once).
//
// A change of kTolerance in each of the candidate's values moves CIEDE2000 by less than
// 0.002: the lightness and chroma terms have slopes below 2, the stretch G below 0.03 per unit
// of mean chroma, and the hue term at most 2 sqrt(C1 C2) times half the turn of the hue, which
// is kTolerance / C2 radians. kFormulaMargin is five times that.
//
// No angle is computed: the hue step and the mean hue come from the two hue directions and
// their bisector, T from the multiple-angle formulas. Only RT needs the mean hue in degrees;
// the range first takes RT anywhere within `weights` (the candidate lies in a box with those
// bounds), and computes it only when the range could then still reach below `ceiling` and RT
// widens it by more than a hundredth. Where the lightness and chroma terms alone put the
// distance above `ceiling`, the range stops there: its high end is then infinite.
inline constexpr double kGreyChroma = 0.5;
inline constexpr double kFormulaMargin = 0.01;
struct DistanceRange {
    double low;
    double high;
};
DistanceRange DeltaE2000Range(const TLab& target, const TLab& candidate,
                              const HueWeightBounds& weights, double ceiling) noexcept;

} // namespace pigmavel::detail

#pragma once

#include "inverse/lab/Ciede2000.hpp"
#include "inverse/nearest/DeltaEBounds.hpp"

#include <cstddef>

namespace pigmavel::detail {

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
// widens it by more than a hundredth. Where the lightness and chroma terms alone, or they and
// the hue term taken without its angle (T and RT at their bounds in `weights`), put the
// distance above `ceiling`, the range stops there: its high end is then infinite.
inline constexpr double kGreyChroma = 0.5;
inline constexpr double kFormulaMargin = 0.01;
struct DistanceRange {
    double low;
    double high;
};
DistanceRange DeltaE2000Range(const TLab& target, const TLab& candidate,
                              const HueWeightBounds& weights, double ceiling) noexcept;

// The values DeltaE2000Range stops at, worked out for up to kStageColours candidates at once
// (the same arithmetic, in one loop whose colours the processor works on side by side rather
// than one call after another): each candidate's lightness term, the square with the chroma
// term at RT's most, and the square with the angle-free hue term too (negative where that
// stage does not apply). Rejects(i, ceiling) is true where DeltaE2000Range(target, candidate
// i, weights, ceiling) would stop at one of them with a low end above `ceiling` (each stage is
// a lower bound less kFormulaMargin, so such a candidate lies farther than `ceiling` whatever
// the last bits); the others need DeltaE2000Range itself, which Range(i, candidate i, ceiling)
// gives from the values worked out here rather than again (bit for bit where doubles are
// evaluated as doubles; on the x87 unit, which keeps some in wider registers, a range that may
// differ from it in the last bits and holds the distance all the same). Candidates must have a
// chroma of at least kGreyChroma, as for DeltaE2000Range.
inline constexpr std::size_t kStageColours = 8;
class RangeStages {
public:
    RangeStages(const TLab& target, double targetChroma, const TLab* candidates, std::size_t count,
                const HueWeightBounds& weights) noexcept;
    [[nodiscard]] bool Rejects(std::size_t i, double ceiling) const noexcept;
    [[nodiscard]] DistanceRange Range(std::size_t i, const TLab& candidate,
                                      double ceiling) const noexcept;

    // What the stages work out for a candidate and the rest of the range takes up: its
    // lightness term, both colours' a' and C', their mean C', the chroma term and RC there.
    struct Values {
        double l, a1, a2, cp1, cp2, meanC, x, rc;
    };

private:
    TLab target_;
    HueWeightBounds weights_;
    Values values_[kStageColours];
    double floor_[kStageColours];
    double least_[kStageColours];
};

} // namespace pigmavel::detail

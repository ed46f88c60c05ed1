#include "inverse/nearest/DeltaERange.hpp"

#include "inverse/lab/Ciede2000.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pigmavel::detail {

using namespace ciede2000;

namespace {

// How far LabFormula's values may be from Little CMS's.
constexpr double kTolerance = LabFormula::kTolerance;

constexpr double kNoCeiling = std::numeric_limits<double>::infinity();

// The squared CIEDE2000 from its differences and means, the mean hue in degrees.
double SquaredAt(double dL, double dC, double dH, double meanL, double meanC, double meanHue) {
    return Squared(dL / SL(meanL), dC / SC(meanC), dH / SH(meanC, T(meanHue)), RT(meanHue, meanC));
}

// The range with every angle computed: for hues a hair from opposite, where the bisector of
// the two hue directions is too short to trust.
DistanceRange RangeWithAngles(const TLab& target, const TLab& candidate) {
    const auto [a1, a2, cp1, cp2] = Prime(target, candidate);
    const double h1 = HueDegrees(target.b, a1);
    const double h2 = HueDegrees(candidate.b, a2);
    const double step = h2 - h1;
    const double dL = candidate.L - target.L;
    const double dC = cp2 - cp1;
    const double meanL = 0.5 * (target.L + candidate.L);
    const double meanC = 0.5 * (cp1 + cp2);

    // The hue step on the shorter way round, and the mean hue halfway along it.
    // (The lambda captures copies: clang 14, which the fuzz build uses, cannot capture
    // structured bindings.)
    const auto squared = [&, c1 = cp1, c2 = cp2](double hueStep, double meanHue) {
        return SquaredAt(dL, dC, DeltaH(c1, c2, hueStep), meanL, meanC, meanHue);
    };
    const double shorter = step > 180.0 ? step - 360.0 : (step < -180.0 ? step + 360.0 : step);
    double mean = h1 + 0.5 * shorter;
    mean = mean < 0.0 ? mean + 360.0 : (mean >= 360.0 ? mean - 360.0 : mean);
    double low = squared(shorter, mean);
    double high = low;

    // Within the candidate's possible turn (kTolerance / C2 radians, doubled) of opposite
    // hues, the other way round and the other mean count too.
    const double turn = 2.0 * kTolerance / (cp2 * kDegree) + 1e-5;
    if (std::fabs(std::fabs(step) - 180.0) <= turn) {
        const double other = shorter > 0.0 ? shorter - 360.0 : shorter + 360.0;
        const double otherMean = mean < 180.0 ? mean + 180.0 : mean - 180.0;
        for (const double value :
             {squared(other, otherMean), squared(shorter, otherMean), squared(other, mean)}) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
    return DistanceRange{std::sqrt(std::max(0.0, low)) - kFormulaMargin,
                         std::sqrt(std::max(0.0, high)) + kFormulaMargin};
}

// DeltaE2000Range past its three stages, from the values they worked out: the hue term with
// T from the mean hue's direction, and RT within the box's bounds or computed.
DistanceRange RangeWithHue(const TLab& target, const TLab& candidate,
                           const HueWeightBounds& weights, double ceiling,
                           const RangeStages::Values& v) noexcept {
    const double l = v.l;
    const double a1 = v.a1;
    const double a2 = v.a2;
    const double cp1 = v.cp1;
    const double cp2 = v.cp2;
    const double meanC = v.meanC;
    const double x = v.x;
    const double rc = v.rc;
    if (cp1 == 0.0) {
        // A target with no chroma: no hue term (dH' = 0), so neither T nor RT counts.
        const double value = std::sqrt(l * l + x * x);
        return DistanceRange{value - kFormulaMargin, value + kFormulaMargin};
    }
    // The hue directions, the cosine and sine of the step between them, and their bisector,
    // the direction of the mean hue.
    const double u1 = a1 / cp1;
    const double v1 = target.b / cp1;
    const double u2 = a2 / cp2;
    const double v2 = candidate.b / cp2;
    const double cosStep = u1 * u2 + v1 * v2;
    const double sinStep = u1 * v2 - v1 * u2;
    // Within 0.8 degrees of opposite, the angles decide.
    if (cosStep < -0.9999) {
        return RangeWithAngles(target, candidate);
    }
    const double halfSine = std::sqrt(std::max(0.0, 0.5 * (1.0 - cosStep)));
    // (11) with sin(dh' / 2) from the half-angle formula.
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * (sinStep < 0.0 ? -halfSine : halfSine);
    const double bisector = std::sqrt((u1 + u2) * (u1 + u2) + (v1 + v2) * (v1 + v2));
    const double c = (u1 + u2) / bisector; // cos and sin of the mean hue
    const double s = (v1 + v2) / bisector;
    const double y = dH / SH(meanC, TOfDirection(c, s));
    const double base = l * l + x * x + y * y;

    // RT x y: RT = -RC sin(2 dTheta) lies in [-RC top, 0], top the box's bound for the sign
    // of the hue step.
    const double top = dH >= 0.0 ? weights.rotationPositive : weights.rotationNegative;
    const double most = rc * top * x * y; // RT x y lies between -most and 0
    double low = std::sqrt(std::max(0.0, base - std::max(most, 0.0)));
    double high = std::sqrt(std::max(0.0, base - std::min(most, 0.0)));
    if (high - low > 0.01 && low - kFormulaMargin <= ceiling) {
        const double rt = -std::sin(2.0 * DeltaTheta(HueDegrees(s, c))) * rc;
        low = high = std::sqrt(std::max(0.0, base + rt * x * y));
    }
    return DistanceRange{low - kFormulaMargin, high + kFormulaMargin};
}

// Far from the target, the hue term without its angles: dH'^2 = 2 C'1 C'2 (1 - cos dh') is
// the squared distance of (a'1, b1) and (a'2, b2) less dC'^2, SH at most with T at the
// box's top, and RT x y at its most (-RC top |x| y) where dC' and dH' may share a sign.
// dH' has the sign of the cross product of the two, unless the candidate's hue, which may
// turn by kTolerance / C'2 radians, can bring it to the other side; near opposite hues the
// angles decide, later. The rounding of the difference (a few 1e-14 of the squares) moves
// dH' by far less than kFormulaMargin. The least squared distance that leaves, or -1 for a
// grey target or hues near opposite, where it does not apply.
double LeastWithoutAngles(const TLab& target, const TLab& candidate, const HueWeightBounds& weights,
                          const RangeStages::Values& v, double topEither) {
    const double dotProduct = v.a1 * v.a2 + target.b * candidate.b;
    if (!(v.cp1 > 0.0 && dotProduct >= -0.999 * v.cp1 * v.cp2)) {
        return -1.0;
    }
    const double da = v.a2 - v.a1;
    const double db = candidate.b - target.b;
    const double dC = v.cp2 - v.cp1;
    const double hueSquare = std::max(0.0, da * da + db * db - dC * dC);
    const double yLow = std::sqrt(hueSquare) / SH(v.meanC, weights.topT);
    const double cross = v.a1 * candidate.b - target.b * v.a2;
    const double unsure = (2.0 * kTolerance / v.cp2 + 1e-7) * v.cp1 * v.cp2;
    double top = 0.0;
    if (std::fabs(cross) <= unsure) {
        top = topEither;
    } else if (cross > 0.0 && dC > 0.0) {
        top = weights.rotationPositive;
    } else if (cross < 0.0 && dC < 0.0) {
        top = weights.rotationNegative;
    }
    const double r = v.rc * top;
    const double ax = std::fabs(v.x);
    const double y = std::max(yLow, 0.5 * r * ax);
    return v.l * v.l + ax * ax + y * y - r * ax * y;
}

} // namespace

DistanceRange DeltaE2000Range(const TLab& target, const TLab& candidate,
                              const HueWeightBounds& weights, double ceiling) noexcept {
    // Most candidates stop at the lightness term, or at it and the chroma term with RT at its
    // most: x^2 + y^2 + RT x y >= (1 - RT^2 / 4) x^2, and |RT| <= 2 top.
    const double reach = ceiling + kFormulaMargin;
    const double dL = candidate.L - target.L;
    const double l = dL / SL(0.5 * (target.L + candidate.L));
    if (reach >= 0.0 && l * l > reach * reach) {
        return DistanceRange{std::fabs(l) - kFormulaMargin, kNoCeiling};
    }
    const auto [a1, a2, cp1, cp2] = Prime(target, candidate);
    const double meanC = 0.5 * (cp1 + cp2);
    const double x = (cp2 - cp1) / SC(meanC);
    const double topEither = std::max(weights.rotationPositive, weights.rotationNegative);
    const double floor = l * l + (1.0 - topEither * topEither) * x * x;
    if (reach >= 0.0 && floor > reach * reach) {
        return DistanceRange{std::sqrt(floor) - kFormulaMargin, kNoCeiling};
    }
    const RangeStages::Values values{l, a1, a2, cp1, cp2, meanC, x, RC(meanC)};
    if (reach >= 0.0) {
        const double least = LeastWithoutAngles(target, candidate, weights, values, topEither);
        if (least > reach * reach) {
            return DistanceRange{std::sqrt(least) - kFormulaMargin, kNoCeiling};
        }
    }
    return RangeWithHue(target, candidate, weights, ceiling, values);
}

RangeStages::RangeStages(const TLab& target, double targetChroma, const TLab* candidates,
                         std::size_t count, const HueWeightBounds& weights) noexcept
    : target_(target), weights_(weights) {
    // The arithmetic of DeltaE2000Range's first three stages, step for step, so that each
    // value comes out bit for bit the same; where a stage does not apply, -1.
    const double topEither = std::max(weights.rotationPositive, weights.rotationNegative);
    for (std::size_t i = 0; i < count; ++i) {
        const TLab& candidate = candidates[i];
        const double dL = candidate.L - target.L;
        const double l = dL / SL(0.5 * (target.L + candidate.L));
        const double g = G(0.5 * (targetChroma + Chroma(candidate.a, candidate.b)));
        const double a1 = PrimedA(target.a, g);
        const double a2 = PrimedA(candidate.a, g);
        const double cp1 = Chroma(a1, target.b);
        const double cp2 = Chroma(a2, candidate.b);
        const double meanC = 0.5 * (cp1 + cp2);
        const double x = (cp2 - cp1) / SC(meanC);
        values_[i] = Values{l, a1, a2, cp1, cp2, meanC, x, RC(meanC)};
        floor_[i] = l * l + (1.0 - topEither * topEither) * x * x;
        least_[i] = LeastWithoutAngles(target, candidate, weights, values_[i], topEither);
    }
}

bool RangeStages::Rejects(std::size_t i, double ceiling) const noexcept {
    const double reach = ceiling + kFormulaMargin;
    if (reach < 0.0) {
        return false;
    }
    const double reach2 = reach * reach;
    const double l = values_[i].l;
    if (l * l > reach2) {
        return std::fabs(l) - kFormulaMargin > ceiling;
    }
    if (floor_[i] > reach2) {
        return std::sqrt(floor_[i]) - kFormulaMargin > ceiling;
    }
    if (least_[i] > reach2) {
        return std::sqrt(least_[i]) - kFormulaMargin > ceiling;
    }
    return false;
}

DistanceRange RangeStages::Range(std::size_t i, const TLab& candidate,
                                 double ceiling) const noexcept {
    // DeltaE2000Range's stages in its order, on the values it would work out.
    const double reach = ceiling + kFormulaMargin;
    const double l = values_[i].l;
    if (reach >= 0.0 && l * l > reach * reach) {
        return DistanceRange{std::fabs(l) - kFormulaMargin, kNoCeiling};
    }
    if (reach >= 0.0 && floor_[i] > reach * reach) {
        return DistanceRange{std::sqrt(floor_[i]) - kFormulaMargin, kNoCeiling};
    }
    if (reach >= 0.0 && least_[i] > reach * reach) {
        return DistanceRange{std::sqrt(least_[i]) - kFormulaMargin, kNoCeiling};
    }
    return RangeWithHue(target_, candidate, weights_, ceiling, values_[i]);
}

} // namespace pigmavel::detail

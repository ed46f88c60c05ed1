#include "inverse/DeltaERange.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pigmavel::detail {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// How far LabFormula's values may be from Little CMS's.
constexpr double kTolerance = LabFormula::kTolerance;

constexpr double kNoCeiling = std::numeric_limits<double>::infinity();

double HueDegrees(double b, double a) {
    const double h = std::atan2(b, a) / kDegree;
    return h < 0.0 ? h + 360.0 : h;
}

double Seventh(double c) {
    const double c2 = c * c;
    return c2 * c2 * c2 * c;
}

// CIEDE2000's a' = (1 + G) a of both colours and their chromas C' = sqrt(a'^2 + b^2).
struct Primed {
    double a1;
    double a2;
    double cp1;
    double cp2;
};
Primed Prime(const TLab& target, const TLab& candidate) {
    const double c1 = std::sqrt(target.a * target.a + target.b * target.b);
    const double c2 = std::sqrt(candidate.a * candidate.a + candidate.b * candidate.b);
    const double meanC7 = Seventh(0.5 * (c1 + c2));
    const double g = 0.5 * (1.0 - std::sqrt(meanC7 / (meanC7 + 6103515625.0)));
    const double a1 = (1.0 + g) * target.a;
    const double a2 = (1.0 + g) * candidate.a;
    const double cp1 = std::sqrt(a1 * a1 + target.b * target.b);
    const double cp2 = std::sqrt(a2 * a2 + candidate.b * candidate.b);
    return {a1, a2, cp1, cp2};
}

// The squared CIEDE2000 from its differences and means (kL = kC = kH = 1), the mean hue in
// degrees.
double Squared(double dL, double dC, double dH, double meanL, double meanC, double meanHue) {
    const double h = meanHue * kDegree;
    const double t = 1.0 - 0.17 * std::cos(h - 30.0 * kDegree) + 0.24 * std::cos(2.0 * h) +
                     0.32 * std::cos(3.0 * h + 6.0 * kDegree) -
                     0.20 * std::cos(4.0 * h - 63.0 * kDegree);
    const double l50 = (meanL - 50.0) * (meanL - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * meanC;
    const double sh = 1.0 + 0.015 * meanC * t;
    const double x = (meanHue - 275.0) / 25.0;
    const double rotation = 30.0 * std::exp(-x * x) * kDegree;
    const double c7 = Seventh(meanC);
    const double rt = -std::sin(2.0 * rotation) * 2.0 * std::sqrt(c7 / (c7 + 6103515625.0));
    const double l = dL / sl;
    const double c = dC / sc;
    const double hh = dH / sh;
    return l * l + c * c + hh * hh + rt * c * hh;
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
    const double chord = 2.0 * std::sqrt(cp1 * cp2);

    // The hue step on the shorter way round, and the mean hue halfway along it.
    const auto squared = [&](double hueStep, double meanHue) {
        return Squared(dL, dC, chord * std::sin(0.5 * hueStep * kDegree), meanL, meanC, meanHue);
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

} // namespace

DistanceRange DeltaE2000Range(const TLab& target, const TLab& candidate,
                              const HueWeightBounds& weights, double ceiling) noexcept {
    // Most candidates stop at the lightness term, or at it and the chroma term with RT at its
    // most: x^2 + y^2 + RT x y >= (1 - RT^2 / 4) x^2, and |RT| <= 2 top.
    const double reach = ceiling + kFormulaMargin;
    const double dL = candidate.L - target.L;
    const double meanL = 0.5 * (target.L + candidate.L) - 50.0;
    const double sl = 1.0 + 0.015 * meanL * meanL / std::sqrt(20.0 + meanL * meanL);
    const double l = dL / sl;
    if (reach >= 0.0 && l * l > reach * reach) {
        return DistanceRange{std::fabs(l) - kFormulaMargin, kNoCeiling};
    }
    const auto [a1, a2, cp1, cp2] = Prime(target, candidate);
    const double meanC = 0.5 * (cp1 + cp2);
    const double sc = 1.0 + 0.045 * meanC;
    const double x = (cp2 - cp1) / sc;
    const double topEither = std::max(weights.rotationPositive, weights.rotationNegative);
    const double floor = l * l + (1.0 - topEither * topEither) * x * x;
    if (reach >= 0.0 && floor > reach * reach) {
        return DistanceRange{std::sqrt(floor) - kFormulaMargin, kNoCeiling};
    }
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
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * (sinStep < 0.0 ? -halfSine : halfSine);
    const double bisector = std::sqrt((u1 + u2) * (u1 + u2) + (v1 + v2) * (v1 + v2));
    const double c = (u1 + u2) / bisector; // cos and sin of the mean hue
    const double s = (v1 + v2) / bisector;
    // T = 1 - 0.17 cos(h - 30) + 0.24 cos 2h + 0.32 cos(3h + 6) - 0.20 cos(4h - 63).
    constexpr double kCos30 = 0.86602540378443865;
    constexpr double kCos6 = 0.99452189536827329;
    constexpr double kSin6 = 0.10452846326765347;
    constexpr double kCos63 = 0.45399049973954680;
    constexpr double kSin63 = 0.89100652418836787;
    const double cos2 = c * c - s * s;
    const double sin2 = 2.0 * c * s;
    const double cos3 = c * (4.0 * c * c - 3.0);
    const double sin3 = s * (3.0 - 4.0 * s * s);
    const double cos4 = 2.0 * cos2 * cos2 - 1.0;
    const double sin4 = 2.0 * sin2 * cos2;
    const double t = 1.0 - 0.17 * (c * kCos30 + s * 0.5) + 0.24 * cos2 +
                     0.32 * (cos3 * kCos6 - sin3 * kSin6) - 0.20 * (cos4 * kCos63 + sin4 * kSin63);
    const double sh = 1.0 + 0.015 * meanC * t;
    const double y = dH / sh;
    const double base = l * l + x * x + y * y;

    // RT x y: RT = -RC sin(2 dTheta) lies in [-RC top, 0], top the box's bound for the sign
    // of the hue step.
    const double c7 = Seventh(meanC);
    const double rc = 2.0 * std::sqrt(c7 / (c7 + 6103515625.0));
    const double top = dH >= 0.0 ? weights.rotationPositive : weights.rotationNegative;
    const double most = rc * top * x * y; // RT x y lies between -most and 0
    double low = std::sqrt(std::max(0.0, base - std::max(most, 0.0)));
    double high = std::sqrt(std::max(0.0, base - std::min(most, 0.0)));
    if (high - low > 0.01 && low - kFormulaMargin <= ceiling) {
        const double hue = HueDegrees(s, c);
        const double z = (hue - 275.0) / 25.0;
        const double rt = -std::sin(2.0 * 30.0 * std::exp(-z * z) * kDegree) * rc;
        low = high = std::sqrt(std::max(0.0, base + rt * x * y));
    }
    return DistanceRange{low - kFormulaMargin, high + kFormulaMargin};
}

} // namespace pigmavel::detail

// The CIEDE2000 bounds of the nearest search as it first shipped, frozen here for the
// reference search (ReferenceNearest), so that a fault in the bounds the product uses now
// cannot hide in both searches at once.
#include "reference/ReferenceBounds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace pigmavel::test::reference {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// How far a bound may move when the CIELAB values it reads are rounded to single precision
// (a few 1e-6 each, CIEDE2000 changing by less than 2 per unit of them), with room to spare.
constexpr double kSlack = 1e-4;

double HueDegrees(double b, double a) {
    const double h = std::atan2(b, a) / kDegree;
    return h < 0.0 ? h + 360.0 : h;
}

// The stretch G of a in CIEDE2000 at mean chroma C: (1 - sqrt(C^7 / (C^7 + 25^7))) / 2.
double Stretch(double meanChroma) {
    const double c2 = meanChroma * meanChroma;
    const double c7 = c2 * c2 * c2 * meanChroma;
    return 0.5 * (1.0 - std::sqrt(c7 / (c7 + 6103515625.0)));
}

// The counter-clockwise distance from angle `from` to angle `to`, in [0, 360).
double Ahead(double from, double to) {
    const double d = std::fmod(to - from, 360.0);
    return d < 0.0 ? d + 360.0 : d;
}

// The smallest x^2 + y^2 - r x y over x >= x0 >= 0, y >= y0 >= 0 (r < 2). The form is convex,
// so the least value is at the corner or at the least point of one of the two edges.
double QuadraticFloor(double x0, double y0, double r) {
    const auto form = [r](double x, double y) { return x * x + y * y - r * x * y; };
    return std::min(
        {form(x0, y0), form(x0, std::max(y0, 0.5 * r * x0)), form(std::max(x0, 0.5 * r * y0), y0)});
}

// RC = 2 sqrt(C^7 / (C^7 + 25^7)) at mean chroma C.
double RotationWeight(double meanChroma) {
    const double c2 = meanChroma * meanChroma;
    const double c7 = c2 * c2 * c2 * meanChroma;
    return 2.0 * std::sqrt(c7 / (c7 + 6103515625.0));
}

// An arc of hues in degrees: from `start` counter-clockwise over `width` (360: any hue).
struct Arc {
    double start;
    double width;
};

// The shortest arc holding both arcs.
Arc Hull(const Arc& one, const Arc& two) {
    if (one.width >= 360.0 || two.width >= 360.0) {
        return Arc{0.0, 360.0};
    }
    const double fromOne = std::max(one.width, Ahead(one.start, two.start) + two.width);
    const double fromTwo = std::max(two.width, Ahead(two.start, one.start) + one.width);
    return fromOne <= fromTwo ? Arc{one.start, fromOne} : Arc{two.start, fromTwo};
}

// Where CIEDE2000's mean hue can lie for one hue in each arc. It is the middle of the shorter
// way between the two; when both arcs fit in less than 180 degrees, that is the plain mean of
// the two hues counted from the start of the arc holding both, so it lies between the mean of
// the starts and the mean of the ends. Otherwise it can be anywhere.
Arc MeanHue(const Arc& one, const Arc& two) {
    const Arc hull = Hull(one, two);
    if (hull.width >= 180.0) {
        return Arc{0.0, 360.0};
    }
    const double offset = 0.5 * (Ahead(hull.start, one.start) + Ahead(hull.start, two.start));
    return Arc{std::fmod(hull.start + offset, 360.0), 0.5 * (one.width + two.width)};
}

// The hue of (stretch * a, b) for every stretch from 1 to 1.5: the stretch turns the hue
// toward the a axis, less than 90 degrees, so the two ends bound it.
Arc StretchedHue(double a, double b) {
    if (a == 0.0 && b == 0.0) {
        return Arc{0.0, 360.0};
    }
    const double h1 = HueDegrees(b, a);
    const double h2 = HueDegrees(b, 1.5 * a);
    return Ahead(h1, h2) <= 180.0 ? Arc{h1, Ahead(h1, h2)} : Arc{h2, Ahead(h2, h1)};
}

// The largest weight T of the hue difference over a range of mean hues, and the largest
// |sin(2 dTheta)|, dTheta = 30 exp(-((h - 275) / 25)^2) degrees, that sets RT. Both from
// tables by whole degrees: T's slope is below 0.043 per degree, so its samples every tenth of
// a degree plus 0.003 bound it over each degree; dTheta falls with the distance from 275, so
// the whole degrees below the distance bound it.
class HueWeights {
public:
    HueWeights() {
        for (int degree = 0; degree < 360; ++degree) {
            double top = 0.0;
            for (int tenth = 0; tenth <= 10; ++tenth) {
                const double h = (degree + 0.1 * tenth) * kDegree;
                const double t = 1.0 - 0.17 * std::cos(h - 30.0 * kDegree) +
                                 0.24 * std::cos(2.0 * h) +
                                 0.32 * std::cos(3.0 * h + 6.0 * kDegree) -
                                 0.20 * std::cos(4.0 * h - 63.0 * kDegree);
                top = std::max(top, t);
            }
            topT_[0][static_cast<std::size_t>(degree)] = top + 0.003;
            topT_[0][static_cast<std::size_t>(degree) + 360] = top + 0.003;
        }
        for (std::size_t level = 1; level < kLevels; ++level) {
            const std::size_t half = std::size_t{1} << (level - 1);
            for (std::size_t i = 0; i + 2 * half <= 720; ++i) {
                topT_[level][i] = std::max(topT_[level - 1][i], topT_[level - 1][i + half]);
            }
        }
        for (std::size_t d = 0; d <= 180; ++d) {
            const double x = static_cast<double>(d) / 25.0;
            rotation_[d] = std::sin(2.0 * 30.0 * std::exp(-x * x) * kDegree);
        }
    }

    double TopT(const Arc& arc) const {
        if (arc.width >= 180.0) {
            return kTopT;
        }
        const auto first = static_cast<std::size_t>(arc.start); // start in [0, 360)
        const std::size_t last = static_cast<std::size_t>(arc.start + arc.width); // < 540
        std::size_t level = 0;
        while ((std::size_t{2} << level) <= last - first + 1) {
            ++level;
        }
        return std::max(topT_[level][first], topT_[level][last + 1 - (std::size_t{1} << level)]);
    }

    double RotationSine(const Arc& arc) const {
        if (arc.width >= 180.0) {
            return rotation_[0];
        }
        double distance = 0.0;
        if (Ahead(arc.start, 275.0) > arc.width) {
            distance = std::min(Ahead(arc.start + arc.width, 275.0), Ahead(275.0, arc.start));
        }
        return rotation_[static_cast<std::size_t>(std::min(distance, 180.0))];
    }

private:
    static constexpr double kTopT = 1.58; // T is at most 1.5725
    static constexpr std::size_t kLevels = 10;
    double topT_[kLevels][720] = {};
    double rotation_[181] = {};
};

const HueWeights& Weights() {
    static const HueWeights weights;
    return weights;
}

// A lower bound on CIEDE2000 between two CIELAB values, cheaper than the difference itself:
// every term but T and RT exactly (dH'^2 is the (a', b') distance squared less dC'^2, so no
// angle is needed), T and |RT| at their largest over the mean hues the two stretched-hue arcs
// allow, and RT only where it can lower the sum.
double PairBound(const TLab& one, double oneChroma, const Arc& oneHue, const TLab& two,
                 double twoChroma, const Arc& twoHue) {
    const double dL = two.L - one.L;
    const double meanL = 0.5 * (one.L + two.L) - 50.0;
    const double sl = 1.0 + 0.015 * meanL * meanL / std::sqrt(20.0 + meanL * meanL);
    const double g = Stretch(0.5 * (oneChroma + twoChroma));
    const double a1 = (1.0 + g) * one.a;
    const double a2 = (1.0 + g) * two.a;
    const double c1 = std::sqrt(a1 * a1 + one.b * one.b);
    const double c2 = std::sqrt(a2 * a2 + two.b * two.b);
    const double dC = std::fabs(c2 - c1);
    const double spread = (a2 - a1) * (a2 - a1) + (two.b - one.b) * (two.b - one.b);
    const double dH = std::sqrt(std::max(0.0, spread - dC * dC));
    const double meanC = 0.5 * (c1 + c2);
    const Arc meanHue = MeanHue(oneHue, twoHue);
    const HueWeights& weights = Weights();
    const double sc = 1.0 + 0.045 * meanC;
    const double sh = 1.0 + 0.015 * meanC * weights.TopT(meanHue);
    // RT is never positive, so RT x y only lowers the sum when dC' and dH' share a sign; dH'
    // has the sign of the hue step from one to two, which is that of the cross product.
    const double cross = a1 * two.b - one.b * a2;
    const bool sameSign =
        (c2 > c1 && cross > 0.0) || (c2 < c1 && cross < 0.0) || (c2 != c1 && cross == 0.0);
    const double rotation = sameSign ? RotationWeight(meanC) * weights.RotationSine(meanHue) : 0.0;
    const double bound2 = (dL / sl) * (dL / sl) + QuadraticFloor(dC / sc, dH / sh, rotation);
    return std::sqrt(bound2) * (1.0 - 1e-9) - 1e-9;
}

// The shortest arc holding every angle: the complement of the widest gap between neighbours.
void CoveringArc(std::vector<double>& angles, double& start, double& width) {
    std::sort(angles.begin(), angles.end());
    double widestGap = 360.0 - angles.back() + angles.front();
    start = angles.front();
    for (std::size_t i = 1; i < angles.size(); ++i) {
        const double gap = angles[i] - angles[i - 1];
        if (gap > widestGap) {
            widestGap = gap;
            start = angles[i];
        }
    }
    width = 360.0 - widestGap;
}

} // namespace

double PairLowerBound(const TLab& one, const TLab& two) {
    return PairBound(one, std::hypot(one.a, one.b), StretchedHue(one.a, one.b), two,
                     std::hypot(two.a, two.b), StretchedHue(two.a, two.b));
}

LchBox BoundsOf(std::span<const TLab> labs) {
    LchBox box{std::numeric_limits<double>::max(),
               std::numeric_limits<double>::lowest(),
               std::numeric_limits<double>::max(),
               std::numeric_limits<double>::lowest(),
               0.0,
               360.0};
    std::vector<double> hues;
    bool grey = false;
    for (const TLab& lab : labs) {
        const double chroma = std::hypot(lab.a, lab.b);
        box.lowL = std::min(box.lowL, lab.L);
        box.highL = std::max(box.highL, lab.L);
        box.lowC = std::min(box.lowC, chroma);
        box.highC = std::max(box.highC, chroma);
        if (chroma == 0.0) {
            grey = true;
        } else {
            hues.push_back(HueDegrees(lab.b, lab.a));
            hues.push_back(HueDegrees(lab.b, 1.5 * lab.a));
        }
    }
    if (!grey && !hues.empty()) {
        CoveringArc(hues, box.hueStart, box.hueWidth);
    }
    return box;
}

double LowerBound(const TLab& target, const LchBox& box) {
    // Lightness: SL grows with the distance of the mean lightness from 50.
    const double dL = std::max({0.0, box.lowL - target.L, target.L - box.highL});
    const double meanL1 = 0.5 * (target.L + box.lowL) - 50.0;
    const double meanL2 = 0.5 * (target.L + box.highL) - 50.0;
    const double farL = std::max(meanL1 * meanL1, meanL2 * meanL2);
    const double sl = 1.0 + 0.015 * farL / std::sqrt(20.0 + farL);

    // Chroma after a is stretched by 1 + G, G falling as the mean chroma grows.
    const double chroma = std::hypot(target.a, target.b);
    const double highG = Stretch(0.5 * (chroma + box.lowC));
    const double lowG = Stretch(0.5 * (chroma + box.highC));
    const double targetLowC = std::hypot((1.0 + lowG) * target.a, target.b);
    const double targetHighC = std::hypot((1.0 + highG) * target.a, target.b);
    const double boxLowC = box.lowC;
    const double boxHighC = (1.0 + highG) * box.highC;
    const double dC = std::max({0.0, boxLowC - targetHighC, targetLowC - boxHighC});
    const double meanC = 0.5 * (targetHighC + boxHighC);
    const double sc = 1.0 + 0.045 * meanC;

    // Hue: the gap between the target's arc (its hue for G from lowG to highG) and the box's;
    // the two arcs also bound the mean hue, which sets T and RT.
    const HueWeights& weights = Weights();
    double dH = 0.0;
    Arc meanHue{0.0, 360.0};
    if (box.hueWidth < 360.0 && chroma > 0.0) {
        const double h1 = HueDegrees(target.b, (1.0 + lowG) * target.a);
        const double h2 = HueDegrees(target.b, (1.0 + highG) * target.a);
        const Arc targetHue =
            Ahead(h1, h2) <= 180.0 ? Arc{h1, Ahead(h1, h2)} : Arc{h2, Ahead(h2, h1)};
        const double gapAfterTarget = Ahead(targetHue.start, box.hueStart) - targetHue.width;
        const double gapAfterBox = Ahead(box.hueStart, targetHue.start) - box.hueWidth;
        double gap = 0.0;
        if (gapAfterTarget > 0.0 && gapAfterBox > 0.0) {
            gap = std::min({gapAfterTarget, gapAfterBox, 180.0});
        }
        dH = 2.0 * std::sqrt(targetLowC * boxLowC) * std::sin(0.5 * gap * kDegree);
        meanHue = MeanHue(targetHue, Arc{box.hueStart, box.hueWidth});
    }
    const double sh = 1.0 + 0.015 * meanC * weights.TopT(meanHue);
    const double rotation = RotationWeight(meanC) * weights.RotationSine(meanHue);

    const double bound2 = (dL / sl) * (dL / sl) + QuadraticFloor(dC / sc, dH / sh, rotation);
    // Little CMS rounds differently from this formula in the last bits, and the box's values
    // went through single precision; stay safely below.
    return std::sqrt(bound2) * (1.0 - 1e-9) - kSlack;
}

} // namespace pigmavel::test::reference

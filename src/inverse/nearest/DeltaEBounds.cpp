#include "inverse/nearest/DeltaEBounds.hpp"

#include "inverse/lab/Ciede2000.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace pigmavel::detail {

using namespace ciede2000;

namespace {

// How far a bound may move when the CIELAB values it reads are rounded to single precision
// (a few 1e-6 each, CIEDE2000 changing by less than 2 per unit of them), with room to spare.
constexpr double kSlack = 1e-4;

// An angle in degrees brought into [0, 360); within a few turns of 0 by steps of 360 rather
// than fmod, which the bounds would otherwise spend much of their time in.
double Wrap(double angle) {
    if (std::fabs(angle) > 3600.0) {
        angle = std::fmod(angle, 360.0);
    }
    while (angle >= 360.0) {
        angle -= 360.0;
    }
    while (angle < 0.0) {
        angle += 360.0;
    }
    return angle;
}

// The counter-clockwise distance from angle `from` to angle `to`, in [0, 360).
double Ahead(double from, double to) { return Wrap(to - from); }

// The smallest x^2 + y^2 - r x y over x >= x0 >= 0, y >= y0 >= 0 (r < 2). The form is convex,
// so the least value is at the corner or at the least point of one of the two edges.
double QuadraticFloor(double x0, double y0, double r) {
    const auto form = [r](double x, double y) { return x * x + y * y - r * x * y; };
    return std::min(
        {form(x0, y0), form(x0, std::max(y0, 0.5 * r * x0)), form(std::max(x0, 0.5 * r * y0), y0)});
}

// (11) from below for a hue gap of `gap` degrees, 0 to 180: sin(gap / 2) by its Taylor series
// to the seventh power, which never exceeds it there (the terms after it fall and the first of
// them is positive) and lies within 2e-4 of it, rather than by the C library's sin, which a
// bound per box would call once each; and 0 with no work for arcs that meet.
double DeltaHBelow(double cp1, double cp2, double gap) {
    if (gap <= 0.0) {
        return 0.0;
    }
    const double x = 0.5 * gap * kDegree;
    const double x2 = x * x;
    const double sine = x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0)));
    return 2.0 * std::sqrt(cp1 * cp2) * sine;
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

// Where CIEDE2000's mean hue can lie for a hue h1 in the first arc and h2 in the second,
// with the sign of the hue step: the mean is h1 + d / 2, d the step from h1 to h2 the
// shorter way round, in (-180, 180]. The steps h2 - h1 (mod 360) fill an arc of width
// w1 + w2 from the step between the first's end and the second's start; where that arc
// crosses 180 the shorter way changes side, so the pairs split into pieces, each
// with one sign of d and its means between those of its own starts and ends. Little CMS puts
// the change at 180.000001 and rounds its hues, so the pieces overlap by kEdge there. A
// piece of sign 0 may hold either sign (arcs too wide to split: any mean).
struct MeanPiece {
    Arc mean;
    int sign; // of the hue step from the first arc's hue to the second's: 1, -1 or 0
};
struct MeanPieces {
    MeanPiece piece[7];
    int count = 0;
};

MeanPieces MeanHues(const Arc& one, const Arc& two) {
    MeanPieces out;
    constexpr double kEdge = 1e-5;
    if (one.width + two.width >= 180.0) {
        // Steps of either sign: h1 + d / 2 lies within 90 degrees after the first arc for a
        // positive step, within 90 before it for a negative one, and at 90 either side for a
        // step of 180 (whichever sign Little CMS gives it).
        if (one.width >= 180.0) {
            out.piece[out.count++] = MeanPiece{Arc{0.0, 360.0}, 0};
            return out;
        }
        const auto arc = [](double start, double width) { return Arc{Wrap(start), width}; };
        out.piece[out.count++] = MeanPiece{arc(one.start - kEdge, one.width + 90.0 + kEdge), 1};
        out.piece[out.count++] = MeanPiece{arc(one.start - 90.0, one.width + 90.0 + kEdge), -1};
        out.piece[out.count++] =
            MeanPiece{arc(one.start + 90.0 - kEdge, one.width + 2.0 * kEdge), 0};
        out.piece[out.count++] =
            MeanPiece{arc(one.start - 90.0 - kEdge, one.width + 2.0 * kEdge), 0};
        return out;
    }
    const double oneEnd = one.start + one.width;
    const double low = Ahead(oneEnd, two.start); // in [0, 360)
    const double high = low + one.width + two.width;
    // Steps in [from, to] (of low..high, below 540), taken as d = step - shift.
    const auto add = [&](double from, double to, double shift, int sign) {
        from = std::max(from, low);
        to = std::min(to, high);
        if (from > to) {
            return;
        }
        // Means of the pairs: h1 + d / 2 over the piece's steps, and (h1 + h2) / 2 over the
        // two arcs unwrapped the piece's way; both hold, so their overlap does.
        const double secondStart = oneEnd + low - shift;
        const double lowMean =
            std::max(0.5 * (one.start + secondStart), one.start + 0.5 * (from - shift));
        const double highMean =
            std::min(0.5 * (oneEnd + secondStart + two.width), oneEnd + 0.5 * (to - shift));
        const double start = Wrap(lowMean);
        out.piece[out.count++] = MeanPiece{Arc{start, std::max(0.0, highMean - lowMean)}, sign};
    };
    add(0.0, 180.0 + kEdge, 0.0, 1);
    add(180.0 - kEdge, 360.0 + kEdge, 360.0, -1);
    add(360.0 - kEdge, 540.0, 360.0, 1);
    // At the change itself Little CMS may pair the mean of one side with the sign of the other.
    add(180.0 - kEdge, 180.0 + kEdge, 0.0, 0);
    add(180.0 - kEdge, 180.0 + kEdge, 360.0, 0);
    add(540.0 - kEdge, 540.0, 360.0, 0);
    add(540.0 - kEdge, 540.0, 720.0, 0);
    return out;
}

// The widest mean-hue arc of the pieces, for callers that do not tell the signs apart.
Arc MeanHue(const Arc& one, const Arc& two) {
    const MeanPieces pieces = MeanHues(one, two);
    Arc hull = pieces.piece[0].mean;
    for (int i = 1; i < pieces.count; ++i) {
        hull = Hull(hull, pieces.piece[i].mean);
    }
    return hull;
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
// tables: T's by whole degrees, its slope is below 0.043 per degree, so its samples every
// tenth of a degree plus 0.003 bound it over each degree; dTheta falls with the distance from
// 275, so its value at the tenth of a degree below the distance bounds it. (Whole degrees
// there left the bounds of boxes in the blue, where RT is strong, loose enough to open a
// twentieth more boxes.)
class HueWeights {
public:
    HueWeights() {
        for (int degree = 0; degree < 360; ++degree) {
            double top = 0.0;
            for (int tenth = 0; tenth <= 10; ++tenth) {
                top = std::max(top, T(degree + 0.1 * tenth));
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
        for (std::size_t d = 0; d <= 180 * kRotationSteps; ++d) {
            rotation_[d] =
                std::sin(2.0 * DeltaTheta(275.0 + static_cast<double>(d) / kRotationSteps));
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
        return rotation_[static_cast<std::size_t>(
            std::min(distance * kRotationSteps, 180.0 * kRotationSteps))];
    }

private:
    static constexpr double kTopT = 1.58; // T is at most 1.5725
    static constexpr std::size_t kLevels = 10;
    double topT_[kLevels][720] = {};
    static constexpr int kRotationSteps = 10; // per degree
    double rotation_[180 * kRotationSteps + 1] = {};
};

const HueWeights& Weights() {
    static const HueWeights weights;
    return weights;
}

// A lower bound on CIEDE2000 between two CIELAB values, cheaper than the difference itself:
// every term but T and RT exactly (dH'^2 is the (a', b') distance squared less dC'^2, so no
// angle is needed), T and |RT| at their largest over the mean hues the two stretched-hue arcs
// allow, and RT only where it can lower the sum.
double PairBound(const TLab& one, const TLab& two, const HueWeightBounds& weights) {
    const double dL = two.L - one.L;
    const double sl = SL(0.5 * (one.L + two.L));
    const auto [a1, a2, c1, c2] = Prime(one, two);
    const double dC = std::fabs(c2 - c1);
    const double spread = (a2 - a1) * (a2 - a1) + (two.b - one.b) * (two.b - one.b);
    const double dH = std::sqrt(std::max(0.0, spread - dC * dC));
    const double meanC = 0.5 * (c1 + c2);
    const double sc = SC(meanC);
    const double sh = SH(meanC, weights.topT);
    // RT is never positive, so RT x y only lowers the sum when dC' and dH' share a sign; dH'
    // has the sign of the hue step from one to two, which is that of the cross product, except
    // for hues a hair from opposite, where Little CMS's rounding can give either.
    const double cross = a1 * two.b - one.b * a2;
    const double unsure = 1e-7 * c1 * c2;
    double rotationSine = 0.0;
    if (std::fabs(cross) <= unsure) {
        rotationSine = std::max(weights.rotationPositive, weights.rotationNegative);
    } else if (cross > 0.0 && c2 > c1) {
        rotationSine = weights.rotationPositive;
    } else if (cross < 0.0 && c2 < c1) {
        rotationSine = weights.rotationNegative;
    }
    const double rotation = RC(meanC) * rotationSine;
    const double bound2 = (dL / sl) * (dL / sl) + QuadraticFloor(dC / sc, dH / sh, rotation);
    return std::sqrt(bound2) * (1.0 - 1e-9) - 1e-9;
}

// The hues of a box's values with a stretched by any factor from 1 to 1 + highG: the hue of
// (s a, b) turns by |d/ds atan2(b, s a)| = |a b| / (s^2 a^2 + b^2) <= 1 / 2 radians per unit
// of s, so by at most highG / 2 radians from the box's own arc; and always toward the a axis,
// never across an axis: down in the first and third quadrants, up in the second and fourth.
// Each stretch keeps the hues' order, so the arc's start can only move down and its end only
// up, each only in a quadrant that turns that way. (A box at hue 250 stretched by 1.05 turns
// to about 249: its arc gains a degree below, none above.)
Arc StretchedArc(const LchBox& box, double highG) {
    const double turn = 0.5 * highG / kDegree + 1e-9;
    const auto turnsDown = [](double hue) {
        return (hue > 0.0 && hue < 90.0) || (hue > 180.0 && hue < 270.0);
    };
    const auto turnsUp = [](double hue) {
        return (hue > 90.0 && hue < 180.0) || (hue > 270.0 && hue < 360.0);
    };
    const double down = turnsDown(box.hueStart) ? turn : 0.0;
    const double up = turnsUp(Wrap(box.hueStart + box.hueWidth)) ? turn : 0.0;
    if (box.hueWidth + down + up >= 360.0) {
        return Arc{0.0, 360.0};
    }
    return Arc{Wrap(box.hueStart - down), box.hueWidth + down + up};
}

// The hue of the target's (stretch * a, b) for every stretch from 1 + lowG to 1 + highG: the
// arc between its hues at the steps of G just outside that range.
Arc HueBetween(const BoundTarget& target, double lowG, double highG) {
    constexpr double kSteps = BoundTarget::kHueSteps;
    constexpr double kLast = kSteps / 2;
    const auto low = static_cast<std::size_t>(std::clamp(std::floor(lowG * kSteps), 0.0, kLast));
    const auto high = static_cast<std::size_t>(std::clamp(std::ceil(highG * kSteps), 0.0, kLast));
    const double h1 = target.StretchedHue(low);
    const double h2 = target.StretchedHue(high);
    return Ahead(h1, h2) <= 180.0 ? Arc{h1, Ahead(h1, h2)} : Arc{h2, Ahead(h2, h1)};
}

// The shortest arc holding every angle: the complement of the widest gap between neighbours.
void CoveringArc(std::span<double> angles, double& start, double& width) {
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
    const Arc meanHue = MeanHue(StretchedHue(one.a, one.b), StretchedHue(two.a, two.b));
    const HueWeights& weights = Weights();
    const double rotationSine = weights.RotationSine(meanHue);
    return PairBound(one, two, HueWeightBounds{weights.TopT(meanHue), rotationSine, rotationSine});
}

BoundTarget::BoundTarget(const TLab& lab) : lab_(lab), chroma_(ciede2000::Chroma(lab.a, lab.b)) {
    hues_.fill(-1.0);
}

double BoundTarget::StretchedHue(std::size_t step) const {
    double& hue = hues_[step];
    if (hue < 0.0) {
        const double g = static_cast<double>(step) / static_cast<double>(kHueSteps);
        hue = HueDegrees(lab_.b, PrimedA(lab_.a, g));
    }
    return hue;
}

HueWeightBounds WeightBoundsOf(const BoundTarget& target, const LchBox& box) {
    const HueWeights& weights = Weights();
    const double chroma = target.Chroma();
    if (chroma == 0.0) {
        const double rotationSine = weights.RotationSine(Arc{0.0, 360.0});
        return HueWeightBounds{weights.TopT(Arc{0.0, 360.0}), rotationSine, rotationSine};
    }
    const double highG = G(0.5 * (chroma + box.lowC));
    const double lowG = G(0.5 * (chroma + box.highC));
    const MeanPieces pieces = MeanHues(HueBetween(target, lowG, highG), StretchedArc(box, highG));
    HueWeightBounds bounds{0.0, 0.0, 0.0};
    for (int i = 0; i < pieces.count; ++i) {
        const MeanPiece& piece = pieces.piece[i];
        bounds.topT = std::max(bounds.topT, weights.TopT(piece.mean));
        const double rotationSine = weights.RotationSine(piece.mean);
        if (piece.sign >= 0) {
            bounds.rotationPositive = std::max(bounds.rotationPositive, rotationSine);
        }
        if (piece.sign <= 0) {
            bounds.rotationNegative = std::max(bounds.rotationNegative, rotationSine);
        }
    }
    return bounds;
}

double PairLowerBound(const TLab& target, const TLab& value, const HueWeightBounds& weights) {
    return PairBound(target, value, weights);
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
        const double chroma = Chroma(lab.a, lab.b);
        box.lowL = std::min(box.lowL, lab.L);
        box.highL = std::max(box.highL, lab.L);
        box.lowC = std::min(box.lowC, chroma);
        box.highC = std::max(box.highC, chroma);
        if (chroma == 0.0) {
            grey = true;
        } else {
            hues.push_back(HueDegrees(lab.b, lab.a));
        }
    }
    if (!grey && !hues.empty()) {
        CoveringArc(hues, box.hueStart, box.hueWidth);
    }
    return box;
}

LchBox BoundsOf(const LabRange& range) {
    const double nearA = range.lowA > 0.0 ? range.lowA : (range.highA < 0.0 ? -range.highA : 0.0);
    const double nearB = range.lowB > 0.0 ? range.lowB : (range.highB < 0.0 ? -range.highB : 0.0);
    const double farA = std::max(std::fabs(range.lowA), std::fabs(range.highA));
    const double farB = std::max(std::fabs(range.lowB), std::fabs(range.highB));
    LchBox box{range.lowL, range.highL, Chroma(nearA, nearB), Chroma(farA, farB), 0.0, 360.0};
    // Unless the rectangle holds the origin, it lies in a half-plane through it, and its
    // corners bound its hues.
    if (range.lowA <= 0.0 && range.highA >= 0.0 && range.lowB <= 0.0 && range.highB >= 0.0) {
        return box;
    }
    // The rectangle then spans less than 180 degrees, so its corners are ordered by the sign
    // of their cross products, and only the first and the last need an angle (the index and
    // the search build a few hundred thousand of these).
    const double corners[4][2] = {{range.lowA, range.lowB},
                                  {range.highA, range.lowB},
                                  {range.lowA, range.highB},
                                  {range.highA, range.highB}};
    const auto before = [](const double* one, const double* two) {
        return one[0] * two[1] - one[1] * two[0] > 0.0; // `two` lies counter-clockwise of `one`
    };
    const double* first = corners[0];
    const double* last = corners[0];
    for (const double* corner : {corners[1], corners[2], corners[3]}) {
        first = before(corner, first) ? corner : first;
        last = before(last, corner) ? corner : last;
    }
    box.hueStart = HueDegrees(first[1], first[0]);
    box.hueWidth = Ahead(box.hueStart, HueDegrees(last[1], last[0]));
    return box;
}

double LowerBound(const BoundTarget& bound, const LchBox& box) {
    HueWeightBounds weights{};
    return LowerBound(bound, box, weights);
}

double LowerBound(const BoundTarget& bound, const LchBox& box, HueWeightBounds& hueWeights) {
    const TLab& target = bound.Lab();
    // Lightness: SL grows with the distance of the mean lightness from 50.
    const double dL = std::max({0.0, box.lowL - target.L, target.L - box.highL});
    const double meanL1 = 0.5 * (target.L + box.lowL) - 50.0;
    const double meanL2 = 0.5 * (target.L + box.highL) - 50.0;
    const double farL = std::max(meanL1 * meanL1, meanL2 * meanL2);
    const double sl = SLOfSquare(farL);

    // Chroma after a is stretched by 1 + G, G falling as the mean chroma grows.
    const double chroma = bound.Chroma();
    const double highG = G(0.5 * (chroma + box.lowC));
    const double lowG = G(0.5 * (chroma + box.highC));
    const double targetLowC = Chroma(PrimedA(target.a, lowG), target.b);
    const double targetHighC = Chroma(PrimedA(target.a, highG), target.b);
    const double boxLowC = box.lowC;
    const double boxHighC = (1.0 + highG) * box.highC;
    const double dC = std::max({0.0, boxLowC - targetHighC, targetLowC - boxHighC});
    const double meanC = 0.5 * (targetHighC + boxHighC);
    const double sc = SC(meanC);

    // Hue: the gap between the target's arc (its hue for G from lowG to highG) and the box's;
    // the two arcs also bound the mean hue, which sets T and RT, piece by piece. RT x y only
    // lowers the sum where dC' and dH' share a sign: where the chroma ranges do not meet, the
    // sign of dC' is known, and a piece whose hue step has the other sign gets no rotation.
    const HueWeights& weights = Weights();
    double dH = 0.0;
    MeanPieces pieces;
    pieces.piece[pieces.count++] = MeanPiece{Arc{0.0, 360.0}, 0};
    if (chroma > 0.0) {
        const Arc targetHue = HueBetween(bound, lowG, highG);
        const Arc boxHue = StretchedArc(box, highG);
        pieces = MeanHues(targetHue, boxHue);
        if (boxHue.width < 360.0) {
            const double gapAfterTarget = Ahead(targetHue.start, boxHue.start) - targetHue.width;
            const double gapAfterBox = Ahead(boxHue.start, targetHue.start) - boxHue.width;
            double gap = 0.0;
            if (gapAfterTarget > 0.0 && gapAfterBox > 0.0) {
                gap = std::min({gapAfterTarget, gapAfterBox, 180.0});
            }
            dH = DeltaHBelow(targetLowC, boxLowC, gap);
        }
    }
    // The pieces' T and rotation also give the box's HueWeightBounds, as WeightBoundsOf would.
    const int chromaSign = boxLowC > targetHighC ? 1 : (boxHighC < targetLowC ? -1 : 0);
    const double rc = RC(meanC);
    const double x = dC / sc;
    hueWeights = HueWeightBounds{0.0, 0.0, 0.0};
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < pieces.count; ++i) {
        const MeanPiece& piece = pieces.piece[i];
        const double topT = weights.TopT(piece.mean);
        const double rotationSine = weights.RotationSine(piece.mean);
        hueWeights.topT = std::max(hueWeights.topT, topT);
        if (piece.sign >= 0) {
            hueWeights.rotationPositive = std::max(hueWeights.rotationPositive, rotationSine);
        }
        if (piece.sign <= 0) {
            hueWeights.rotationNegative = std::max(hueWeights.rotationNegative, rotationSine);
        }
        const bool lowers = piece.sign == 0 || chromaSign == 0 || piece.sign == chromaSign;
        const double rotation = lowers ? rc * rotationSine : 0.0;
        least = std::min(least, QuadraticFloor(x, dH / SH(meanC, topT), rotation));
    }

    const double bound2 = (dL / sl) * (dL / sl) + least;
    // Little CMS rounds differently from this formula in the last bits, and the box's values
    // went through single precision; stay safely below.
    return std::sqrt(bound2) * (1.0 - 1e-9) - kSlack;
}

} // namespace pigmavel::detail

#include "inverse/gamut/AmountSearch.hpp"

#include "color/ColorCube.hpp"
#include "color/CubeCorners.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <vector>

namespace pigmavel::gamut {
namespace {

// A closed range of reals, in doubles.
struct Range {
    double lo;
    double hi;
};

// The model's steps on a float t, each in 64-bit extended precision, then rounded to float:
//   w = (t * t) * (3 - 2t), and blend(w, a, b) = w * (b - a) + a.
// Their rounding errors, next to what the bounds below allow:
// - w: t * t is exact and the two other steps round by 2^-64 each, so w is within 2^-62.9 of
//   s(t) = t^2 (3 - 2t) relatively; s on doubles (t * t exact again) within 2^-51.9. s rises
//   on [0,1], so a box [t0, t1] has its weights in [s(t0), s(t1)] widened by 2^-50 relatively.
//   The model's w never leaves [0,1]: s(t) does not, and rounding to nearest keeps 0 and 1.
// - blend: on reals, (1 - w) a + w b rises with a and with b for w in [0,1] and is linear in
//   w, so over a box its least value is at the least a and b and one end of w, the greatest
//   likewise. The model's three extended steps on values at most 1 in magnitude stray from it
//   by at most 2^-62, and the same formula on doubles by 3 * 2^-53: widening by 2^-50 covers
//   both. Rounding to float never decreases with its argument, so the float the model keeps
//   lies between the floats of the widened ends; converting a double end to float rounds it
//   to nearest, ties to even, as the model rounds.
// - the byte: the float times 255 is exact in doubles (24 + 8 bits) and rounded to an integer
//   ties to even, again never decreasing, so the ends' bytes bound it.
constexpr double kWeightSlack = 0x1p-50;
constexpr double kBlendSlack = 0x1p-50;

double EaseWeight(float t) {
    const double wide = t;
    return (wide * wide) * (3.0 - 2.0 * wide);
}

Range WeightRange(float low, float high) {
    return {std::max(0.0, EaseWeight(low) * (1.0 - kWeightSlack)),
            std::min(1.0, EaseWeight(high) * (1.0 + kWeightSlack))};
}

// The floats the model can keep for blend(w, a, b), w in `w`, a in `a`, b in `b`.
Range Blend(const Range& w, const Range& a, const Range& b) {
    const double lo = std::min(a.lo + w.lo * (b.lo - a.lo), a.lo + w.hi * (b.lo - a.lo));
    const double hi = std::max(a.hi + w.lo * (b.hi - a.hi), a.hi + w.hi * (b.hi - a.hi));
    return {static_cast<float>(lo - kBlendSlack), static_cast<float>(hi + kBlendSlack)};
}

int Byte(double v) { return static_cast<int>(std::lrint(v * 255.0)); }

ByteBounds BoundsOfWeights(const std::array<Range, 3>& w) {
    ByteBounds bounds{};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const auto corner = [channel](int r, int y, int b) {
            const double value = detail::kCorner[r][y][b][channel];
            return Range{value, value};
        };
        const Range e00 = Blend(w[2], corner(0, 0, 0), corner(0, 0, 1));
        const Range e01 = Blend(w[2], corner(0, 1, 0), corner(0, 1, 1));
        const Range e10 = Blend(w[2], corner(1, 0, 0), corner(1, 0, 1));
        const Range e11 = Blend(w[2], corner(1, 1, 0), corner(1, 1, 1));
        const Range v = Blend(w[0], Blend(w[1], e00, e01), Blend(w[1], e10, e11));
        bounds.least[channel] = Byte(v.lo);
        bounds.greatest[channel] = Byte(v.hi);
    }
    return bounds;
}

// A box of floats by their bit patterns, with its weights.
struct Box {
    std::array<std::uint32_t, 3> low;
    std::array<std::uint32_t, 3> high;
    std::array<Range, 3> weights;
};

float FloatOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }

Box MakeBox(const std::array<std::uint32_t, 3>& low, const std::array<std::uint32_t, 3>& high) {
    Box box{low, high, {}};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        box.weights[axis] = WeightRange(FloatOf(low[axis]), FloatOf(high[axis]));
    }
    return box;
}

} // namespace

ByteBounds BoxBytes(const std::array<float, 3>& low, const std::array<float, 3>& high) {
    std::array<Range, 3> w{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        w[axis] = WeightRange(low[axis], high[axis]);
    }
    return BoundsOfWeights(w);
}

AmountSearch SearchAmounts(TColor color, std::uint64_t maxBoxes) {
    const std::array<int, 3> target = {RedOf(color), GreenOf(color), BlueOf(color)};
    constexpr std::uint32_t kOne = 0x3F800000u; // the bits of 1.0f
    std::vector<Box> stack = {MakeBox({0, 0, 0}, {kOne, kOne, kOne})};
    AmountSearch search;
    while (!stack.empty()) {
        if (search.boxes == maxBoxes) {
            search.outcome = AmountSearch::Outcome::Undecided;
            return search;
        }
        ++search.boxes;
        const Box box = stack.back();
        stack.pop_back();
        const ByteBounds bounds = BoundsOfWeights(box.weights);
        bool meets = true;
        bool only = true;
        for (std::size_t channel = 0; channel < 3; ++channel) {
            meets = meets && bounds.least[channel] <= target[channel] &&
                    target[channel] <= bounds.greatest[channel];
            only = only && bounds.least[channel] == bounds.greatest[channel];
        }
        if (!meets) {
            continue;
        }
        // Axes that can still be halved, and the widest of them in the weights.
        int widest = -1;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const double width = box.weights[axis].hi - box.weights[axis].lo;
            if (box.low[axis] < box.high[axis] &&
                (widest < 0 || width > box.weights[static_cast<std::size_t>(widest)].hi -
                                           box.weights[static_cast<std::size_t>(widest)].lo)) {
                widest = static_cast<int>(axis);
            }
        }
        // A box whose bounds hold only the colour, or a single triple of floats: ask the model.
        if (only || widest < 0) {
            const std::array<float, 3> amounts = {FloatOf(box.low[0]), FloatOf(box.low[1]),
                                                  FloatOf(box.low[2])};
            if (RybColorToRgb(amounts[0], amounts[1], amounts[2]) == color) {
                search.outcome = AmountSearch::Outcome::Found;
                search.amounts = amounts;
                return search;
            }
            if (widest < 0) {
                continue;
            }
        }
        const auto axis = static_cast<std::size_t>(widest);
        const std::uint32_t middle = box.low[axis] + (box.high[axis] - box.low[axis]) / 2;
        std::array<std::uint32_t, 3> upperLow = box.low;
        upperLow[axis] = middle + 1;
        std::array<std::uint32_t, 3> lowerHigh = box.high;
        lowerHigh[axis] = middle;
        stack.push_back(MakeBox(upperLow, box.high));
        stack.push_back(MakeBox(box.low, lowerHigh));
    }
    search.outcome = AmountSearch::Outcome::None;
    return search;
}

} // namespace pigmavel::gamut

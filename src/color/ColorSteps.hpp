#pragma once

// One colour's two runs, on doubles and step by step (ColorSteps.cpp), and the facts that they
// and the vector lanes (ColorLanes.cpp) share: the ease weight, the float format's bits in a
// double, the walk over the cube's corners. Internal to the core: no environment switch here,
// the callers make it.

#include "color/ColorCube.hpp"
#include "color/ColorError.hpp"
#include "color/CubeCorners.hpp" // kCorner

#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>

namespace pigmavel::detail {

// The ease weight t^2 (3 - 2t) on doubles, formed as (t*t) * (3 - 2*t), with what the fast run
// needs to show that a blend by it is exact (see DoubleRun::Blend in ColorSteps.cpp): the low
// bits of b - a that must be clear for value * (b - a) to be exact. When the weight itself is
// not shown exact, every bit: only b - a = +0 passes, whose product is a zero of the weight's
// sign in either run.
struct EaseWeightOnDoubles {
    double value;
    std::uint64_t exactMask;
};
// The proofs of exactness need every double operation rounded once to 53 bits; where doubles
// are carried wider (the x87 unit), nothing is shown exact.
inline constexpr bool kDoublesRoundOnce = FLT_EVAL_METHOD == 0;

// A float's place in a double: of the double's 52 fraction bits a float keeps the top 23, so
// the 29 below them are what rounding to float drops, and a point halfway between two floats
// has the highest of them set and the rest clear.
inline constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
inline constexpr std::uint64_t kHalfwayBit = std::uint64_t{1} << 28;
// The least normal float, and the magnitude from which rounding to float overflows: halfway from
// the largest finite float to 2^128.
inline constexpr double kLeastNormalFloat = 0x1p-126;
inline constexpr double kFloatOverflow = 0x1.ffffffp127;

// The rounding error of sum = x + y, found exactly (Knuth's two-sum: six operations rounded to
// nearest, no overflow): 0 exactly when the sum is exact.
inline double SumError(double x, double y, double sum) noexcept {
    const double yPart = sum - x;
    const double xPart = sum - yPart;
    return (x - xPart) + (y - yPart);
}

// At least the bit length of the odd factor of a finite double's significand: a nonzero x is
// odd * 2^k with odd < 2^OddBits(x) (exactly that length for a normal x); 0 for zeros. Without
// branches, like EaseWeightWithMask: on round amounts they would go either way at random.
inline int OddBits(double x) noexcept {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
    const std::uint64_t normal = (bits & ~(std::uint64_t{1} << 63)) > kFraction;
    // Bit 63 only keeps the count below 64 for a zero, which then has no bit: 53 - 63 < 0.
    const int length =
        53 - std::countr_zero((bits & kFraction) | (normal << 52) | (std::uint64_t{1} << 63));
    return length > 0 ? length : 0;
}

// t*t is exact (at most 48 bits, from 2^-298 to 2^256); so is 3 - 2t for t = 0 and for a
// normal t = M 2^(e-23) with 2^23 <= M < 2^24 and -28 <= e <= 50: it is an integer multiple of
// 2^min(0, e-22) below 2^53 of them; and so is their product when the odd factors of both fit
// in 53 bits together. Integer tests, without branches: on round amounts they would go either
// way at random.
inline EaseWeightOnDoubles EaseWeightWithMask(float t) noexcept {
    const double wide = t;
    const double square = wide * wide;
    const double factor = 3.0 - 2.0 * wide;
    const double value = square * factor;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(t);
    const std::uint32_t exponent = (bits >> 23) & 0xFFu; // e + 127
    // Each condition as 0 or 1, combined as integers (&& and || would branch).
    const std::uint64_t exactFactor =
        std::uint64_t{(bits << 1) == 0} | std::uint64_t{exponent - (127u - 28u) <= 28u + 50u};
    const int length = OddBits(square) + OddBits(factor);
    const std::uint64_t exact =
        std::uint64_t{kDoublesRoundOnce} & exactFactor & std::uint64_t{length <= 53};
    // The odd factor of the weight, exact, has OddBits(value) bits; all bits when not exact.
    const std::uint64_t mask = (std::uint64_t{1} << OddBits(value)) - 1;
    return {value, mask | (exact - 1)};
}

// The ease weight without the exactness test: every bit of the mask set, so no blend by it is
// shown exact. Always inlined, so that the vector code that calls it is scheduled as with the
// expression written in place (an ordinary inline call changes its order of instructions).
[[gnu::always_inline]] inline EaseWeightOnDoubles EaseWeightUnshown(float t) noexcept {
    const double wide = t;
    return EaseWeightOnDoubles{(wide * wide) * (3.0 - 2.0 * wide), ~std::uint64_t{0}};
}

// The ease weight with its exactness mask where kShowExact asks for it.
template <bool kShowExact>
[[gnu::always_inline]] inline EaseWeightOnDoubles EaseWeight(float t) noexcept {
    if constexpr (kShowExact) {
        return EaseWeightWithMask(t);
    } else {
        return EaseWeightUnshown(t);
    }
}

// The walk over the cube that the fast runs take along blue: the four (red, yellow) corners in
// the order (0,0), (0,1), (1,0), (1,1), numbered 0 to 3. One channel of corner `redYellow` at
// blue 0 or 1.
constexpr float BlueEnd(std::size_t redYellow, std::size_t blue, std::size_t channel) noexcept {
    return kCorner[redYellow / 2][redYellow % 2][blue][channel];
}

// Whether the fast run of one colour tests its blends for exactness: where some amount's float
// has at most 16 significant bits (its low 8 fraction bits clear), such as 0, 0.25, 0.5 or 1,
// whose ease weights can be shown exact. The test costs time on other amounts and rarely helps
// there; the answers are the same either way.
inline bool AnyRoundAmount(float red, float yellow, float blue) noexcept {
    // The low bytes multiplied, below 2^24: 0 exactly when one of them is (|| would branch).
    const auto low = [](float t) { return std::bit_cast<std::uint32_t>(t) & 0xFFu; };
    return low(red) * low(yellow) * low(blue) == 0;
}

// The fast run on doubles, in the default SSE environment: true with the colour, or false when
// some step is unsure (its double result might differ from the extended one, or be an error).
bool FastRybColorToRgb(double red, double yellow, double blue, TColor& color) noexcept;

// Throws the exception that goes with `error`: EOverflow, EInvalidOp, or nothing for None.
void ThrowColorError(ColorError error);

} // namespace pigmavel::detail

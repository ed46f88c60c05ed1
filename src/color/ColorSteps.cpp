// One colour's two runs: step by step with the 64-bit significand, the answer by definition, and
// the fast run on doubles that answers where it can show the steps would agree; and one
// interpolation, CubicInterpolate, on the same two. The vector lanes (ColorLanes.cpp) repeat the
// fast run on many colours at once, and the single call (ColorCube.cpp) and the batch
// (ColorBatch.cpp) are built on both.

#include "color/ColorSteps.hpp"
#include "color/ColorCube.hpp"

#include "rtl/Errors.hpp"
#include "rtl/Extended.hpp"
#include "rtl/FloatEnvironment.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace pigmavel {
namespace {

using detail::BlueEnd;
using detail::EaseWeightOnDoubles;
using detail::kBelowFloat;
using detail::kCorner;
using detail::kDoublesRoundOnce;
using detail::kFloatOverflow;
using detail::kHalfwayBit;
using detail::kLeastNormalFloat;
using detail::SumError;

// Every step inside one interpolation carries a 64-bit significand, as on the x87 unit, and
// the sum is rounded once to float. The same steps on doubles (53 bits) give the same float
// except where the sum lies within a few units of its last bit of a point halfway between two
// floats; there the rounding can go the other way (-0x1.0000000fcffp-1, 0x1.10cp+17, -0x1p-15
// gives blue 0xB2 with 64 bits, 0x32 with 53). So a call first runs on doubles, without a
// branch, noting every interpolation whose double sum is that close to a halfway point and
// every error; only then, for about one call in 2,700 with random amounts in the cube, one in
// twenty on the two-decimal grid (whose round values land exactly on halfway points and on
// zeros), and on every error, it runs again step by step with the 64-bit significand, and
// that run is the answer. The steps use the software type Extended, which rounds as the x87
// unit does on every machine, those whose long double is a double or a 128-bit quad too.

// Rounds to single precision; a magnitude beyond the largest finite float, which round to
// nearest turns into infinity, is the overflow error.
float ToSingle(float single) {
    if (std::isinf(single)) {
        throw EOverflow();
    }
    return single;
}

Extended EaseWeightExtended(float t) {
    const Extended wide = Extended::FromFloat(t);
    return (wide * wide) * (Extended::FromFloat(3.0f) - Extended::FromFloat(2.0f) * wide);
}

// a + weight * (b - a), rounded once to single precision.
float BlendExtended(Extended weight, float a, float b) {
    const Extended wideA = Extended::FromFloat(a);
    return (weight * (Extended::FromFloat(b) - wideA) + wideA).ToFloat();
}

// v * 255 rounded to int64, ties to even, so -382.5 gives -382 and the byte 130. A product
// outside the int64 range, or a NaN, is the invalid-operation error: false.
bool ChannelByte(float v, std::uint8_t& byte) {
    std::int64_t rounded = 0;
    if (!(Extended::FromFloat(v) * Extended::FromFloat(255.0f)).ToInt64(rounded)) {
        return false;
    }
    byte = static_cast<std::uint8_t>(static_cast<std::uint64_t>(rounded) & 0xFFu);
    return true;
}

} // namespace

namespace detail {

void ThrowColorError(ColorError error) {
    switch (error) {
    case ColorError::None:
        return;
    case ColorError::Overflow:
        throw EOverflow();
    case ColorError::InvalidOp:
        throw EInvalidOp();
    }
}

ColorError RybColorToRgbStepByStep(double red, double yellow, double blue, TColor& color) noexcept {
    color = 0;
    const float r = static_cast<float>(red);
    const float y = static_cast<float>(yellow);
    const float b = static_cast<float>(blue);
    // A magnitude beyond the largest finite float rounds to infinity: the overflow error.
    bool overflow = std::isinf(r) || std::isinf(y) || std::isinf(b);
    if (overflow) {
        return ColorError::Overflow;
    }
    const Extended wb = EaseWeightExtended(b);
    const Extended wy = EaseWeightExtended(y);
    const Extended wr = EaseWeightExtended(r);
    // Each step is checked as it is taken, so the first error abandons the call there.
    const auto blend = [&overflow](Extended weight, float a, float z) {
        const float single = overflow ? 0.0f : BlendExtended(weight, a, z);
        overflow = overflow || std::isinf(single);
        return single;
    };
    std::uint8_t bytes[3];
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const auto corner = [channel](int ri, int yi, int bi) {
            return kCorner[ri][yi][bi][channel];
        };
        const float e00 = blend(wb, corner(0, 0, 0), corner(0, 0, 1));
        const float e01 = blend(wb, corner(0, 1, 0), corner(0, 1, 1));
        const float e10 = blend(wb, corner(1, 0, 0), corner(1, 0, 1));
        const float e11 = blend(wb, corner(1, 1, 0), corner(1, 1, 1));
        const float f0 = blend(wy, e00, e01);
        const float f1 = blend(wy, e10, e11);
        const float v = blend(wr, f0, f1);
        if (overflow) {
            return ColorError::Overflow;
        }
        if (!ChannelByte(v, bytes[channel])) {
            return ColorError::InvalidOp;
        }
    }
    color = MakeColor(bytes[0], bytes[1], bytes[2]);
    return ColorError::None;
}

TColor RybColorToRgbStepByStep(double red, double yellow, double blue) {
    TColor color = 0;
    ThrowColorError(RybColorToRgbStepByStep(red, yellow, blue, color));
    return color;
}

} // namespace detail

namespace {

// The fast run on doubles. Each step records in `unsure` whether its result might differ from
// the extended one or be an error; nothing branches on the data. With kExact, each blend is
// also tested for exactness.
template <bool kExact> class DoubleRun {
public:
    // Narrows an amount; an amount beyond the float range is unsure (it is an error).
    float Narrow(double amount) {
        const float single = static_cast<float>(amount);
        unsure_ |= std::isinf(single);
        return single;
    }

    // a + weight * (b - a) on doubles, rounded to float. The double steps (3 - 2t, the weight,
    // b - a, the product, the sum) each round by at most 2^-53 of their value, so the double
    // sum is within 2^-53 (4.1 |product| + 1.1 |sum|) of the exact one and the extended sum
    // within 2^-64 times as much; the margin, 2^-50 (|product| + |sum|), exceeds both together.
    // For sums from 2^-126 up to 2^128 - 2^103, whose floats are normal and finite, a float
    // keeps the top 23 of the double's 52 fraction bits, so the halfway point nearest to the sum
    // is the sum with the next bit set and all below it clear. Smaller and larger sums are
    // unsure, but for an exact zero (a zero product added to a zero); 2^128 - 2^103, halfway
    // from the largest float to 2^128, is where rounding overflows, so from there on the step
    // is an error. A NaN sum is unsure too: it fails every comparison.
    //
    // A blend shown exact is sure however near its sum lies to a halfway point or to zero, where
    // round amounts put it. Proof: with the weight, b - a and the sum exact (two-sums of error 0)
    // and the product too (the odd factors of weight and b - a fit in 53 bits: b - a has the
    // weight's mask clear; products lie from 2^-470 to 2^520), the 64-bit steps, the same
    // operations on the same numbers, are exact as well; both reach the same sum and round it
    // alike.
    float Blend(EaseWeightOnDoubles weight, float a, float b) {
        const double difference = double{b} - double{a};
        const double product = weight.value * difference;
        const double sum = product + double{a};
        const double magnitude = std::fabs(sum);
        bool exact = false;
        if constexpr (kExact) {
            exact = kDoublesRoundOnce && SumError(b, -double{a}, difference) == 0.0 &&
                    (std::bit_cast<std::uint64_t>(difference) & weight.exactMask) == 0 &&
                    SumError(product, a, sum) == 0.0 &&
                    magnitude < kFloatOverflow; // not an overflow
        }
        const double margin = 0x1p-50 * (std::fabs(product) + magnitude);
        const double halfway =
            std::bit_cast<double>((std::bit_cast<std::uint64_t>(sum) & ~kBelowFloat) | kHalfwayBit);
        const bool normal = magnitude >= kLeastNormalFloat && magnitude < kFloatOverflow;
        const bool nearHalfway = std::fabs(sum - halfway) <= margin;
        unsure_ |= (normal ? nearHalfway : margin != 0) && !exact; // a zero margin: 0 + 0
        return static_cast<float>(sum);
    }

    // The channel byte; a product beyond the int64 range or a NaN is unsure (it is an error).
    std::uint8_t Byte(float v) {
        const double scaled = double{v} * 255.0;
        unsure_ |= !(std::fabs(scaled) < 0x1p63);
        return static_cast<std::uint8_t>(static_cast<std::uint64_t>(std::llrint(scaled)) & 0xFFu);
    }

    bool Unsure() const { return unsure_; }

private:
    bool unsure_ = false;
};

} // namespace

float CubicInterpolate(float t, float a, float b) {
    const detail::DoubleFloatEnvironment environment;
    detail::Pin(t);
    detail::Pin(a);
    detail::Pin(b);
    DoubleRun<true> run;
    float result = run.Blend(detail::EaseWeightWithMask(t), a, b);
    if (run.Unsure()) {
        result = ToSingle(BlendExtended(EaseWeightExtended(t), a, b));
    }
    detail::Pin(result);
    return result;
}

namespace {

template <bool kExact> bool FastColorOn(double red, double yellow, double blue, TColor& color) {
    DoubleRun<kExact> run;
    const float r = run.Narrow(red);
    const float y = run.Narrow(yellow);
    const float b = run.Narrow(blue);
    const EaseWeightOnDoubles wb = detail::EaseWeight<kExact>(b);
    const EaseWeightOnDoubles wy = detail::EaseWeight<kExact>(y);
    const EaseWeightOnDoubles wr = detail::EaseWeight<kExact>(r);
    // The three channels side by side, one axis at a time, so that the processor overlaps them.
    float e[3][4];
    for (std::size_t channel = 0; channel < 3; ++channel) {
        for (std::size_t ry = 0; ry < 4; ++ry) { // (red, yellow) = (0,0), (0,1), (1,0), (1,1)
            e[channel][ry] = run.Blend(wb, BlueEnd(ry, 0, channel), BlueEnd(ry, 1, channel));
        }
    }
    float f[3][2];
    for (std::size_t channel = 0; channel < 3; ++channel) {
        f[channel][0] = run.Blend(wy, e[channel][0], e[channel][1]);
        f[channel][1] = run.Blend(wy, e[channel][2], e[channel][3]);
    }
    std::uint8_t bytes[3];
    for (std::size_t channel = 0; channel < 3; ++channel) {
        bytes[channel] = run.Byte(run.Blend(wr, f[channel][0], f[channel][1]));
    }
    color = MakeColor(bytes[0], bytes[1], bytes[2]);
    return !run.Unsure();
}

} // namespace

bool detail::FastRybColorToRgb(double red, double yellow, double blue, TColor& color) noexcept {
    return AnyRoundAmount(static_cast<float>(red), static_cast<float>(yellow),
                          static_cast<float>(blue))
               ? FastColorOn<true>(red, yellow, blue, color)
               : FastColorOn<false>(red, yellow, blue, color);
}

} // namespace pigmavel

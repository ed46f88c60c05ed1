#include "color/ColorCube.hpp"

#include "rtl/Errors.hpp"
#include "rtl/FloatEnvironment.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <bit>
#include <cmath>
#include <cstddef>

namespace pigmavel {
namespace {

// One corner colour as fractions of full intensity, red, green, blue.
using Rgb = std::array<float, 3>;

// The single-precision values nearest to 0.163, 0.373, 0.6, 0.66, 0.2 and 0.094, written as
// their bit patterns so that no compiler or library conversion can choose them.
constexpr float k0_163 = std::bit_cast<float>(0x3E26E979u);
constexpr float k0_373 = std::bit_cast<float>(0x3EBEF9DBu);
constexpr float k0_6 = std::bit_cast<float>(0x3F19999Au);
constexpr float k0_66 = std::bit_cast<float>(0x3F28F5C3u);
constexpr float k0_2 = std::bit_cast<float>(0x3E4CCCCDu);
constexpr float k0_094 = std::bit_cast<float>(0x3DC08312u);

// kCorner[red][yellow][blue]
constexpr Rgb kCorner[2][2][2] = {
    {{Rgb{1.0f, 1.0f, 1.0f}, Rgb{k0_163, k0_373, k0_6}},  // white, blue
     {Rgb{1.0f, 1.0f, 0.0f}, Rgb{0.0f, k0_66, k0_2}}},    // yellow, green
    {{Rgb{1.0f, 0.0f, 0.0f}, Rgb{0.5f, 0.0f, 0.5f}},      // red, purple
     {Rgb{1.0f, 0.5f, 0.0f}, Rgb{k0_2, k0_094, 0.0f}}},   // orange, dark brown
};

// Rounds to single precision; a magnitude beyond the largest finite float, which round to
// nearest turns into infinity, is the overflow error.
template <class Wide>
float ToSingle(Wide value) {
    const float single = static_cast<float>(value);
    if (std::isinf(single)) {
        throw EOverflow();
    }
    return single;
}

// Every step inside one interpolation carries a 64-bit significand, as on the x87 unit, and
// the sum is rounded once to float. The same steps on doubles (53 bits) give the same float
// except where the sum lies within a few units of its last bit of a point halfway between two
// floats, and there the rounding can go the other way (-0x1.0000000fcffp-1, 0x1.10cp+17,
// -0x1p-15 gives blue 0xB2 with 64 bits, 0x32 with 53). So each interpolation is done on SSE
// doubles, whose environment is cheap to switch, and done again in extended precision only
// when the double sum is that close to a halfway point: about once in ten million steps.
#if LDBL_MANT_DIG == 64
using Extended = long double;
#else
using Extended = double; // no 64-bit type: the 53-bit result is the answer
#endif

// One axis of the interpolation: the amount and its ease weight t^2 (3 - 2t) on doubles, formed
// as (t*t) * (3 - 2*t) once for every interpolation along that axis.
struct Axis {
    explicit Axis(float amount)
        : t(amount), weight(double{t} * double{t} * (3.0 - 2.0 * double{t})) {}
    float t;
    double weight;
};

// Out of line and cold, so that none of its x87 work is hoisted into the common path.
[[gnu::noinline, gnu::cold]] float BlendExtended(float t, float a, float b) {
    const detail::DefaultFloatEnvironment environment; // the x87 unit at 64 bits, to nearest
    const Extended wide = t;
    const Extended weight = (wide * wide) * (Extended{3} - Extended{2} * wide);
    Extended sum = weight * (Extended{b} - Extended{a}) + Extended{a};
    detail::Pin(sum);
    return ToSingle(sum);
}

// 2^k as a double, for k in the normal range.
double PowerOfTwo(int k) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

// Whether `sum`, which rounds to `single`, lies within `margin` of a point halfway between two
// floats (the overflow threshold, halfway between FLT_MAX and 2^128, included), for any sum.
// The spacing of floats next to |single| comes from its bits: 2^(e - 150) for biased exponent
// e, 2^-149 among subnormals, half as much below a power of two. No subnormal float is
// converted to double on the way, which costs a microcode assist on most x86 processors.
[[gnu::noinline]] bool NearHalfwayAnywhere(double sum, float single, double margin) {
    const double magnitude = std::fabs(sum);
    if (std::isinf(single)) {
        return magnitude - 0x1.ffffffp127 <= margin;
    }
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(single) & 0x7FFFFFFFu;
    const std::uint32_t exponent = bits >> 23;
    const double above = PowerOfTwo(static_cast<int>(std::max(exponent, 1u)) - 150);
    const double below = (bits & 0x7FFFFFu) == 0 && exponent > 1 ? above / 2 : above;
    const double here = exponent == 0 ? static_cast<double>(bits) * PowerOfTwo(-149)
                                       : static_cast<double>(std::bit_cast<float>(bits));
    const double offset = magnitude - here; // exact: both lie within one spacing
    const double distance = offset >= 0 ? above / 2 - offset : below / 2 + offset;
    return distance <= margin;
}

// The same, fast for sums from 2^-126 to 2^128 in magnitude, whose floats are normal: a float
// keeps the top 23 of a double's 52 fraction bits, so the halfway point of the float interval
// holding the sum is the sum with the next bit set and all below it clear, and no other
// halfway point is nearer.
[[gnu::always_inline]] inline bool NearHalfway(double sum, float single, double margin) {
    if (sum == 0) { // the halfway points nearest to 0 are +-2^-150
        return margin >= 0x1p-150;
    }
    const auto bits = std::bit_cast<std::uint64_t>(sum);
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    if (exponent < -126 || exponent > 127) {
        return NearHalfwayAnywhere(sum, single, margin);
    }
    constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
    const double halfway = std::bit_cast<double>((bits & ~kBelowFloat) | (std::uint64_t{1} << 28));
    return std::fabs(sum - halfway) <= margin;
}

// a + weight * (b - a), rounded once to single precision, as with 64-bit intermediates. The
// double steps (3 - 2t, the weight, b - a, the product, the sum) each round by at most 2^-53 of
// their value, so the double sum is within 2^-53 (4.1 |product| + 1.1 |sum|) of the exact one
// and the extended sum within 2^-64 times as much; the margin, 2^-50 (|product| + |sum|), is
// more than both together.
[[gnu::always_inline]] inline float Blend(const Axis& axis, float a, float b) {
    const double product = axis.weight * (double{b} - double{a});
    const double sum = product + double{a};
    const float single = static_cast<float>(sum);
    const double margin = 0x1p-50 * (std::fabs(product) + std::fabs(sum));
    if constexpr (sizeof(Extended) > sizeof(double)) {
        if (NearHalfway(sum, single, margin)) {
            return BlendExtended(axis.t, a, b);
        }
    }
    if (std::isinf(single)) {
        throw EOverflow();
    }
    return single;
}

// v * 255 is exact in double (24 + 8 significant bits), as in extended, so its rounding to an
// integer is the only one. A product of 2^63 or more in magnitude is an integer already, so comparing it
// before the rounding bounds the rounded value too. Round to nearest is in force: llrint ties
// to even, so -382.5 gives -382 and the byte 130.
std::uint8_t ChannelByte(float v) {
    const double scaled = double{v} * 255.0;
    constexpr double kInt64Bound = 0x1p63;
    if (!(scaled >= -kInt64Bound && scaled < kInt64Bound)) { // a NaN fails both
        throw EInvalidOp();
    }
    const auto wide = static_cast<std::uint64_t>(std::llrint(scaled));
    return static_cast<std::uint8_t>(wide & 0xFFu);
}

} // namespace

float CubicInterpolate(float t, float a, float b) {
    const detail::DefaultFloatEnvironment environment;
    detail::Pin(t);
    detail::Pin(a);
    detail::Pin(b);
    float result = Blend(Axis(t), a, b);
    detail::Pin(result);
    return result;
}

TColor RybColorToRgb(double red, double yellow, double blue) {
    const detail::DefaultFloatEnvironment environment;
    detail::Pin(red);
    detail::Pin(yellow);
    detail::Pin(blue);
    const float r = ToSingle(red);
    const float y = ToSingle(yellow);
    const float b = ToSingle(blue);

    const Axis wb(b);
    const Axis wy(y);
    const Axis wr(r);

    TColor color = 0;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const auto corner = [channel](int ri, int yi, int bi) { return kCorner[ri][yi][bi][channel]; };
        const float e00 = Blend(wb, corner(0, 0, 0), corner(0, 0, 1));
        const float e01 = Blend(wb, corner(0, 1, 0), corner(0, 1, 1));
        const float e10 = Blend(wb, corner(1, 0, 0), corner(1, 0, 1));
        const float e11 = Blend(wb, corner(1, 1, 0), corner(1, 1, 1));
        const float f0 = Blend(wy, e00, e01);
        const float f1 = Blend(wy, e10, e11);
        const float v = Blend(wr, f0, f1);
        color |= TColor{ChannelByte(v)} << (8 * channel);
    }
    detail::Pin(color);
    return color;
}

} // namespace pigmavel

#include "color/ColorCube.hpp"

#include "rtl/Errors.hpp"
#include "rtl/FloatEnvironment.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

namespace pigmavel {
namespace {

// The precision of every step inside one interpolation and of the scaling by 255: a 53-bit
// significand, on every platform alike. The steps may carry 53 or 64 bits; the result is
// fixed by the inputs' narrowing, the rounding of every interpolation to float and the float
// constants. Carrying 53 bits keeps all of it on SSE on x86, where switching the environment
// costs a fraction of what the x87 unit's does, and gives the same bytes on machines without
// an 80-bit type. (64-bit intermediates gave the same bytes and errors on ten million random
// amounts, but not on every input: far out, where the bytes wrap, -0x1.0000000fcffp-1,
// 0x1.10cp+17, -0x1p-15 gives blue 0x32 here and 0xb2 with 64 bits.)
using Intermediate = double;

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
float ToSingle(Intermediate value) {
    const float single = static_cast<float>(value);
    if (std::isinf(single)) {
        throw EOverflow();
    }
    return single;
}

// The ease weight t^2 (3 - 2t), formed as (t*t) * (3 - 2*t) and kept in extended precision.
Intermediate EaseWeight(float t) {
    const Intermediate tt = Intermediate{t} * Intermediate{t};
    const Intermediate twoT = Intermediate{2.0f} * Intermediate{t};
    return tt * (Intermediate{3.0f} - twoT);
}

// a + weight * (b - a), rounded once to single precision.
float Blend(Intermediate weight, float a, float b) {
    const Intermediate difference = Intermediate{b} - Intermediate{a};
    return ToSingle(weight * difference + Intermediate{a});
}

// v * 255 is exact in double (24 + 8 significant bits), so its rounding to an integer is the
// only one. A product of 2^63 or more in magnitude is an integer already, so comparing it
// before the rounding bounds the rounded value too. Round to nearest is in force: llrint ties
// to even, so -382.5 gives -382 and the byte 130.
std::uint8_t ChannelByte(float v) {
    const Intermediate scaled = Intermediate{v} * Intermediate{255.0f};
    constexpr Intermediate kInt64Bound = 0x1p63;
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
    float result = Blend(EaseWeight(t), a, b);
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

    // Every interpolation along one axis forms the same weight from the same float, so each
    // weight is formed once; the values are those of CubicInterpolate(t, a, b).
    const Intermediate wb = EaseWeight(b);
    const Intermediate wy = EaseWeight(y);
    const Intermediate wr = EaseWeight(r);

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

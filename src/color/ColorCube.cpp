#include "color/ColorCube.hpp"

#include "rtl/Errors.hpp"
#include "rtl/FloatEnvironment.hpp"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace pigmavel {
namespace {

// The precision of every step inside one interpolation and of the scaling by 255.
#if LDBL_MANT_DIG == 64
using Extended = long double;
#else
using Extended = double;
#endif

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
float ToSingle(Extended value) {
    const float single = static_cast<float>(value);
    if (std::isinf(single)) {
        throw EOverflow();
    }
    return single;
}

float Interpolate(float t, float a, float b) {
    const Extended tt = Extended{t} * Extended{t};
    const Extended twoT = Extended{2.0f} * Extended{t};
    const Extended ease = tt * (Extended{3.0f} - twoT);
    const Extended difference = Extended{b} - Extended{a};
    return ToSingle(ease * difference + Extended{a});
}

// v * 255 is exact in either precision (24 + 8 significant bits), so its rounding to an
// integer is the only one. Round to nearest is in force, so nearbyint ties to even.
std::uint8_t ChannelByte(float v) {
    const Extended scaled = std::nearbyint(Extended{v} * Extended{255.0f});
    constexpr Extended kInt64Bound = 0x1p63L;
    if (!(scaled >= -kInt64Bound && scaled < kInt64Bound)) { // a NaN fails both
        throw EInvalidOp();
    }
    const auto wide = static_cast<std::int64_t>(scaled);
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(wide) & 0xFFu);
}

} // namespace

float CubicInterpolate(float t, float a, float b) {
    const detail::DefaultFloatEnvironment environment;
    return Interpolate(t, a, b);
}

TColor RybColorToRgb(double red, double yellow, double blue) {
    const detail::DefaultFloatEnvironment environment;
    const float r = ToSingle(red);
    const float y = ToSingle(yellow);
    const float b = ToSingle(blue);

    TColor color = 0;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const auto corner = [channel](int ri, int yi, int bi) { return kCorner[ri][yi][bi][channel]; };
        const float e00 = Interpolate(b, corner(0, 0, 0), corner(0, 0, 1));
        const float e01 = Interpolate(b, corner(0, 1, 0), corner(0, 1, 1));
        const float e10 = Interpolate(b, corner(1, 0, 0), corner(1, 0, 1));
        const float e11 = Interpolate(b, corner(1, 1, 0), corner(1, 1, 1));
        const float f0 = Interpolate(y, e00, e01);
        const float f1 = Interpolate(y, e10, e11);
        const float v = Interpolate(r, f0, f1);
        color |= TColor{ChannelByte(v)} << (8 * channel);
    }
    return color;
}

} // namespace pigmavel

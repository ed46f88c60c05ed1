#pragma once

#include <array>
#include <bit>

// The corners of the RYB cube, as RybColorToRgb interpolates between them: the colour model's
// one statement of them, for the model itself and for the layers above that work with the
// cube's shape (the inverse's solver and gamut bound, the reference model of the tests, the
// benchmarks). Not part of the installed interface, hence namespace detail.
namespace pigmavel::detail {

// One corner colour as fractions of full intensity: red, green, blue.
using CornerColor = std::array<float, 3>;

// The single-precision values nearest to 0.163, 0.373, 0.6, 0.66, 0.2 and 0.094, written as
// their bit patterns so that no compiler or library conversion can choose them.
inline constexpr float k0_163 = std::bit_cast<float>(0x3E26E979u);
inline constexpr float k0_373 = std::bit_cast<float>(0x3EBEF9DBu);
inline constexpr float k0_6 = std::bit_cast<float>(0x3F19999Au);
inline constexpr float k0_66 = std::bit_cast<float>(0x3F28F5C3u);
inline constexpr float k0_2 = std::bit_cast<float>(0x3E4CCCCDu);
inline constexpr float k0_094 = std::bit_cast<float>(0x3DC08312u);

// kCorner[red][yellow][blue]: the colour where each amount is 0 or 1.
inline constexpr CornerColor kCorner[2][2][2] = {
    {{CornerColor{1.0f, 1.0f, 1.0f}, CornerColor{k0_163, k0_373, k0_6}}, // white, blue
     {CornerColor{1.0f, 1.0f, 0.0f}, CornerColor{0.0f, k0_66, k0_2}}},   // yellow, green
    {{CornerColor{1.0f, 0.0f, 0.0f}, CornerColor{0.5f, 0.0f, 0.5f}},     // red, purple
     {CornerColor{1.0f, 0.5f, 0.0f}, CornerColor{k0_2, k0_094, 0.0f}}},  // orange, dark brown
};

// The same corners as the decimals the bit patterns stand for, as doubles: for tools that need
// the cube's colours only approximately (the inverse's starting guess), not for the model.
inline constexpr double kCornerDecimal[2][2][2][3] = {
    {{{1.0, 1.0, 1.0}, {0.163, 0.373, 0.6}}, {{1.0, 1.0, 0.0}, {0.0, 0.66, 0.2}}},
    {{{1.0, 0.0, 0.0}, {0.5, 0.0, 0.5}}, {{1.0, 0.5, 0.0}, {0.2, 0.094, 0.0}}},
};

} // namespace pigmavel::detail

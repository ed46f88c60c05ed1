#pragma once

// The pieces of the colour model that the single call and the batch share. Internal to the
// core: no environment switch here, the callers make it.

#include "color/ColorBatch.hpp"
#include "color/ColorCube.hpp"

#include <array>
#include <bit>

namespace pigmavel::detail {

// One corner colour as fractions of full intensity, red, green, blue.
using CornerRgb = std::array<float, 3>;

// The single-precision values nearest to 0.163, 0.373, 0.6, 0.66, 0.2 and 0.094, written as
// their bit patterns so that no compiler or library conversion can choose them.
inline constexpr float k0_163 = std::bit_cast<float>(0x3E26E979u);
inline constexpr float k0_373 = std::bit_cast<float>(0x3EBEF9DBu);
inline constexpr float k0_6 = std::bit_cast<float>(0x3F19999Au);
inline constexpr float k0_66 = std::bit_cast<float>(0x3F28F5C3u);
inline constexpr float k0_2 = std::bit_cast<float>(0x3E4CCCCDu);
inline constexpr float k0_094 = std::bit_cast<float>(0x3DC08312u);

// kCorner[red][yellow][blue]
inline constexpr CornerRgb kCorner[2][2][2] = {
    {{CornerRgb{1.0f, 1.0f, 1.0f}, CornerRgb{k0_163, k0_373, k0_6}}, // white, blue
     {CornerRgb{1.0f, 1.0f, 0.0f}, CornerRgb{0.0f, k0_66, k0_2}}},   // yellow, green
    {{CornerRgb{1.0f, 0.0f, 0.0f}, CornerRgb{0.5f, 0.0f, 0.5f}},     // red, purple
     {CornerRgb{1.0f, 0.5f, 0.0f}, CornerRgb{k0_2, k0_094, 0.0f}}},  // orange, dark brown
};

// The fast run on doubles, in the default SSE environment: true with the colour, or false when
// some step is unsure (its double result might differ from the extended one, or be an error).
bool FastRybColorToRgb(double red, double yellow, double blue, TColor& color) noexcept;

// The same run with the processor's vectors where it has them, the same answers.
bool FastRybColorToRgbLanes(double red, double yellow, double blue, TColor& color) noexcept;

// A batch colour the fast run leaves to the step-by-step run; never returned to a caller.
inline constexpr auto kUnsure = static_cast<ColorError>(0xFF);

} // namespace pigmavel::detail

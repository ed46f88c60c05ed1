#pragma once

#include "color/TColor.hpp"
#include "paint/Picture.hpp"

namespace pigmavel::paint {

// The screen colours the cube reaches: slices of the RGB cube at blue 0, 17, 34, ..., 255, in
// four rows of four from the top left, each slice kGamutCell pixels square with red growing to
// the right and green upwards (pixel i of a slice is byte round(i * 255 / 63)), kGamutGap
// transparent pixels between slices. A reachable colour is drawn as itself, an unreachable one
// in kGamutUnreachable.
inline constexpr int kGamutCell = 64;
inline constexpr int kGamutGap = 4;
inline constexpr int kGamutSize = 4 * kGamutCell + 3 * kGamutGap;
inline constexpr TColor kGamutUnreachable = 0x303030;
TPicture RenderGamut();

// The RGB colour at pixel (x, y) of a gamut slice, for blue level `slice` (0 to 15).
TColor GamutColorAt(int slice, int x, int y);

} // namespace pigmavel::paint

#pragma once

#include "color/TColor.hpp"
#include "paint/Wheel.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace pigmavel::paint {

// An 8-bit RGBA picture, rows from the top, four bytes a pixel.
struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    TPicture() = default;
    TPicture(int width, int height); // all transparent black

    [[nodiscard]] TColor ColorAt(int x, int y) const;
    [[nodiscard]] std::uint8_t AlphaAt(int x, int y) const;
    void Set(int x, int y, TColor color, std::uint8_t alpha = 255);
};

// The RGB colours of many amounts, in order, by the batch converter: what RybColorToRgb gives
// for each. `colors` must be as long as `amounts` (std::invalid_argument otherwise). Throws
// EOverflow or EInvalidOp, the first that any colour meets, as RybColorToRgb would.
void ColorsOf(std::span<const TRybAmounts> amounts, std::span<TColor> colors);

// The painter's wheel in a `size` x `size` picture (size 64 to 4096), yellow at the top and
// the hue falling clockwise (orange, red, purple, blue, green), as painters draw it.
//  - The disc: the wheel at full value, hue around, saturation from 0 at the centre (dark
//    brown, 1 1 1) to 1 at WheelDiscRadius(size) - WheelRimWidth(size), and 1 from there to
//    the disc's edge: that rim passes through the six corners' bytes. Pixels within 0.75 of a
//    pixel of a corner's ray take that corner's hue exactly.
//  - The ring: twelve flat segments around the disc, each the colour at full saturation and
//    value of the hue at its middle: the primaries, secondaries and tertiaries, 30 degrees
//    apart, yellow's segment centred at the top, with a pixel-wide gap between segments.
//  - Transparent elsewhere.
TPicture RenderWheel(int size);

// Where things lie in RenderWheel's picture, measured from the centre ((size - 1) / 2, both
// ways) in pixels.
double WheelDiscRadius(int size);
double WheelRimWidth(int size);
double WheelRingInner(int size);
double WheelRingOuter(int size);

// The hue at a direction in the wheel: `clockwiseFromTop` in degrees.
double WheelHueAt(double clockwiseFromTop);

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

#pragma once

#include "color/ColorCube.hpp"

#include <span>

namespace pigmavel {

// A colour in CIELAB under the D65 white: lightness 0 (black) to 100 (white), a and b the
// green-red and blue-yellow axes.
struct TLab {
    double L;
    double a;
    double b;
};

// The CIELAB value of an sRGB colour (IEC 61966-2-1) with the D65 white (white is L = 100,
// a = b = 0; red is 53.24, 80.09, 67.20), computed by Little CMS: its sRGB profile without the
// lookup-table shortcut, Bradford adaptation from the profile connection space's D50 to D65,
// and its XYZ to CIELAB.
// Deterministic; thread-safe (the transform is built once, on first use).
TLab RgbToLab(TColor color);

// The same for many colours at once (faster per colour); `labs` must be as long as `colors`.
void RgbToLab(std::span<const TColor> colors, std::span<TLab> labs);

// The CIEDE2000 colour difference between two CIELAB values (kL = kC = kH = 1), by Little CMS.
// About 1 is a just noticeable difference.
double DeltaE2000(const TLab& first, const TLab& second);

} // namespace pigmavel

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

namespace detail {

// RgbToLab in plain double arithmetic, for searches that convert thousands of colours per
// answer: the sRGB curve from its formula, and the matrix to XYZ under D65 as Little CMS's own
// transform gives it for the three primaries (the whole pipeline is linear after the curve).
// Little CMS carries single precision through its pipeline, so the two differ in the last
// digits: by at most kTolerance in each of L, a, b (the tests check all 2^24
// colours). Thread-safe once built.
class LabFormula {
public:
    static constexpr double kTolerance = 1e-4;

    LabFormula();
    [[nodiscard]] TLab operator()(TColor color) const noexcept;

private:
    double linear_[256];
    double matrix_[3][3]; // [X, Y, Z][red, green, blue], each row divided by the white's X, Y, Z
};

// The formula, built on first use and kept for the process.
const LabFormula& SharedLabFormula();

} // namespace detail

} // namespace pigmavel

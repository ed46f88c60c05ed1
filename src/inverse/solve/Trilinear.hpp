#pragma once

#include "color/CubeCorners.hpp"

#include <array>
#include <cstddef>

namespace pigmavel::detail {

// In the ease weights s = t^2 (3 - 2t) of its three amounts the RYB cube is plain trilinear
// between its eight corners. The solver and the gamut bound both work there, with the corners
// in doubles, [red][yellow][blue][red, green, blue].
struct TrilinearCorners {
    double c[2][2][2][3];
};

// A corner table of CubeCorners.hpp in doubles, each value times `scale`.
template <typename Corner>
constexpr TrilinearCorners InDoubles(const Corner (&corner)[2][2][2], double scale) {
    TrilinearCorners out{};
    for (std::size_t r = 0; r < 2; ++r) {
        for (std::size_t y = 0; y < 2; ++y) {
            for (std::size_t b = 0; b < 2; ++b) {
                for (std::size_t ch = 0; ch < 3; ++ch) {
                    out.c[r][y][b][ch] = static_cast<double>(corner[r][y][b][ch]) * scale;
                }
            }
        }
    }
    return out;
}

// The model's own corners (the floats of kCorner) as fractions of full intensity: for the gamut
// bound, whose margin is measured from exactly these.
inline constexpr TrilinearCorners kModelCorners = InDoubles(kCorner, 1.0);

// The corners' decimals times 255, in bytes: for the solver, whose starting guess needs them
// only approximately (every answer is checked against RybColorToRgb).
inline constexpr TrilinearCorners kDecimalCornerBytes = InDoubles(kCornerDecimal, 255.0);

// The trilinear colour at weights s (red, yellow, blue), in the corners' unit, and its Jacobian
// jac[channel][axis].
inline void Trilinear(const TrilinearCorners& corners, const std::array<double, 3>& s,
                      std::array<double, 3>& value, double jac[3][3]) {
    for (std::size_t ch = 0; ch < 3; ++ch) {
        double v = 0.0;
        double d[3] = {0.0, 0.0, 0.0};
        for (int r = 0; r < 2; ++r) {
            for (int y = 0; y < 2; ++y) {
                for (int b = 0; b < 2; ++b) {
                    const double wr = r != 0 ? s[0] : 1.0 - s[0];
                    const double wy = y != 0 ? s[1] : 1.0 - s[1];
                    const double wb = b != 0 ? s[2] : 1.0 - s[2];
                    const double c = corners.c[r][y][b][ch];
                    v += wr * wy * wb * c;
                    d[0] += (r != 0 ? 1.0 : -1.0) * wy * wb * c;
                    d[1] += (y != 0 ? 1.0 : -1.0) * wr * wb * c;
                    d[2] += (b != 0 ? 1.0 : -1.0) * wr * wy * c;
                }
            }
        }
        value[ch] = v;
        for (std::size_t a = 0; a < 3; ++a) {
            jac[ch][a] = d[a];
        }
    }
}

} // namespace pigmavel::detail

#include "inverse/SolveAmounts.hpp"

#include <algorithm>
#include <cmath>

namespace pigmavel::detail {
namespace {

// The corner colours of the cube in bytes (the float constants times 255), [red][yellow][blue].
// Only the starting guess comes from here; every answer is checked against RybColorToRgb.
struct Corner {
    double c[3];
};
constexpr double kBlueR = 0.163 * 255.0;
constexpr double kBlueG = 0.373 * 255.0;
constexpr double kBlueB = 0.6 * 255.0;
constexpr Corner kCorner[2][2][2] = {
    {{{{255.0, 255.0, 255.0}}, {{kBlueR, kBlueG, kBlueB}}},
     {{{255.0, 255.0, 0.0}}, {{0.0, 0.66 * 255.0, 0.2 * 255.0}}}},
    {{{{255.0, 0.0, 0.0}}, {{127.5, 0.0, 127.5}}},
     {{{255.0, 127.5, 0.0}}, {{0.2 * 255.0, 0.094 * 255.0, 0.0}}}},
};

using Vec = std::array<double, 3>;

// 10^decimals, exact in a double.
constexpr double kScale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// The trilinear colour at weights s and its Jacobian jac[channel][axis], axes red, yellow, blue.
void Evaluate(const Vec& s, Vec& value, double jac[3][3]) {
    for (int ch = 0; ch < 3; ++ch) {
        double v = 0.0;
        double d[3] = {0.0, 0.0, 0.0};
        for (int r = 0; r < 2; ++r) {
            for (int y = 0; y < 2; ++y) {
                for (int b = 0; b < 2; ++b) {
                    const double wr = r != 0 ? s[0] : 1.0 - s[0];
                    const double wy = y != 0 ? s[1] : 1.0 - s[1];
                    const double wb = b != 0 ? s[2] : 1.0 - s[2];
                    const double c = kCorner[r][y][b].c[ch];
                    v += wr * wy * wb * c;
                    d[0] += (r != 0 ? 1.0 : -1.0) * wy * wb * c;
                    d[1] += (y != 0 ? 1.0 : -1.0) * wr * wb * c;
                    d[2] += (b != 0 ? 1.0 : -1.0) * wr * wy * c;
                }
            }
        }
        value[static_cast<std::size_t>(ch)] = v;
        for (int a = 0; a < 3; ++a) {
            jac[ch][a] = d[a];
        }
    }
}

double Residual(const Vec& value, const Vec& target) {
    double sum = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        sum += (value[i] - target[i]) * (value[i] - target[i]);
    }
    return sum;
}

// Newton steps on the weights, each clamped to the cube and halved until the residual drops.
Vec Newton(Vec s, const Vec& target, double& residual) {
    Vec value{};
    double jac[3][3];
    Evaluate(s, value, jac);
    residual = Residual(value, target);
    for (int iteration = 0; iteration < 40 && residual > 1e-18; ++iteration) {
        const Vec f{target[0] - value[0], target[1] - value[1], target[2] - value[2]};
        const double det = jac[0][0] * (jac[1][1] * jac[2][2] - jac[1][2] * jac[2][1]) -
                           jac[0][1] * (jac[1][0] * jac[2][2] - jac[1][2] * jac[2][0]) +
                           jac[0][2] * (jac[1][0] * jac[2][1] - jac[1][1] * jac[2][0]);
        Vec step{};
        if (std::fabs(det) > 1e-9) {
            // Cramer's rule for jac * step = f.
            for (int col = 0; col < 3; ++col) {
                double m[3][3];
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j) {
                        m[i][j] = j == col ? f[static_cast<std::size_t>(i)] : jac[i][j];
                    }
                }
                const double d = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                 m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                 m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
                step[static_cast<std::size_t>(col)] = d / det;
            }
        } else {
            // Singular (the orange corner): a gradient step on the squared residual.
            for (int a = 0; a < 3; ++a) {
                double g = 0.0;
                for (int ch = 0; ch < 3; ++ch) {
                    g += jac[ch][a] * f[static_cast<std::size_t>(ch)];
                }
                step[static_cast<std::size_t>(a)] = g * 1e-5;
            }
        }
        bool improved = false;
        for (double scale = 1.0; scale > 1e-6; scale *= 0.5) {
            Vec next{};
            for (std::size_t a = 0; a < 3; ++a) {
                next[a] = std::clamp(s[a] + scale * step[a], 0.0, 1.0);
            }
            Vec nextValue{};
            double nextJac[3][3];
            Evaluate(next, nextValue, nextJac);
            const double nextResidual = Residual(nextValue, target);
            if (nextResidual < residual) {
                s = next;
                value = nextValue;
                std::copy(&nextJac[0][0], &nextJac[0][0] + 9, &jac[0][0]);
                residual = nextResidual;
                improved = true;
                break;
            }
        }
        if (!improved) {
            break;
        }
    }
    return s;
}

} // namespace

double AmountOfWeight(double s) {
    if (!(s > 0.0)) {
        return 0.0;
    }
    if (s >= 1.0) {
        return 1.0;
    }
    // Bisection on the increasing t^2 (3 - 2t): only additions and multiplications, so the
    // same s gives the same t with any maths library. 64 halvings reach the last bit.
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 64; ++i) {
        const double mid = 0.5 * (low + high);
        if (mid * mid * (3.0 - 2.0 * mid) < s) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return 0.5 * (low + high);
}

std::array<double, 3> SolveWeights(TColor target) {
    const Vec goal{static_cast<double>(target & 0xFFu), static_cast<double>((target >> 8) & 0xFFu),
                   static_cast<double>((target >> 16) & 0xFFu)};
    double best = 0.0;
    Vec s = Newton(Vec{0.5, 0.5, 0.5}, goal, best);
    // A residual above a quarter byte means Newton stalled at a face or the colour lies
    // outside; try from each corner and keep the smallest residual (first on ties).
    if (best > 0.0625) {
        for (int corner = 0; corner < 8; ++corner) {
            const Vec start{(corner & 4) != 0 ? 0.95 : 0.05, (corner & 2) != 0 ? 0.95 : 0.05,
                            (corner & 1) != 0 ? 0.95 : 0.05};
            double residual = 0.0;
            const Vec candidate = Newton(start, goal, residual);
            if (residual < best) {
                best = residual;
                s = candidate;
            }
        }
    }
    return s;
}

double GridAmount(long k, int decimals) {
    return static_cast<double>(k) / kScale[static_cast<std::size_t>(decimals)];
}

long GridIndex(double t, int decimals) {
    return std::lround(t * kScale[static_cast<std::size_t>(decimals)]);
}

namespace {

int ByteError(TColor got, TColor want) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d =
            static_cast<int>((got >> shift) & 0xFFu) - static_cast<int>((want >> shift) & 0xFFu);
        sum += d * d;
    }
    return sum;
}

TColor ColorAt(const GridAmounts& k, int decimals) {
    return RybColorToRgb(GridAmount(k[0], decimals), GridAmount(k[1], decimals),
                         GridAmount(k[2], decimals));
}

// The grid points around `centre` in rings of growing Chebyshev radius up to `radius`, each
// ring in a fixed order, that give `target`; the first wins.
std::optional<GridAmounts> RingSearch(const GridAmounts& centre, long top, TColor target,
                                      int decimals, long radius, long firstRing = 0) {
    for (long ring = firstRing; ring <= radius; ++ring) {
        for (long dr = -ring; dr <= ring; ++dr) {
            for (long dy = -ring; dy <= ring; ++dy) {
                for (long db = -ring; db <= ring; ++db) {
                    if (std::max({std::labs(dr), std::labs(dy), std::labs(db)}) != ring) {
                        continue;
                    }
                    const GridAmounts k{centre[0] + dr, centre[1] + dy, centre[2] + db};
                    if (std::any_of(k.begin(), k.end(),
                                    [top](long v) { return v < 0 || v > top; })) {
                        continue;
                    }
                    if (ColorAt(k, decimals) == target) {
                        return k;
                    }
                }
            }
        }
    }
    return std::nullopt;
}

// Amounts as round as they can be: each in turn (red, yellow, blue) moved to the nearest
// whole number, else one decimal, and so on, when the colour stays the same. So the cube's
// centre is 0.5 0.5 0.5, not 0.499 0.502 0.5.
GridAmounts Simplest(GridAmounts k, long top, TColor target, int decimals) {
    for (std::size_t a = 0; a < 3; ++a) {
        for (long unit = top; unit > 1; unit /= 10) {
            GridAmounts rounder = k;
            rounder[a] = (k[a] + unit / 2) / unit * unit;
            if (rounder[a] == k[a]) {
                break;
            }
            if (rounder[a] <= top && ColorAt(rounder, decimals) == target) {
                k = rounder;
                break;
            }
        }
    }
    return k;
}

} // namespace

std::optional<GridAmounts> FindCoarsestGridAmounts(TColor target, int decimals, int radius,
                                                   bool thorough) {
    long factor = 1;
    for (int coarse = decimals; coarse > 3; --coarse) {
        factor *= 10;
    }
    for (int coarse = 3; coarse <= decimals; ++coarse, factor /= 10) {
        if (auto k = FindGridAmounts(target, coarse, radius, thorough)) {
            for (long& index : *k) {
                index *= factor;
            }
            return k;
        }
    }
    return std::nullopt;
}

std::optional<GridAmounts> FindGridAmounts(TColor target, int decimals, int radius, bool thorough) {
    const std::array<double, 3> s = SolveWeights(target);
    const long top = std::lround(kScale[static_cast<std::size_t>(decimals)]);
    GridAmounts centre{};
    for (std::size_t a = 0; a < 3; ++a) {
        centre[a] = GridIndex(AmountOfWeight(s[a]), decimals);
    }
    if (auto k = RingSearch(centre, top, target, decimals, radius)) {
        return Simplest(*k, top, target, decimals);
    }

    // Near a face the ease is flat, so a byte that only the face itself rounds to (the purple
    // corner's 127.5, which ties to the even 128) lies far, in amounts, from where the solver
    // stops. Try each amount whose weight lies within 0.02 of a face on that face.
    for (int mask = 1; mask < 8; ++mask) {
        GridAmounts snapped = centre;
        bool usable = true;
        for (std::size_t a = 0; a < 3 && usable; ++a) {
            if ((mask >> a) & 1) {
                if (s[a] < 0.02) {
                    snapped[a] = 0;
                } else if (s[a] > 0.98) {
                    snapped[a] = top;
                } else {
                    usable = false;
                }
            }
        }
        if (usable) {
            if (auto k = RingSearch(snapped, top, target, decimals, 1)) {
                return Simplest(*k, top, target, decimals);
            }
        }
    }

    // Last, a descent on the bytes themselves: move to the neighbour that most lowers the
    // squared byte error (the first in a fixed order on ties) while one does.
    if (!thorough) {
        return std::nullopt;
    }
    GridAmounts at = centre;
    int error = ByteError(ColorAt(at, decimals), target);
    for (int step = 0; step < 64 && error > 0; ++step) {
        GridAmounts bestPoint = at;
        int bestError = error;
        for (long dr = -1; dr <= 1; ++dr) {
            for (long dy = -1; dy <= 1; ++dy) {
                for (long db = -1; db <= 1; ++db) {
                    const GridAmounts k{at[0] + dr, at[1] + dy, at[2] + db};
                    if (std::any_of(k.begin(), k.end(),
                                    [top](long v) { return v < 0 || v > top; })) {
                        continue;
                    }
                    const int e = ByteError(ColorAt(k, decimals), target);
                    if (e < bestError) {
                        bestError = e;
                        bestPoint = k;
                    }
                }
            }
        }
        if (bestError == error) {
            break;
        }
        at = bestPoint;
        error = bestError;
    }
    if (error == 0) {
        return Simplest(at, top, target, decimals);
    }

    // At the gamut's edge the cell of a colour can be a thin sliver that the continuous
    // solution misses by a dozen grid steps or more, across a plateau the descent cannot cross.
    // Slivers along a face run along one amount: search out to kLineReach along each amount in
    // turn, two steps either side in the other two (about 10^4 evaluations). Then the rings
    // further out, up to kWideRadius (about 10^5 evaluations, a few ms).
    constexpr long kLineReach = 80;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const std::size_t u = (axis + 1) % 3;
        const std::size_t v = (axis + 2) % 3;
        for (long reach = radius + 1; reach <= kLineReach; ++reach) {
            for (const long along : {-reach, reach}) {
                for (long du = -2; du <= 2; ++du) {
                    for (long dv = -2; dv <= 2; ++dv) {
                        GridAmounts k = centre;
                        k[axis] += along;
                        k[u] += du;
                        k[v] += dv;
                        if (std::any_of(k.begin(), k.end(),
                                        [top](long x) { return x < 0 || x > top; })) {
                            continue;
                        }
                        if (ColorAt(k, decimals) == target) {
                            return Simplest(k, top, target, decimals);
                        }
                    }
                }
            }
        }
    }
    constexpr long kWideRadius = 24;
    if (auto k = RingSearch(centre, top, target, decimals, kWideRadius, radius + 1)) {
        return Simplest(*k, top, target, decimals);
    }
    return std::nullopt;
}

} // namespace pigmavel::detail

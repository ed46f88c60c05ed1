#include "inverse/gamut/JacobianSign.hpp"

#include "color/CubeCorners.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace pigmavel::gamut {
namespace {

// Interval arithmetic on doubles rounded outwards: each operation rounds to nearest, within
// half an ulp of the exact result, and then steps one ulp outwards. Written here because the
// proof needs only these few operations and no rounding-mode switch (Debian's interval
// libraries need one, which the strict floating-point build does not allow for).
struct Interval {
    double lo;
    double hi;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

Interval Outward(double lo, double hi) {
    return {std::nextafter(lo, -kInf), std::nextafter(hi, kInf)};
}
Interval Exact(double value) { return {value, value}; }
Interval operator+(Interval a, Interval b) { return Outward(a.lo + b.lo, a.hi + b.hi); }
Interval operator-(Interval a, Interval b) { return Outward(a.lo - b.hi, a.hi - b.lo); }
Interval operator*(Interval a, Interval b) {
    const double p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
    return Outward(*std::min_element(p, p + 4), *std::max_element(p, p + 4));
}
Interval Hull(Interval a, Interval b) { return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)}; }

double Corner(std::size_t r, std::size_t y, std::size_t b, std::size_t channel) {
    return detail::kCorner[r][y][b][channel];
}

// The partial derivative of a channel along `axis` at weights s, where s[axis] does not matter:
// the bilinear interpolation, in the two other weights, of the corners' differences along it.
Interval Partial(std::size_t channel, std::size_t axis, const std::array<Interval, 3>& s) {
    Interval sum = Exact(0.0);
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t j = 0; j < 2; ++j) {
            std::array<std::size_t, 3> low{};
            std::array<Interval, 2> factor{};
            std::size_t k = 0;
            for (std::size_t other = 0; other < 3; ++other) {
                if (other == axis) {
                    continue;
                }
                const std::size_t index = k == 0 ? i : j;
                low[other] = index;
                factor[k] = index == 1 ? s[other] : Exact(1.0) - s[other];
                ++k;
            }
            std::array<std::size_t, 3> high = low;
            low[axis] = 0;
            high[axis] = 1;
            const Interval difference = Exact(Corner(high[0], high[1], high[2], channel)) -
                                        Exact(Corner(low[0], low[1], low[2], channel));
            sum = sum + factor[0] * factor[1] * difference;
        }
    }
    return sum;
}

using Matrix = std::array<std::array<Interval, 3>, 3>; // [channel][axis]

Interval Determinant(const Matrix& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The Jacobian's entries over the box [low, high]: each is bilinear in the two weights it
// depends on, so its range is the hull of its values at the box's corners.
Matrix JacobianOver(const std::array<double, 3>& low, const std::array<double, 3>& high) {
    Matrix m{};
    for (std::size_t channel = 0; channel < 3; ++channel) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            Interval range{kInf, -kInf};
            for (unsigned corner = 0; corner < 8; ++corner) {
                std::array<Interval, 3> s{};
                for (std::size_t a = 0; a < 3; ++a) {
                    s[a] = Exact(((corner >> a) & 1u) != 0 ? high[a] : low[a]);
                }
                range = Hull(range, Partial(channel, axis, s));
            }
            m[channel][axis] = range;
        }
    }
    return m;
}

// The corner's box: red and yellow weights in [1 - kCornerSide, 1], blue in [0, kCornerSide];
// 2^-3, so that its powers are exact.
constexpr double kCornerSide = 0.125;

bool InCornerBox(const std::array<double, 3>& low, const std::array<double, 3>& high) {
    return low[0] >= 1.0 - kCornerSide && low[1] >= 1.0 - kCornerSide && high[2] <= kCornerSide &&
           high[0] <= 1.0 && high[1] <= 1.0 && low[2] >= 0.0;
}

// Polynomials in u, v, w of degree at most 3 in each, with interval coefficients.
using Poly = std::array<Interval, 64>; // coefficient of u^i v^j w^k at 16 i + 4 j + k

Poly Zero() {
    Poly p;
    p.fill(Exact(0.0));
    return p;
}

Poly Times(const Poly& a, const Poly& b) {
    Poly product = Zero();
    for (std::size_t x = 0; x < 64; ++x) {
        for (std::size_t y = 0; y < 64; ++y) {
            if ((a[x].lo == 0 && a[x].hi == 0) || (b[y].lo == 0 && b[y].hi == 0)) {
                continue;
            }
            const std::size_t i = x / 16 + y / 16;
            const std::size_t j = x / 4 % 4 + y / 4 % 4;
            const std::size_t k = x % 4 + y % 4;
            // Degrees above 3 cannot arise: a product of three columns has degree at most 2.
            if (i < 4 && j < 4 && k < 4) {
                product[16 * i + 4 * j + k] = product[16 * i + 4 * j + k] + a[x] * b[y];
            }
        }
    }
    return product;
}

Poly Plus(const Poly& a, const Poly& b, double sign) {
    Poly sum = Zero();
    for (std::size_t x = 0; x < 64; ++x) {
        sum[x] = a[x] + Exact(sign) * b[x];
    }
    return sum;
}

// The determinant near the orange corner as a polynomial in u = 1 - red, v = 1 - yellow,
// w = blue. The change of variables has determinant (-1)(-1)(1) = 1, so it keeps the sign.
Poly CornerDeterminant() {
    // Each channel: the sum over the corners of the corner's value times its weight, where the
    // red weight is u at red index 0 and 1 - u at 1, yellow likewise with v, blue w or 1 - w.
    // Its derivative along one variable, of degree at most 1 in each.
    std::array<std::array<Poly, 3>, 3> column{}; // [channel][variable]
    for (std::size_t channel = 0; channel < 3; ++channel) {
        for (std::size_t variable = 0; variable < 3; ++variable) {
            Poly d = Zero();
            for (unsigned corner = 0; corner < 8; ++corner) {
                const std::size_t r = corner & 1u;
                const std::size_t y = (corner >> 1) & 1u;
                const std::size_t b = (corner >> 2) & 1u;
                // Each factor as (constant, slope) in its variable.
                const std::array<std::array<double, 2>, 3> factor = {
                    r == 0 ? std::array<double, 2>{0, 1} : std::array<double, 2>{1, -1},
                    y == 0 ? std::array<double, 2>{0, 1} : std::array<double, 2>{1, -1},
                    b == 1 ? std::array<double, 2>{0, 1} : std::array<double, 2>{1, -1}};
                // The derivative of the product along `variable`: that factor's slope times the
                // other two, expanded into monomials of degree at most 1 in each variable.
                for (unsigned term = 0; term < 8; ++term) {
                    double coefficient = Corner(r, y, b, channel);
                    std::size_t index = 0;
                    bool skip = false;
                    for (std::size_t a = 0; a < 3; ++a) {
                        const std::size_t power = (term >> a) & 1u;
                        if (a == variable) {
                            skip = skip || power == 1;
                            coefficient *= factor[a][1];
                        } else {
                            coefficient *= factor[a][power];
                            index += power * (a == 0 ? 16u : a == 1 ? 4u : 1u);
                        }
                    }
                    if (!skip && coefficient != 0) {
                        d[index] = d[index] + Exact(coefficient); // a float times 0 or +-1: exact
                    }
                }
            }
            column[channel][variable] = d;
        }
    }
    const auto& m = column;
    const Poly a = Plus(Times(m[1][1], m[2][2]), Times(m[1][2], m[2][1]), -1.0);
    const Poly b = Plus(Times(m[1][0], m[2][2]), Times(m[1][2], m[2][0]), -1.0);
    const Poly c = Plus(Times(m[1][0], m[2][1]), Times(m[1][1], m[2][0]), -1.0);
    return Plus(Plus(Times(m[0][0], a), Times(m[0][1], b), -1.0), Times(m[0][2], c), 1.0);
}

class Subdivision {
public:
    explicit Subdivision(int maxDepth) : maxDepth_(maxDepth) {}

    bool Prove(const std::array<double, 3>& low, const std::array<double, 3>& high, int depth) {
        if (InCornerBox(low, high)) {
            return true;
        }
        const Interval det = Determinant(JacobianOver(low, high));
        if (det.hi < 0) {
            ++proof.boxes;
            proof.depth = std::max(proof.depth, depth);
            proof.largest = std::max(proof.largest, det.hi);
            return true;
        }
        if (depth == maxDepth_) {
            return false;
        }
        for (unsigned child = 0; child < 8; ++child) {
            std::array<double, 3> childLow{};
            std::array<double, 3> childHigh{};
            for (std::size_t a = 0; a < 3; ++a) {
                const double middle = (low[a] + high[a]) / 2; // dyadic: exact
                childLow[a] = ((child >> a) & 1u) != 0 ? middle : low[a];
                childHigh[a] = ((child >> a) & 1u) != 0 ? high[a] : middle;
            }
            if (!Prove(childLow, childHigh, depth + 1)) {
                return false;
            }
        }
        return true;
    }

    JacobianProof proof;

private:
    int maxDepth_;
};

} // namespace

JacobianProof ProveJacobianNegative(int maxDepth) {
    Subdivision subdivision(maxDepth);
    subdivision.proof.largest = -kInf;
    // The corner: no constant term, as the blue row vanishes there (checked, not assumed).
    bool blueRowZero = true;
    for (const auto& [r, y, b] :
         {std::array<std::size_t, 3>{1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}}) {
        blueRowZero = blueRowZero && Corner(r, y, b, 2) == 0.0f;
    }
    const Poly det = CornerDeterminant();
    // det <= sum of the linear terms + sum over higher terms of max(0, coefficient) times
    // kCornerSide^(degree - 1) (u + v + w); the linear terms are at most the largest linear
    // coefficient times (u + v + w) when all three are negative.
    const double linear = std::max({det[16].hi, det[4].hi, det[1].hi});
    Interval higher = Exact(0.0);
    for (std::size_t x = 0; x < 64; ++x) {
        const std::size_t degree = x / 16 + x / 4 % 4 + x % 4;
        if (degree >= 2 && det[x].hi > 0) {
            // kCornerSide^(degree - 1), exact.
            const double power = std::ldexp(1.0, -3 * static_cast<int>(degree - 1));
            higher = higher + Exact(det[x].hi) * Exact(power);
        }
    }
    const double bound = (Exact(linear) + higher).hi;
    subdivision.proof.slope = -bound;
    const bool corner = blueRowZero && bound < 0;
    const bool rest = subdivision.Prove({0, 0, 0}, {1, 1, 1}, 0);
    subdivision.proof.negative = corner && rest;
    return subdivision.proof;
}

} // namespace pigmavel::gamut

#include "inverse/solve/WeightSolver.hpp"

#include "inverse/solve/Trilinear.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pigmavel::detail {
namespace {

using Vec = std::array<double, 3>;

// The trilinear colour at weights s, in bytes, and its Jacobian jac[channel][axis].
void Evaluate(const Vec& s, Vec& value, double jac[3][3]) {
    Trilinear(kDecimalCornerBytes, s, value, jac);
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
    const Vec goal{static_cast<double>(RedOf(target)), static_cast<double>(GreenOf(target)),
                   static_cast<double>(BlueOf(target))};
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

} // namespace pigmavel::detail

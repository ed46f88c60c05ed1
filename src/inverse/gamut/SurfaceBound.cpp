#include "inverse/gamut/SurfaceBound.hpp"

#include "color/ColorCube.hpp"
#include "inverse/solve/Trilinear.hpp"
#include "inverse/solve/WeightSolver.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace pigmavel::gamut {
namespace {

using Value = std::array<double, 3>; // red, green, blue in bytes

// The cube's colour at ease weights (u, v, w) for red, yellow and blue, in bytes: the model's
// own corners, scaled to bytes after the sum as the forward model scales them.
Value Trilinear(double u, double v, double w) {
    Value value{};
    double jacobian[3][3];
    detail::Trilinear(detail::kModelCorners, {u, v, w}, value, jacobian);
    for (double& channel : value) {
        channel *= 255.0;
    }
    return value;
}

Value Midpoint(const Value& a, const Value& b) {
    return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
}

// A point of a face: which weight is fixed, to what, and the other two in order.
struct Face {
    int fixedAxis;
    double fixed;
    [[nodiscard]] std::array<double, 3> Weights(double p, double q) const {
        std::array<double, 3> weights{};
        weights[static_cast<std::size_t>(fixedAxis)] = fixed;
        weights[fixedAxis == 0 ? 1 : 0] = p;
        weights[fixedAxis == 2 ? 1 : 2] = q;
        return weights;
    }
};

class FaceSearch {
public:
    FaceSearch(const ReachableSet& table, int depth, double margin)
        : table_(table), depth_(depth), margin_(margin) {}

    void SearchFace(const Face& face) {
        const auto at = [&](double p, double q) {
            const auto w = face.Weights(p, q);
            return Trilinear(w[0], w[1], w[2]);
        };
        face_ = face;
        Search(at(0, 0), at(1, 0), at(0, 1), at(1, 1), 0, 0.0, 0.0);
    }

    // A rectangle of the face, [p, p + 2^-level] x [q, q + 2^-level], by its corner values; on a
    // face the map is bilinear, so the value at a midpoint is the mean of the corners' values.
    void Search(const Value& c00, const Value& c10, const Value& c01, const Value& c11, int level,
                double p, double q) {
        int low[3];
        int high[3];
        for (std::size_t channel = 0; channel < 3; ++channel) {
            const double lo = std::min({c00[channel], c10[channel], c01[channel], c11[channel]});
            const double hi = std::max({c00[channel], c10[channel], c01[channel], c11[channel]});
            low[channel] = std::max(0, static_cast<int>(std::ceil(lo - margin_ - 0.5)));
            high[channel] = std::min(255, static_cast<int>(std::floor(hi + margin_ + 0.5)));
        }
        // Calls `visit` on each colour outside the table that the box meets, while it asks for
        // more; the first halvings' boxes span most of the cube, so nothing is gathered.
        const auto eachOutside = [&](auto&& visit) {
            for (int r = low[0]; r <= high[0]; ++r) {
                for (int g = low[1]; g <= high[1]; ++g) {
                    for (int b = low[2]; b <= high[2]; ++b) {
                        const TColor color =
                            MakeColor(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                      static_cast<std::uint8_t>(b));
                        if (!table_.Contains(color) && !visit(color)) {
                            return;
                        }
                    }
                }
            }
        };
        bool outside = false;
        eachOutside([&](TColor) {
            outside = true;
            return false; // one is enough
        });
        if (!outside) {
            return;
        }
        if (level == depth_) {
            eachOutside([&](TColor color) {
                found_.Insert(color);
                if (ModelGivesNear(color, p, q, std::ldexp(1.0, -level))) {
                    reached_.Insert(color);
                }
                return true;
            });
            return;
        }
        const Value m0 = Midpoint(c00, c10);
        const Value m1 = Midpoint(c01, c11);
        const Value l = Midpoint(c00, c01);
        const Value r = Midpoint(c10, c11);
        const Value centre = Midpoint(m0, m1);
        const double half = std::ldexp(1.0, -level - 1);
        Search(c00, m0, l, centre, level + 1, p, q);
        Search(m0, c10, centre, r, level + 1, p + half, q);
        Search(l, centre, c01, m1, level + 1, p, q + half);
        Search(centre, r, m1, c11, level + 1, p + half, q + half);
    }

    [[nodiscard]] const ReachableSet& Found() const { return found_; }
    [[nodiscard]] const ReachableSet& Reached() const { return reached_; }

private:
    // Whether the forward model itself gives `color` at a corner or the centre of the rectangle.
    [[nodiscard]] bool ModelGivesNear(TColor color, double p, double q, double size) const {
        for (const auto& [dp, dq] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0}, std::pair{0.0, 1.0},
                                     std::pair{1.0, 1.0}, std::pair{0.5, 0.5}}) {
            const auto w = face_.Weights(p + dp * size, q + dq * size);
            if (RybColorToRgb(detail::AmountOfWeight(w[0]), detail::AmountOfWeight(w[1]),
                              detail::AmountOfWeight(w[2])) == color) {
                return true;
            }
        }
        return false;
    }

    const ReachableSet& table_;
    int depth_;
    double margin_;
    Face face_{0, 0.0};
    ReachableSet found_;
    ReachableSet reached_;
};

} // namespace

SurfaceBound ColorsTheFacesMayMiss(const ReachableSet& table, int depth, double margin) {
    FaceSearch search(table, depth, margin);
    for (const double fixed : {0.0, 1.0}) {
        for (const int axis : {0, 1, 2}) {
            search.SearchFace(Face{axis, fixed});
        }
    }
    SurfaceBound bound;
    for (TColor color = 0; color < ReachableSet::kColors; ++color) {
        if (search.Found().Contains(color)) {
            bound.mayMiss.push_back(color);
        }
        if (search.Reached().Contains(color)) {
            bound.missing.push_back(color);
        }
    }
    return bound;
}

} // namespace pigmavel::gamut

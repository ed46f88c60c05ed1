#include "inverse/solve/GridSearch.hpp"

#include "color/ColorCube.hpp"
#include "inverse/solve/WeightSolver.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace pigmavel::detail {
namespace {

// 10^decimals, exact in a double.
constexpr double kScale[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// What every strategy of the search knows: the colour, the grid, the continuous solution (its
// ease weights and the grid point nearest to their amounts) and the first rings' radius.
struct Search {
    TColor target;
    int decimals;
    long top; // 10^decimals, the grid index of amount 1
    long radius;
    std::array<double, 3> weights;
    GridAmounts centre;

    bool InCube(const GridAmounts& k) const {
        return std::none_of(k.begin(), k.end(), [this](long v) { return v < 0 || v > top; });
    }
    TColor ColorAt(const GridAmounts& k) const {
        return RybColorToRgb(GridAmount(k[0], decimals), GridAmount(k[1], decimals),
                             GridAmount(k[2], decimals));
    }
    // The one test every strategy makes of a grid point.
    bool Gives(const GridAmounts& k) const { return InCube(k) && ColorAt(k) == target; }
};

int ByteError(TColor got, TColor want) {
    const int d[3] = {RedOf(got) - RedOf(want), GreenOf(got) - GreenOf(want),
                      BlueOf(got) - BlueOf(want)};
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// The grid points around `centre` in rings of growing Chebyshev radius from `firstRing` to
// `lastRing`, each ring in a fixed order, that give the colour; the first wins.
std::optional<GridAmounts> Rings(const Search& search, const GridAmounts& centre, long firstRing,
                                 long lastRing) {
    for (long ring = firstRing; ring <= lastRing; ++ring) {
        for (long dr = -ring; dr <= ring; ++dr) {
            for (long dy = -ring; dy <= ring; ++dy) {
                for (long db = -ring; db <= ring; ++db) {
                    if (std::max({std::labs(dr), std::labs(dy), std::labs(db)}) != ring) {
                        continue;
                    }
                    const GridAmounts k{centre[0] + dr, centre[1] + dy, centre[2] + db};
                    if (search.Gives(k)) {
                        return k;
                    }
                }
            }
        }
    }
    return std::nullopt;
}

// The rings around the continuous solution, out to the caller's radius.
std::optional<GridAmounts> NearRings(const Search& search) {
    return Rings(search, search.centre, 0, search.radius);
}

// Near a face the ease is flat, so a byte that only the face itself rounds to (the purple
// corner's 127.5, which ties to the even 128) lies far, in amounts, from where the solver
// stops. Try each amount whose weight lies within 0.02 of a face on that face.
std::optional<GridAmounts> OnFaces(const Search& search) {
    for (int mask = 1; mask < 8; ++mask) {
        GridAmounts snapped = search.centre;
        bool usable = true;
        for (std::size_t a = 0; a < 3 && usable; ++a) {
            if ((mask >> a) & 1) {
                if (search.weights[a] < 0.02) {
                    snapped[a] = 0;
                } else if (search.weights[a] > 0.98) {
                    snapped[a] = search.top;
                } else {
                    usable = false;
                }
            }
        }
        if (usable) {
            if (auto k = Rings(search, snapped, 0, 1)) {
                return k;
            }
        }
    }
    return std::nullopt;
}

// A descent on the bytes themselves: move to the neighbour that most lowers the squared byte
// error (the first in a fixed order on ties) while one does.
std::optional<GridAmounts> Descent(const Search& search) {
    GridAmounts at = search.centre;
    int error = ByteError(search.ColorAt(at), search.target);
    for (int step = 0; step < 64 && error > 0; ++step) {
        GridAmounts bestPoint = at;
        int bestError = error;
        for (long dr = -1; dr <= 1; ++dr) {
            for (long dy = -1; dy <= 1; ++dy) {
                for (long db = -1; db <= 1; ++db) {
                    const GridAmounts k{at[0] + dr, at[1] + dy, at[2] + db};
                    if (!search.InCube(k)) {
                        continue;
                    }
                    const int e = ByteError(search.ColorAt(k), search.target);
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
    return error == 0 ? std::optional<GridAmounts>(at) : std::nullopt;
}

// At the gamut's edge the cell of a colour can be a thin sliver that the continuous solution
// misses by a dozen grid steps or more, across a plateau the descent cannot cross. Slivers
// along a face run along one amount: search out to kLineReach along each amount in turn, two
// steps either side in the other two (about 10^4 evaluations).
std::optional<GridAmounts> AlongEachAmount(const Search& search) {
    constexpr long kLineReach = 80;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const std::size_t u = (axis + 1) % 3;
        const std::size_t v = (axis + 2) % 3;
        for (long reach = search.radius + 1; reach <= kLineReach; ++reach) {
            for (const long along : {-reach, reach}) {
                for (long du = -2; du <= 2; ++du) {
                    for (long dv = -2; dv <= 2; ++dv) {
                        GridAmounts k = search.centre;
                        k[axis] += along;
                        k[u] += du;
                        k[v] += dv;
                        if (search.Gives(k)) {
                            return k;
                        }
                    }
                }
            }
        }
    }
    return std::nullopt;
}

// Last, the rings further out, up to kWideRadius (about 10^5 evaluations, a few ms).
std::optional<GridAmounts> WideRings(const Search& search) {
    constexpr long kWideRadius = 24;
    return Rings(search, search.centre, search.radius + 1, kWideRadius);
}

// The strategies in the order they are tried; the first that finds grid amounts wins. The
// thorough ones cost milliseconds and run only when the caller asks.
struct Strategy {
    std::optional<GridAmounts> (*find)(const Search&);
    bool thoroughOnly;
};
constexpr Strategy kStrategies[] = {
    {NearRings, false},      {OnFaces, false},  {Descent, true},
    {AlongEachAmount, true}, {WideRings, true},
};

// Amounts as round as they can be: each in turn (red, yellow, blue) moved to the nearest
// whole number, else one decimal, and so on, when the colour stays the same. So the cube's
// centre is 0.5 0.5 0.5, not 0.499 0.502 0.5.
GridAmounts Simplest(const Search& search, GridAmounts k) {
    for (std::size_t a = 0; a < 3; ++a) {
        for (long unit = search.top; unit > 1; unit /= 10) {
            GridAmounts rounder = k;
            rounder[a] = (k[a] + unit / 2) / unit * unit;
            if (rounder[a] == k[a]) {
                break;
            }
            if (rounder[a] <= search.top && search.ColorAt(rounder) == search.target) {
                k = rounder;
                break;
            }
        }
    }
    return k;
}

} // namespace

double GridAmount(long k, int decimals) {
    return static_cast<double>(k) / kScale[static_cast<std::size_t>(decimals)];
}

long GridIndex(double t, int decimals) {
    return std::lround(t * kScale[static_cast<std::size_t>(decimals)]);
}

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
    Search search{target,
                  decimals,
                  std::lround(kScale[static_cast<std::size_t>(decimals)]),
                  radius,
                  SolveWeights(target),
                  {}};
    for (std::size_t a = 0; a < 3; ++a) {
        search.centre[a] = GridIndex(AmountOfWeight(search.weights[a]), decimals);
    }
    for (const Strategy& strategy : kStrategies) {
        if (strategy.thoroughOnly && !thorough) {
            break;
        }
        if (const auto k = strategy.find(search)) {
            return Simplest(search, *k);
        }
    }
    return std::nullopt;
}

} // namespace pigmavel::detail

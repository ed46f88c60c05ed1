// The long tier: every one of the 2^24 RGB colours, and the whole 3-decimal grid of amounts.
// Minutes, not seconds; built with PIGMAVEL_INVERSE_LONG_TESTS=ON and run on its own.
#include "color/ColorCube.hpp"
#include "inverse/RgbToRyb.hpp"
#include "inverse/gamut/AmountSearch.hpp"
#include "inverse/gamut/JacobianSign.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/gamut/SurfaceBound.hpp"
#include "inverse/lab/Ciede2000.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include "../NearestBruteForce.hpp"

#include <cstdint>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using pigmavel::BlueOf;
using pigmavel::GreenOf;
using pigmavel::MakeColor;
using pigmavel::RedOf;
using pigmavel::TColor;
using pigmavel::TLab;
using pigmavel::gamut::ReachableSet;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Every colour: exact with 3 decimals, exact only with 4 to 6, or nearest; and the worst
// nearest distance. Finding the nearest for 11 million colours one by one would take days,
// so the worst is certified instead: exact answers on a 16^3 lattice (steps of 17) give a
// lower bound W; every other colour gets an upper bound, its CIEDE2000 to the best of the
// answers at its lattice cell's eight corners (each a colour that can be typed); and only the
// colours whose upper bound exceeds W are solved exactly, worst bound first, raising W as
// they go, until the next bound no longer exceeds it.
TEST(FullRange, EveryColor) {
    const auto start = std::chrono::steady_clock::now();
    const auto& table = pigmavel::gamut::ReachableColors();
    long exact3 = 0;
    long exactMore[7] = {};
    std::vector<TColor> unreachable;
    for (TColor color = 0; color < ReachableSet::kColors; ++color) {
        // A colour outside the table is first asked with 6 decimals and without the descent,
        // which only pays where the table says there is something to find.
        const bool listed = table.Contains(color);
        if (!listed && !pigmavel::detail::FindGridAmounts(color, 6, 2, false)) {
            unreachable.push_back(color);
            continue;
        }
        if (pigmavel::detail::FindGridAmounts(color, 3, 3, listed)) {
            ++exact3;
            continue;
        }
        bool found = false;
        for (int decimals = 4; decimals <= 6 && !found; ++decimals) {
            if (pigmavel::detail::FindGridAmounts(color, decimals, 3, listed)) {
                ++exactMore[decimals];
                found = true;
            }
        }
        if (!found) {
            unreachable.push_back(color);
        }
    }
    std::printf("exact with 3 decimals: %ld\nexact with 4: %ld, 5: %ld, 6: %ld\nnearest: %zu\n"
                "(reachable-colour table: %zu)  [%.0f s]\n",
                exact3, exactMore[4], exactMore[5], exactMore[6], unreachable.size(), table.Count(),
                Seconds(start));
    EXPECT_EQ(exact3 + exactMore[4] + exactMore[5] + exactMore[6] +
                  static_cast<long>(unreachable.size()),
              static_cast<long>(ReachableSet::kColors));

    // The lattice's exact answers.
    constexpr unsigned kStep = 17;
    constexpr unsigned kPoints = 256 / kStep + 1; // 0, 17, ..., 255
    std::vector<pigmavel::TRybAnswer> lattice(kPoints * kPoints * kPoints);
    std::vector<TLab> latticeLabs(lattice.size());
    double worst = 0.0;
    TColor worstColor = 0;
    for (unsigned b = 0; b < kPoints; ++b) {
        for (unsigned g = 0; g < kPoints; ++g) {
            for (unsigned r = 0; r < kPoints; ++r) {
                const TColor color = MakeColor(static_cast<std::uint8_t>(r * kStep),
                                               static_cast<std::uint8_t>(g * kStep),
                                               static_cast<std::uint8_t>(b * kStep));
                const std::size_t at = (b * kPoints + g) * kPoints + r;
                lattice[at] = pigmavel::RgbColorToRyb(color);
                latticeLabs[at] = pigmavel::RgbToLab(lattice[at].color);
                if (lattice[at].distance > worst) {
                    worst = lattice[at].distance;
                    worstColor = color;
                }
            }
        }
    }
    std::printf("lattice of %zu: worst %.4f at %06x  [%.0f s]\n", lattice.size(), worst, worstColor,
                Seconds(start));

    // Upper bounds for the rest.
    std::vector<std::pair<double, TColor>> bounds;
    std::vector<TLab> labs(4096);
    for (std::size_t at = 0; at < unreachable.size(); at += labs.size()) {
        const std::size_t n = std::min(labs.size(), unreachable.size() - at);
        pigmavel::RgbToLab(std::span(unreachable).subspan(at, n), std::span(labs).first(n));
        for (std::size_t i = 0; i < n; ++i) {
            const TColor color = unreachable[at + i];
            const unsigned c[3] = {RedOf(color), GreenOf(color), BlueOf(color)};
            unsigned low[3];
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(c[k] / kStep, kPoints - 2);
            }
            double bound = 1e9;
            for (int corner = 0; corner < 8; ++corner) {
                const std::size_t index =
                    ((low[2] + ((corner >> 2) & 1)) * kPoints + low[1] + ((corner >> 1) & 1)) *
                        kPoints +
                    low[0] + (corner & 1);
                bound = std::min(bound, pigmavel::DeltaE2000(labs[i], latticeLabs[index]));
            }
            if (bound > worst) {
                bounds.emplace_back(bound, color);
            }
        }
    }
    std::sort(bounds.begin(), bounds.end(),
              [](const auto& x, const auto& y) { return x.first > y.first; });
    std::printf("colours whose upper bound exceeds the lattice's worst: %zu  [%.0f s]\n",
                bounds.size(), Seconds(start));

    // At most this many exact searches (about 10 ms each); if the bounds are too loose to
    // finish within them, the worst is reported as a lower bound with the largest bound left.
    constexpr std::size_t kMostSolved = 30'000;
    std::size_t solved = 0;
    double largestLeft = 0.0;
    for (const auto& [bound, color] : bounds) {
        if (bound <= worst) {
            break;
        }
        if (solved == kMostSolved) {
            largestLeft = bound;
            break;
        }
        const pigmavel::TRybAnswer answer = pigmavel::RgbColorToRyb(color);
        ++solved;
        ASSERT_LE(answer.distance, bound) << std::hex << color;
        if (answer.distance > worst) {
            worst = answer.distance;
            worstColor = color;
        }
    }
    std::printf(
        "solved exactly to certify: %zu\nworst nearest distance: dE %.4f at R %u G %u B %u (%s)  "
        "[%.0f s]\n",
        solved, worst, unsigned{RedOf(worstColor)}, unsigned{GreenOf(worstColor)},
        unsigned{BlueOf(worstColor)},
        largestLeft > 0.0 ? "a lower bound: not every bound was brought below it" : "certified",
        Seconds(start));
    if (largestLeft > 0.0) {
        std::printf("largest upper bound left: %.4f\n", largestLeft);
    }
}

// Every amount with 3 decimals, 1001^3 of them, through the forward model: the colours that can
// be typed. Each must be in the reachable-colour table and answered exactly by the inverse,
// and the nearest answers for cyan, magenta, blue and black must be the nearest among them.
TEST(FullRange, ThreeDecimalGrid) {
    const auto start = std::chrono::steady_clock::now();
    ReachableSet typed;
    std::vector<double> amount(1001);
    for (int k = 0; k <= 1000; ++k) {
        amount[static_cast<std::size_t>(k)] = k / 1000.0;
    }
    for (const double r : amount) {
        for (const double y : amount) {
            for (const double b : amount) {
                typed.Insert(pigmavel::RybColorToRgb(r, y, b));
            }
        }
    }
    const auto& table = pigmavel::gamut::ReachableColors();
    long outsideTable = 0;
    long missedBySolver = 0;
    for (TColor color = 0; color < ReachableSet::kColors; ++color) {
        if (!typed.Contains(color)) {
            continue;
        }
        outsideTable += table.Contains(color) ? 0 : 1;
        missedBySolver += pigmavel::detail::FindGridAmounts(color, 3) ? 0 : 1;
    }
    std::printf(
        "colours with 3-decimal amounts: %zu of %zu reachable (%.3f%%); outside the table: %ld; "
        "missed by the solver: %ld  [%.0f s]\n",
        typed.Count(), table.Count(),
        100.0 * static_cast<double>(typed.Count()) / static_cast<double>(table.Count()),
        outsideTable, missedBySolver, Seconds(start));
    EXPECT_EQ(outsideTable, 0);
    EXPECT_EQ(missedBySolver, 0);

    for (const TColor target : {MakeColor(0, 255, 255), MakeColor(255, 0, 255),
                                MakeColor(0, 0, 255), MakeColor(0, 0, 0)}) {
        const TLab lab = pigmavel::RgbToLab(target);
        double best = 1e9;
        TColor bestColor = 0;
        for (TColor color = 0; color < ReachableSet::kColors; ++color) {
            if (typed.Contains(color)) {
                const double d = pigmavel::DeltaE2000(lab, pigmavel::RgbToLab(color));
                if (d < best) {
                    best = d;
                    bestColor = color;
                }
            }
        }
        const pigmavel::TRybAnswer answer = pigmavel::RgbColorToRyb(target);
        std::printf("%06x: grid's nearest %06x dE %.4f, inverse gives %06x dE %.4f\n", target,
                    bestColor, best, answer.color, answer.distance);
        EXPECT_EQ(answer.color, bestColor);
        EXPECT_EQ(answer.distance, best);
    }
    std::printf("[%.0f s]\n", Seconds(start));
}

// The table is complete. The bound's argument: the Jacobian determinant is negative but at the
// orange corner, so a colour outside the table whose rounding cell, widened by 1e-4 byte, meets
// no face is unreachable; the faces come that near 98 colours outside the table (none of which
// the forward model gives at the rectangles' corners), and the exhaustive search of the floats
// shows each of them unreachable.
TEST(FullRange, TheTableIsComplete) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(pigmavel::gamut::ProveJacobianNegative(12).negative);
    const auto bound =
        pigmavel::gamut::ColorsTheFacesMayMiss(pigmavel::gamut::ReachableColors(), 22, 1e-4);
    std::printf("the faces come near %zu colours outside the table; the model gives %zu of them "
                "(%.0f s)\n",
                bound.mayMiss.size(), bound.missing.size(), Seconds(start));
    EXPECT_EQ(bound.mayMiss.size(), 98u);
    EXPECT_EQ(bound.missing.size(), 0u);
    for (const TColor color : bound.mayMiss) {
        EXPECT_EQ(pigmavel::gamut::SearchAmounts(color, 100'000'000).outcome,
                  pigmavel::gamut::AmountSearch::Outcome::None)
            << std::hex << color;
    }
}

// The same without the premise: no amounts give any colour outside the table.
TEST(FullRange, NoAmountsGiveAColourOutsideTheTable) {
    const auto start = std::chrono::steady_clock::now();
    const auto& table = pigmavel::gamut::ReachableColors();
    long outside = 0;
    for (TColor color = 0; color < ReachableSet::kColors; ++color) {
        if (table.Contains(color)) {
            continue;
        }
        ++outside;
        ASSERT_EQ(pigmavel::gamut::SearchAmounts(color, 100'000'000).outcome,
                  pigmavel::gamut::AmountSearch::Outcome::None)
            << std::hex << color;
    }
    std::printf("%ld colours outside the table, none reachable (%.0f s)\n", outside,
                Seconds(start));
}

} // namespace

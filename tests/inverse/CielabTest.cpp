/*
 * Checks the CIELAB conversion and the CIEDE2000 distance against published figures, then uses
 * that same distance to test the lower bounds of the nearest search. The later tests rest on the
 * earlier ones: a bound is judged only against what DeltaE2000 returns for RgbToLab values. Random
 * colours come from generators with fixed seeds, so a failure can be repeated.
 */
#include "inverse/lab/Ciede2000.hpp"
#include "inverse/nearest/DeltaEBounds.hpp"
#include "support/SeededCount.hpp"

#include <cstdint>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace {

using pigmavel::DeltaE2000;
using pigmavel::MakeColor;
using pigmavel::RgbToLab;
using pigmavel::TColor;
using pigmavel::TLab;

// sRGB under D65: the primaries' CIELAB values as published for the sRGB space.
TEST(Cielab, SrgbPrimariesAndNeutrals) {
    const struct {
        const char* name;
        TColor color;
        TLab lab;
    } cases[] = {
        {"white", MakeColor(255, 255, 255), {100.0, 0.0, 0.0}},
        {"black", MakeColor(0, 0, 0), {0.0, 0.0, 0.0}},
        {"red", MakeColor(255, 0, 0), {53.24, 80.09, 67.20}},
        {"green", MakeColor(0, 255, 0), {87.73, -86.18, 83.18}},
        {"blue", MakeColor(0, 0, 255), {32.30, 79.19, -107.86}},
        {"mid grey", MakeColor(128, 128, 128), {53.59, 0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TLab lab = RgbToLab(c.color);
        // The reference values are rounded to two decimals, so exact equality cannot be asked.
        // Lightness is held more tightly than a and b.
        EXPECT_NEAR(lab.L, c.lab.L, 0.02);
        EXPECT_NEAR(lab.a, c.lab.a, 0.05);
        EXPECT_NEAR(lab.b, c.lab.b, 0.05);
    }
}

// Compares with EXPECT_EQ, not a tolerance: a colour must give the same doubles whether converted
// alone or in a batch, or distances would depend on which overload a caller used.
TEST(Cielab, BatchMatchesSingle) {
    const std::vector<TColor> colors{MakeColor(1, 2, 3), MakeColor(155, 116, 73),
                                     MakeColor(0, 255, 255), MakeColor(42, 95, 153)};
    std::vector<TLab> labs(colors.size());
    RgbToLab(colors, labs);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const TLab single = RgbToLab(colors[i]);
        EXPECT_EQ(labs[i].L, single.L);
        EXPECT_EQ(labs[i].a, single.a);
        EXPECT_EQ(labs[i].b, single.b);
    }
    // Four colours into room for one: the batch form must refuse with an exception rather than
    // write past the end.
    std::vector<TLab> tooShort(1);
    EXPECT_THROW(RgbToLab(colors, tooShort), std::invalid_argument);
}

// Pairs from the published CIEDE2000 test data: the hue wrap at 0/360 degrees, the blue region
// where the rotation term acts, and a pure lightness step.
TEST(Cielab, DeltaE2000ReferencePairs) {
    // The pair with a = -0.001 and a = 0.0011 has hues near 90.023 and 270.025 degrees, just over
    // 180 apart, so the shorter way round the circle changes side there. A slip in choosing the
    // mean hue shows up in such a pair.
    const struct {
        TLab one, two;
        double expected;
    } cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
        {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, -0.001, 2.49}, {50.0, 0.0011, -2.49}, 4.7461},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
        {{90.8027, -2.0831, 1.441}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const auto& c : cases) {
        // The expected values have four decimals, hence 1e-4. Both orders are tried because the
        // distance must be symmetric, while the hue difference inside it changes sign.
        EXPECT_NEAR(DeltaE2000(c.one, c.two), c.expected, 1e-4);
        EXPECT_NEAR(DeltaE2000(c.two, c.one), c.expected, 1e-4);
    }
}

// The nearest search skips what these bounds rule out, so a bound above the true difference
// would silently return a colour that is not the nearest.
TEST(NearestBounds, NeverExceedTheDifference) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<TColor> anyColor(0, 0xFFFFFF);
    std::vector<TColor> colors(static_cast<std::size_t>(pigmavel::test::SeededCount(400'000)));
    for (TColor& color : colors) {
        color = anyColor(rng);
    }
    std::vector<TLab> labs(colors.size());
    RgbToLab(colors, labs);
    // Takes separate pairs (0, 1), (2, 3) and so on; testing i + 1 leaves out the last colour when
    // the count is odd instead of reading past the end.
    for (std::size_t i = 0; i + 1 < labs.size(); i += 2) {
        const TLab& one = labs[i];
        const TLab& two = labs[i + 1];
        // No slack is allowed: a bound may equal the difference but not exceed it, even by a
        // rounding error. The first violation ends the test and prints both colours.
        ASSERT_LE(pigmavel::detail::PairLowerBound(one, two), DeltaE2000(one, two))
            << one.L << " " << one.a << " " << one.b << " / " << two.L << " " << two.a << " "
            << two.b;
    }
}

TEST(NearestBounds, BoxBoundNeverExceedsItsNearestMember) {
    std::mt19937 rng(12);
    // Corners stop at 251, so the largest channel value in a box is 251 + 3 = 254 and the casts to
    // a byte below cannot wrap.
    std::uniform_int_distribution<unsigned> corner(0, 251);
    std::uniform_int_distribution<TColor> anyColor(0, 0xFFFFFF);
    const long boxes = pigmavel::test::SeededCount(2'000);
    for (long i = 0; i < boxes; ++i) {
        const unsigned r0 = corner(rng);
        const unsigned g0 = corner(rng);
        const unsigned b0 = corner(rng);
        std::vector<TColor> box;
        for (unsigned b = b0; b < b0 + 4; ++b) {
            for (unsigned g = g0; g < g0 + 4; ++g) {
                for (unsigned r = r0; r < r0 + 4; ++r) {
                    box.push_back(MakeColor(static_cast<std::uint8_t>(r),
                                            static_cast<std::uint8_t>(g),
                                            static_cast<std::uint8_t>(b)));
                }
            }
        }
        std::vector<TLab> labs(box.size());
        RgbToLab(box, labs);
        // One set of bounds covers all 64 colours of the box and is reused for 20 targets.
        const auto bounds = pigmavel::detail::BoundsOf(labs);
        for (int t = 0; t < 20; ++t) {
            const TLab target = RgbToLab(anyColor(rng));
            // Starts far above any distance these colours can have, so the first member replaces
            // it.
            double nearest = 1e9;
            for (const TLab& lab : labs) {
                nearest = std::min(nearest, DeltaE2000(target, lab));
            }
            // Skipping a box drops all its members at once, so the bound must hold for the closest
            // one. If that lay at 3.0 and the bound said 3.1, a search already holding a colour at
            // 3.05 would pass over the better answer.
            ASSERT_LE(pigmavel::detail::LowerBound(pigmavel::detail::BoundTarget(target), bounds),
                      nearest)
                << "box at " << r0 << " " << g0 << " " << b0;
        }
    }
}

} // namespace

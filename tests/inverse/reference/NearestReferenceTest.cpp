// The reference tier: the fast nearest search against the one that first shipped, answer for
// answer. Slow (the reference takes 20 to 200 ms a colour), so it is its own test program with
// the label "reference".
#include "reference/ReferenceNearest.hpp"

#include "inverse/RgbToRyb.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/lab/Cielab.hpp"
#include "inverse/nearest/NearestReachable.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace {

using pigmavel::MakeColor;
using pigmavel::TColor;

const pigmavel::test::ReferenceNearest& Reference() {
    static const pigmavel::test::ReferenceNearest reference;
    return reference;
}

// What RgbColorToRyb answered before the fast search: the reference's colour among those with
// grid amounts, with the amounts the solver found for it.
struct Expected {
    TColor color = 0;
    double distance = 0.0;
    pigmavel::detail::GridAmounts amounts{};
};

Expected ReferenceAnswer(TColor target, int decimals) {
    std::optional<pigmavel::detail::GridAmounts> found;
    const auto hasGridAmounts = [&](TColor candidate) {
        if (candidate == target) {
            return false;
        }
        const auto k = pigmavel::detail::FindCoarsestGridAmounts(candidate, decimals);
        if (k) {
            found = k;
        }
        return k.has_value();
    };
    Expected expected;
    EXPECT_TRUE(Reference().Nearest(target, hasGridAmounts, expected.color, expected.distance));
    if (found) {
        expected.amounts = *found;
    }
    return expected;
}

void ExpectSameAnswer(TColor target, int decimals) {
    SCOPED_TRACE(testing::Message()
                 << "colour " << (target & 0xFFu) << " " << ((target >> 8) & 0xFFu) << " "
                 << (target >> 16) << ", " << decimals << " decimals");
    const Expected expected = ReferenceAnswer(target, decimals);
    const auto answer = pigmavel::detail::Nearest(target, decimals);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->color, expected.color);
    EXPECT_EQ(answer->distance, expected.distance);
    EXPECT_EQ(answer->amounts, expected.amounts);
    // And through the public entry point, which must not find exact amounts for them.
    const pigmavel::TRybAnswer public_ = pigmavel::RgbColorToRyb(target, decimals);
    EXPECT_FALSE(public_.exact);
    EXPECT_EQ(public_.color, expected.color);
    EXPECT_EQ(public_.distance, expected.distance);
    EXPECT_EQ(public_.amounts.red, pigmavel::detail::GridAmount(expected.amounts[0], decimals));
    EXPECT_EQ(public_.amounts.yellow, pigmavel::detail::GridAmount(expected.amounts[1], decimals));
    EXPECT_EQ(public_.amounts.blue, pigmavel::detail::GridAmount(expected.amounts[2], decimals));
}

// The colours the cube cannot make that matter most: the named ones, the farthest known, and
// greys (whose hue is not defined, where the search's own arithmetic is least sure).
TEST(NearestReference, NamedColors) {
    const TColor named[] = {
        MakeColor(0, 0, 0),    MakeColor(0, 255, 255),   MakeColor(255, 0, 255),
        MakeColor(0, 0, 255),  MakeColor(0, 255, 250),   MakeColor(0, 255, 0),
        MakeColor(0, 128, 0),  MakeColor(128, 128, 128), MakeColor(1, 1, 1),
        MakeColor(20, 20, 20), MakeColor(200, 200, 200),
    };
    for (const TColor color : named) {
        if (pigmavel::RgbColorToRyb(color).exact) {
            continue; // a grey the cube makes
        }
        ExpectSameAnswer(color, 3);
    }
}

// A seeded sample of colours outside the table, and a few colours that the table holds but
// whose amounts need more than 3 decimals.
TEST(NearestReference, SeededSample) {
    const auto& table = pigmavel::gamut::ReachableColors();
    std::mt19937 rng(20261216);
    std::uniform_int_distribution<TColor> anyColor(0, 0xFFFFFF);
    int outside = 0;
    while (outside < 300) {
        const TColor color = anyColor(rng);
        if (!table.Contains(color)) {
            ++outside;
            ExpectSameAnswer(color, 3);
        }
    }
    const auto& finerOnly = pigmavel::gamut::FinerOnlyColors();
    int finer = 0;
    for (TColor color = 0; finer < 10; color += 7919) {
        if (finerOnly.Contains(color)) {
            ++finer;
            ExpectSameAnswer(color, 3);
        }
    }
}

// The search's own CIELAB stays within its tolerance of Little CMS's for every colour: the
// ranges it narrows the field with rely on it.
TEST(NearestReference, LabFormulaOnEveryColor) {
    const auto& formula = pigmavel::detail::SharedLabFormula();
    std::vector<TColor> colors(1u << 16);
    std::vector<pigmavel::TLab> labs(colors.size());
    double worst = 0.0;
    for (TColor base = 0; base < (1u << 24); base += 1u << 16) {
        for (TColor i = 0; i < colors.size(); ++i) {
            colors[i] = base + i;
        }
        pigmavel::RgbToLab(colors, labs);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const pigmavel::TLab mine = formula(colors[i]);
            worst = std::max({worst, std::fabs(mine.L - labs[i].L), std::fabs(mine.a - labs[i].a),
                              std::fabs(mine.b - labs[i].b)});
        }
    }
    EXPECT_LE(worst, pigmavel::detail::LabFormula::kTolerance);
    std::printf("largest difference from Little CMS: %.3g\n", worst);
}

// More decimals: the candidates are the table's colours that the solver finds amounts for, on
// this grid or a coarser one.
TEST(NearestReference, MoreDecimals) {
    for (const TColor color : {MakeColor(0, 255, 255), MakeColor(30, 200, 90)}) {
        for (const int decimals : {4, 6}) {
            ExpectSameAnswer(color, decimals);
        }
    }
}

} // namespace

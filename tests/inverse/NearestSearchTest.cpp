// The nearest search's own arithmetic: each piece may only narrow the field, never drop the
// colour Little CMS ranks first, so each is checked against Little CMS.
#include "color/ColorCube.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/lab/Ciede2000.hpp"
#include "inverse/nearest/DeltaEBounds.hpp"
#include "inverse/nearest/DeltaERange.hpp"
#include "inverse/nearest/NearestIndex.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using pigmavel::DeltaE2000;
using pigmavel::MakeColor;
using pigmavel::RgbToLab;
using pigmavel::TColor;
using pigmavel::TLab;
using pigmavel::detail::LabFormula;

// The colours of a box of side x side x side values from (r0, g0, b0).
std::vector<TColor> CubeBox(unsigned r0, unsigned g0, unsigned b0, unsigned side) {
    std::vector<TColor> box;
    for (unsigned b = b0; b < b0 + side; ++b) {
        for (unsigned g = g0; g < g0 + side; ++g) {
            for (unsigned r = r0; r < r0 + side; ++r) {
                box.push_back(MakeColor(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                        static_cast<std::uint8_t>(b)));
            }
        }
    }
    return box;
}

// The box the index keeps for some colours: the range of their formula values, widened by
// the formula's tolerance.
pigmavel::detail::LchBox IndexBox(const std::vector<TColor>& colors) {
    const LabFormula& formula = pigmavel::detail::SharedLabFormula();
    constexpr double kHuge = std::numeric_limits<double>::max();
    pigmavel::detail::LabRange range{kHuge, -kHuge, kHuge, -kHuge, kHuge, -kHuge};
    for (const TColor color : colors) {
        const TLab lab = formula(color);
        range.lowL = std::min(range.lowL, lab.L);
        range.highL = std::max(range.highL, lab.L);
        range.lowA = std::min(range.lowA, lab.a);
        range.highA = std::max(range.highA, lab.a);
        range.lowB = std::min(range.lowB, lab.b);
        range.highB = std::max(range.highB, lab.b);
    }
    const double widen = LabFormula::kTolerance;
    range.lowL -= widen;
    range.highL += widen;
    range.lowA -= widen;
    range.highA += widen;
    range.lowB -= widen;
    range.highB += widen;
    return pigmavel::detail::BoundsOf(range);
}

// Every colour of a stride through the cube, all greys and the corners: the formula stays
// within its tolerance of Little CMS. (The reference tier checks all 2^24.)
TEST(LabFormula, WithinToleranceOfLittleCms) {
    std::vector<TColor> colors;
    for (TColor color = 0; color < (1u << 24); color += 97) {
        colors.push_back(color);
    }
    for (unsigned v = 0; v < 256; ++v) {
        const auto byte = static_cast<std::uint8_t>(v);
        colors.push_back(MakeColor(byte, byte, byte));
    }
    for (const TColor corner :
         {MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(0, 0, 255), MakeColor(255, 255, 0),
          MakeColor(0, 255, 255), MakeColor(255, 0, 255)}) {
        colors.push_back(corner);
    }
    std::vector<TLab> labs(colors.size());
    RgbToLab(colors, labs);
    const LabFormula& formula = pigmavel::detail::SharedLabFormula();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const TLab mine = formula(colors[i]);
        ASSERT_LE(std::fabs(mine.L - labs[i].L), LabFormula::kTolerance) << std::hex << colors[i];
        ASSERT_LE(std::fabs(mine.a - labs[i].a), LabFormula::kTolerance) << std::hex << colors[i];
        ASSERT_LE(std::fabs(mine.b - labs[i].b), LabFormula::kTolerance) << std::hex << colors[i];
    }
}

// Boxes of 4x4x4 colours (the index's smallest) and of 2x2x2 (whose tighter bounds come nearer
// the distances) against targets: the box's bound stays below every member's distance, and each
// member's range (RT taken anywhere the box allows, and computed; stopped early at ceilings below
// and near its distance) holds Little CMS's distance. Targets are random, greys, black, and colours
// whose hue is opposite to the box's, where CIEDE2000's mean hue jumps.
TEST(NearestBounds, IndexBoxesAndRangesHoldLittleCmsDistance) {
    std::mt19937 rng(13);
    std::uniform_int_distribution<unsigned> corner(0, 252);
    std::uniform_int_distribution<TColor> anyColor(0, 0xFFFFFF);
    const LabFormula& formula = pigmavel::detail::SharedLabFormula();
    for (int i = 0; i < 1'500; ++i) {
        const std::vector<TColor> box =
            CubeBox(corner(rng), corner(rng), corner(rng), i % 2 == 0 ? 4u : 2u);
        std::vector<TLab> labs(box.size());
        RgbToLab(box, labs);
        const pigmavel::detail::LchBox bounds = IndexBox(box);
        // The hue opposite to the box's first member, at its chroma and lightness.
        const TLab& first = labs.front();
        const TLab opposite{first.L, -first.a, -first.b};
        const TLab targets[] = {RgbToLab(anyColor(rng)),
                                RgbToLab(anyColor(rng)),
                                RgbToLab(MakeColor(0, 0, 0)),
                                RgbToLab(MakeColor(128, 128, 128)),
                                opposite,
                                TLab{first.L, -2 * first.a, -2 * first.b}};
        for (const TLab& target : targets) {
            double nearest = std::numeric_limits<double>::infinity();
            const pigmavel::detail::BoundTarget from(target);
            const auto weights = pigmavel::detail::WeightBoundsOf(from, bounds);
            for (std::size_t m = 0; m < box.size(); ++m) {
                const double exact = DeltaE2000(target, labs[m]);
                nearest = std::min(nearest, exact);
                const TLab value = formula(box[m]);
                if (value.a * value.a + value.b * value.b <
                    pigmavel::detail::kGreyChroma * pigmavel::detail::kGreyChroma) {
                    continue; // the search measures these with Little CMS
                }
                // No ceiling, ones the range may stop at (well below and just below the distance,
                // where the angle-free hue bound decides), and one that makes it take RT itself.
                for (const double ceiling : {-1.0, 0.5 * exact, 0.9 * exact, exact - 0.02,
                                             std::numeric_limits<double>::infinity()}) {
                    const auto range =
                        pigmavel::detail::DeltaE2000Range(target, value, weights, ceiling);
                    ASSERT_LE(range.low, exact) << std::hex << box[m];
                    ASSERT_GE(range.high, exact) << std::hex << box[m];
                }
            }
            ASSERT_LE(pigmavel::detail::LowerBound(from, bounds), nearest)
                << "box at " << std::hex << box.front();
        }
    }
}

// The table of colours without 3-decimal amounts says what the solver says: on a stride of the
// reachable colours and on a stride of the listed ones themselves.
TEST(FinerOnlyTable, AgreesWithTheSolver) {
    const auto& table = pigmavel::gamut::ReachableColors();
    const auto& finerOnly = pigmavel::gamut::FinerOnlyColors();
    EXPECT_EQ(finerOnly.Count(), 11'243u); // printed by pigmavel-finer-only-generate
    int listed = 0;
    int reachable = 0;
    for (TColor color = 0; color < (1u << 24); ++color) {
        if (finerOnly.Contains(color)) {
            ASSERT_TRUE(table.Contains(color)) << std::hex << color;
            if (++listed % 400 == 0) {
                EXPECT_FALSE(pigmavel::detail::FindGridAmounts(color, 3)) << std::hex << color;
            }
        } else if (table.Contains(color) && ++reachable % 5'501 == 0) {
            EXPECT_TRUE(pigmavel::detail::FindGridAmounts(color, 3)) << std::hex << color;
        }
    }
}

// With more decimals the candidates are all of the table's colours that `accept` takes, and
// `accept` is asked only about colours that can still be the answer.
TEST(NearestIndex, AcceptNarrowsTheCandidates) {
    const auto& index = pigmavel::detail::SharedNearestIndex();
    using Candidates = pigmavel::detail::NearestIndex::Candidates;
    const TColor cyan = MakeColor(0, 255, 255);
    const auto all = index.Nearest(cyan, Candidates::Table);
    ASSERT_TRUE(all.has_value());
    int asked = 0;
    const auto other = index.Nearest(cyan, Candidates::Table, [&](TColor color) {
        ++asked;
        return color != all->color;
    });
    ASSERT_TRUE(other.has_value());
    EXPECT_NE(other->color, all->color);
    EXPECT_GE(other->distance, all->distance);
    EXPECT_LT(asked, 1'000);
    // Stored as a double first: on 32-bit x86 a double comes back on the x87 stack, wider.
    const volatile double distance = DeltaE2000(RgbToLab(cyan), RgbToLab(other->color));
    EXPECT_EQ(other->distance, distance);
    EXPECT_FALSE(index.Nearest(cyan, Candidates::Table, [](TColor) { return false; }));
    // The asked colour itself is never its own answer, even where it is a candidate.
    const TColor listed = MakeColor(155, 116, 73);
    const auto self = index.Nearest(listed, Candidates::ThreeDecimals);
    ASSERT_TRUE(self.has_value());
    EXPECT_NE(self->color, listed);
    EXPECT_GT(self->distance, 0.0);
}

} // namespace

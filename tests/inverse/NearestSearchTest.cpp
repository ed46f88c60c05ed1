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
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <latch>
#include <limits>
#include <optional>
#include <random>
#include <thread>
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
// whose hue is opposite to the box's, where CIEDE2000's mean hue jumps. The range's first stages
// taken for several colours at once turn a colour away only where its own range does, and the
// range from their values holds the distance too. The weights are those the bound hands the
// search for the box's colours. Where doubles are evaluated as doubles, the weights are
// WeightBoundsOf's and the range from the stages the range itself, bit for bit; the x87 unit
// keeps some values in wider registers, so there they may differ in the last bits.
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
        std::vector<TLab> values;
        for (const TColor color : box) {
            values.push_back(formula(color));
        }
        for (const TLab& target : targets) {
            double nearest = std::numeric_limits<double>::infinity();
            const pigmavel::detail::BoundTarget from(target);
            pigmavel::detail::HueWeightBounds weights{};
            const double bound = pigmavel::detail::LowerBound(from, bounds, weights);
            if (FLT_EVAL_METHOD == 0) {
                const auto own = pigmavel::detail::WeightBoundsOf(from, bounds);
                ASSERT_EQ(weights.topT, own.topT) << std::hex << box.front();
                ASSERT_EQ(weights.rotationPositive, own.rotationPositive);
                ASSERT_EQ(weights.rotationNegative, own.rotationNegative);
            }
            // The first stages for eight members at once, as the search takes 2x2x2 boxes.
            const std::size_t batch =
                box.size() > 8 ? static_cast<std::size_t>(i / 2) % (box.size() - 8) : 0;
            const pigmavel::detail::RangeStages stages(target, from.Chroma(), &values[batch],
                                                       std::min<std::size_t>(8, box.size()),
                                                       weights);
            for (std::size_t m = 0; m < box.size(); ++m) {
                const double exact = DeltaE2000(target, labs[m]);
                nearest = std::min(nearest, exact);
                const TLab& value = values[m];
                if (value.a * value.a + value.b * value.b <
                    pigmavel::detail::kGreyChroma * pigmavel::detail::kGreyChroma) {
                    continue; // the search measures these with Little CMS
                }
                // No ceiling, ones the range may stop at (well below and just below the distance,
                // where the angle-free hue bound decides), one just above, where it must not, and
                // one that makes it take RT itself.
                for (const double ceiling :
                     {-1.0, 0.5 * exact, 0.9 * exact, exact - 0.02, exact + 0.05,
                      std::numeric_limits<double>::infinity()}) {
                    const auto range =
                        pigmavel::detail::DeltaE2000Range(target, value, weights, ceiling);
                    ASSERT_LE(range.low, exact) << std::hex << box[m];
                    ASSERT_GE(range.high, exact) << std::hex << box[m];
                    // Turned away at the first stages only where the range itself would be.
                    if (m >= batch && m < batch + 8) {
                        if (stages.Rejects(m - batch, ceiling)) {
                            ASSERT_GT(range.low, ceiling) << std::hex << box[m];
                        }
                        const auto fromStages = stages.Range(m - batch, value, ceiling);
                        ASSERT_LE(fromStages.low, exact) << std::hex << box[m];
                        ASSERT_GE(fromStages.high, exact) << std::hex << box[m];
                        if (FLT_EVAL_METHOD == 0) {
                            ASSERT_EQ(fromStages.low, range.low) << std::hex << box[m];
                            ASSERT_EQ(fromStages.high, range.high) << std::hex << box[m];
                        }
                    }
                }
            }
            ASSERT_LE(bound, nearest) << "box at " << std::hex << box.front();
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

// The 2x2x2 boxes the search builds when it first opens a 4x4x4 box and keeps after: built
// on a fresh index they hold every table colour of theirs (Little CMS's CIELAB values, the
// box's lower bound from random targets below each one's distance), and read back once kept,
// or from an index that searches have used, they are the same.
TEST(NearestIndex, SubBoxesBuiltWhenFirstNeededHoldTheirColours) {
    const pigmavel::detail::NearestIndex fresh;
    const auto& used = pigmavel::detail::SharedNearestIndex();
    static_cast<void>(used.Nearest(MakeColor(0, 0, 255), // opens many boxes in the blue
                                   pigmavel::detail::NearestIndex::Candidates::ThreeDecimals));
    const auto& table = pigmavel::gamut::ReachableColors();
    std::mt19937 rng(29);
    std::uniform_int_distribution<unsigned> even(0, 127);
    std::uniform_int_distribution<TColor> anyColor(0, 0xFFFFFF);
    // Boxes whose hues straddle 0 degrees (a > 0, b of both signs) and greys, whose hue arc is
    // left whole; then corners in the blue, where searches open the most boxes, and anywhere.
    std::vector<TColor> corners{MakeColor(102, 18, 54), MakeColor(106, 18, 56),
                                MakeColor(56, 56, 56), MakeColor(58, 56, 56)};
    for (int i = 0; i < 1'000; ++i) {
        const unsigned b = i % 2 == 0 ? 2 * (even(rng) / 2 + 64) : 2 * even(rng);
        const unsigned r = 2 * even(rng);
        corners.push_back(MakeColor(static_cast<std::uint8_t>(r),
                                    static_cast<std::uint8_t>(2 * even(rng)),
                                    static_cast<std::uint8_t>(b)));
    }
    int checked = 0;
    for (const TColor corner : corners) {
        const std::vector<TColor> box =
            CubeBox(corner & 0xFFu, (corner >> 8) & 0xFFu, corner >> 16, 2);
        std::vector<TColor> members;
        std::copy_if(box.begin(), box.end(), std::back_inserter(members),
                     [&](TColor c) { return table.Contains(c); });
        const std::optional<pigmavel::detail::LchBox> built = fresh.SubBoxBounds(box.back());
        ASSERT_EQ(built.has_value(), !members.empty()) << std::hex << box.front();
        if (!built) {
            continue;
        }
        ++checked;
        for (const auto* index : {&fresh, &used}) {
            const auto kept = index->SubBoxBounds(box.front());
            ASSERT_TRUE(kept.has_value());
            EXPECT_EQ(kept->lowL, built->lowL);
            EXPECT_EQ(kept->highL, built->highL);
            EXPECT_EQ(kept->lowC, built->lowC);
            EXPECT_EQ(kept->highC, built->highC);
            EXPECT_EQ(kept->hueStart, built->hueStart);
            EXPECT_EQ(kept->hueWidth, built->hueWidth);
        }
        std::vector<TLab> labs(members.size());
        RgbToLab(members, labs);
        const pigmavel::detail::BoundTarget target(RgbToLab(anyColor(rng)));
        const double bound = pigmavel::detail::LowerBound(target, *built);
        for (std::size_t m = 0; m < members.size(); ++m) {
            SCOPED_TRACE(testing::Message() << std::hex << members[m]);
            const TLab& lab = labs[m];
            EXPECT_GE(lab.L, built->lowL);
            EXPECT_LE(lab.L, built->highL);
            const double chroma = std::hypot(lab.a, lab.b);
            EXPECT_GE(chroma, built->lowC);
            EXPECT_LE(chroma, built->highC);
            if (built->hueWidth < 360.0) {
                double past =
                    pigmavel::detail::ciede2000::HueDegrees(lab.b, lab.a) - built->hueStart;
                past = past < 0.0 ? past + 360.0 : past;
                EXPECT_LE(past, built->hueWidth);
            }
            EXPECT_LE(bound, DeltaE2000(target.Lab(), lab));
        }
    }
    EXPECT_GT(checked, 100); // most boxes hold colours of the table; too few means a bad draw
}

// Threads searching one fresh index at once, all of them the same colours in the same order
// so that they open the same boxes together, each get the answers a search alone gets.
TEST(NearestIndex, ThreadsSearchingAtOnceGetTheSameAnswers) {
    using Candidates = pigmavel::detail::NearestIndex::Candidates;
    const auto& table = pigmavel::gamut::ReachableColors();
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> step(-12, 12);
    std::vector<TColor> colors;
    // Unreachable colours in clusters round a few in the blue and the cyan.
    for (const TColor centre : {MakeColor(60, 60, 240), MakeColor(40, 240, 230),
                                MakeColor(190, 150, 240), MakeColor(250, 20, 250)}) {
        for (int drawn = 0; drawn < 6;) {
            const auto near = [&](unsigned channel) {
                return static_cast<std::uint8_t>(
                    std::clamp(static_cast<int>(channel) + step(rng), 0, 255));
            };
            const TColor color =
                MakeColor(near(centre & 0xFFu), near((centre >> 8) & 0xFFu), near(centre >> 16));
            if (!table.Contains(color)) {
                colors.push_back(color);
                ++drawn;
            }
        }
    }
    const auto& alone = pigmavel::detail::SharedNearestIndex();
    std::vector<std::optional<pigmavel::detail::NearestIndex::Found>> expected;
    for (const TColor color : colors) {
        expected.push_back(alone.Nearest(color, Candidates::ThreeDecimals));
    }

    const pigmavel::detail::NearestIndex shared;
    constexpr int kThreads = 4;
    std::vector<std::vector<std::optional<pigmavel::detail::NearestIndex::Found>>> answers(
        kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (const TColor color : colors) {
                answers[static_cast<std::size_t>(t)].push_back(
                    shared.Nearest(color, Candidates::ThreeDecimals));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        for (std::size_t i = 0; i < colors.size(); ++i) {
            SCOPED_TRACE(testing::Message()
                         << "thread " << t << ", colour " << std::hex << colors[i]);
            const auto& answer = answers[static_cast<std::size_t>(t)][i];
            ASSERT_EQ(answer.has_value(), expected[i].has_value());
            if (answer) {
                EXPECT_EQ(answer->color, expected[i]->color);
                EXPECT_EQ(answer->distance, expected[i]->distance);
            }
        }
    }
}

} // namespace

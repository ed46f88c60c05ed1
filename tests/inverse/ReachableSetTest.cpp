#include "inverse/gamut/ReachableSet.hpp"
#include "color/ColorCube.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/gamut/SurfaceBound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using pigmavel::TColor;
using pigmavel::gamut::ReachableColors;
using pigmavel::gamut::ReachableSet;

// Printed by pigmavel-gamut-generate for the committed table.
constexpr std::size_t kReachableCount = 5'502'996;

TEST(ReachableSet, EncodeDecodeKeepsEveryColor) {
    ReachableSet set;
    for (const TColor color :
         {0x000000u, 0x000001u, 0x0000FFu, 0x000100u, 0x123456u, 0xFFFFFEu, 0xFFFFFFu}) {
        set.Insert(color);
    }
    const ReachableSet copy = ReachableSet::Decode(set.Encode());
    EXPECT_EQ(copy.Count(), 7u);
    for (TColor color = 0; color < ReachableSet::kColors; ++color) {
        ASSERT_EQ(copy.Contains(color), set.Contains(color)) << std::hex << color;
    }
    EXPECT_FALSE(copy.Contains(0x1000000u)); // a top byte is no colour
}

TEST(ReachableSet, EmptyAndFullSets) {
    EXPECT_EQ(ReachableSet::Decode(ReachableSet().Encode()).Count(), 0u);
    ReachableSet full;
    for (TColor color = 0; color < ReachableSet::kColors; ++color) {
        full.Insert(color);
    }
    // A zero-length absent run first, then one run of 2^24: "PGR1", 0, then LEB128 of 2^24.
    const std::vector<unsigned char> encoded = full.Encode();
    EXPECT_EQ(encoded,
              (std::vector<unsigned char>{'P', 'G', 'R', '1', 0x00, 0x80, 0x80, 0x80, 0x08}));
    EXPECT_EQ(ReachableSet::Decode(encoded).Count(), ReachableSet::kColors);
}

TEST(ReachableSet, DecodeRefusesDamagedData) {
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"wrong header", {'P', 'G', 'R', '2', 0x80, 0x80, 0x80, 0x08}},
        {"runs fall short", {'P', 'G', 'R', '1', 0x80, 0x80, 0x80, 0x07}},
        {"runs overshoot", {'P', 'G', 'R', '1', 0x80, 0x80, 0x80, 0x08, 0x01}},
        {"number cut off", {'P', 'G', 'R', '1', 0x80, 0x80, 0x80}},
        {"number too long", {'P', 'G', 'R', '1', 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(static_cast<void>(ReachableSet::Decode(c.bytes)), std::invalid_argument);
    }
}

TEST(ReachableTable, CountMatchesTheGenerator) {
    EXPECT_EQ(ReachableColors().Count(), kReachableCount);
}

// Every colour the forward model gives inside the cube must be in the table: random amounts
// (seeded), 3-decimal amounts as a user types them, and the faces and corners, where the
// ease flattens and the sampling is thinnest.
TEST(ReachableTable, HoldsWhatTheForwardModelGives) {
    const auto& table = ReachableColors();
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> thousandths(0, 1000);
    for (int i = 0; i < 100'000; ++i) {
        const double r = unit(rng);
        const double y = unit(rng);
        const double b = unit(rng);
        ASSERT_TRUE(table.Contains(pigmavel::RybColorToRgb(r, y, b))) << r << " " << y << " " << b;
        const double tr = thousandths(rng) / 1000.0;
        const double ty = thousandths(rng) / 1000.0;
        const double tb = thousandths(rng) / 1000.0;
        ASSERT_TRUE(table.Contains(pigmavel::RybColorToRgb(tr, ty, tb)))
            << tr << " " << ty << " " << tb;
    }
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0;
        for (const double u : {0.0, 1.0}) {
            for (const double v : {0.0, 1.0}) {
                ASSERT_TRUE(table.Contains(pigmavel::RybColorToRgb(t, u, v)));
                ASSERT_TRUE(table.Contains(pigmavel::RybColorToRgb(u, t, v)));
                ASSERT_TRUE(table.Contains(pigmavel::RybColorToRgb(u, v, t)));
            }
        }
    }
}

// Amounts in [-0.5, 1.5] reach nothing more: the ease maps that range onto [0, 1].
TEST(ReachableTable, WiderAmountsReachNothingMore) {
    const auto& table = ReachableColors();
    std::mt19937_64 rng(6);
    std::uniform_real_distribution<double> wide(-0.5, 1.5);
    for (int i = 0; i < 50'000; ++i) {
        const double r = wide(rng);
        const double y = wide(rng);
        const double b = wide(rng);
        ASSERT_TRUE(table.Contains(pigmavel::RybColorToRgb(r, y, b))) << r << " " << y << " " << b;
    }
}

// The bound on what a table misses must list every colour the faces give that the table lacks:
// take out of the table colours the model gives on the faces, and each must come back.
TEST(SurfaceBound, ListsFaceColorsTakenOutOfTheTable) {
    std::mt19937_64 rng(1215);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::set<TColor> removed;
    while (removed.size() < 40) {
        const double fixed = removed.size() % 2 == 0 ? 0.0 : 1.0;
        const double u = unit(rng);
        const double v = unit(rng);
        switch (removed.size() % 3) {
        case 0:
            removed.insert(pigmavel::RybColorToRgb(fixed, u, v));
            break;
        case 1:
            removed.insert(pigmavel::RybColorToRgb(u, fixed, v));
            break;
        default:
            removed.insert(pigmavel::RybColorToRgb(u, v, fixed));
            break;
        }
    }
    ReachableSet table;
    for (TColor color = 0; color < ReachableSet::kColors; ++color) {
        if (ReachableColors().Contains(color) && removed.count(color) == 0) {
            table.Insert(color);
        }
    }

    const auto bound = pigmavel::gamut::ColorsTheFacesMayMiss(table, 12, 1e-3);
    for (const TColor color : removed) {
        EXPECT_TRUE(std::binary_search(bound.mayMiss.begin(), bound.mayMiss.end(), color))
            << std::hex << color << " taken out but not listed";
    }
    for (const TColor color : bound.mayMiss) {
        EXPECT_FALSE(table.Contains(color)) << std::hex << color;
    }
    // Those the model gives are a part of the list, and the model was seen to give them.
    EXPECT_TRUE(std::includes(bound.mayMiss.begin(), bound.mayMiss.end(), bound.missing.begin(),
                              bound.missing.end()));
    EXPECT_GE(bound.missing.size(), 1u);
}

} // namespace

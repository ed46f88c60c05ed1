#include "color/ColorCube.hpp"
#include "inverse/RgbToRyb.hpp"
#include "paint/Harmony.hpp"
#include "paint/Mix.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

namespace pigmavel::paint {
namespace {

TColor Bytes(const RybAmounts& a) { return RybColorToRgb(a.red, a.yellow, a.blue); }

constexpr RybAmounts kRed{1, 0, 0}, kOrange{1, 1, 0}, kYellow{0, 1, 0}, kGreen{0, 1, 1},
    kBlue{0, 0, 1}, kPurple{1, 0, 1};

TEST(Harmony, PrimariesAndSecondariesAnswerAsPaintersExpect) {
    struct Row {
        THarmony harmony;
        RybAmounts base;
        std::vector<RybAmounts> members; // after the base
    };
    const Row rows[] = {
        {THarmony::Complement, kRed, {kGreen}},
        {THarmony::Complement, kYellow, {kPurple}},
        {THarmony::Complement, kBlue, {kOrange}},
        {THarmony::Complement, kGreen, {kRed}},
        {THarmony::Complement, kPurple, {kYellow}},
        {THarmony::Complement, kOrange, {kBlue}},
        {THarmony::Triad, kRed, {kYellow, kBlue}},
        {THarmony::Triad, kOrange, {kGreen, kPurple}},
        {THarmony::Square, kRed, {{0.5, 1, 0}, kGreen, {0.5, 0, 1}}},
        {THarmony::SplitComplement, kRed, {{0, 1, 0.5}, {0, 0.5, 1}}},
        {THarmony::Analogous, kYellow, {{0.5, 1, 0}, {0, 1, 0.5}}},
        {THarmony::Analogous, kRed, {{1, 0, 0.5}, {1, 0.5, 0}}},
    };
    for (const Row& row : rows) {
        std::vector<RybAmounts> expected{row.base};
        expected.insert(expected.end(), row.members.begin(), row.members.end());
        EXPECT_EQ(HarmonyOf(row.harmony, row.base), expected) << HarmonyName(row.harmony);
    }
    // The bytes painters see: red against green, yellow against purple, blue against orange.
    EXPECT_EQ(Bytes(HarmonyOf(THarmony::Complement, kRed)[1]), MakeColor(0, 168, 51));
    EXPECT_EQ(Bytes(HarmonyOf(THarmony::Complement, kYellow)[1]), MakeColor(128, 0, 128));
    EXPECT_EQ(Bytes(HarmonyOf(THarmony::Complement, kBlue)[1]), MakeColor(255, 128, 0));
}

TEST(Harmony, EveryMemberKeepsSaturationAndValue) {
    const RybAmounts base{0.2, 0.5, 0.7};
    for (const THarmony harmony : {THarmony::Complement, THarmony::SplitComplement, THarmony::Triad,
                                   THarmony::Square, THarmony::Analogous}) {
        const TRybWheel wheel = RybToWheel(base);
        for (const RybAmounts& member : HarmonyOf(harmony, base)) {
            EXPECT_EQ(std::max({member.red, member.yellow, member.blue}), 0.7);
            EXPECT_EQ(std::min({member.red, member.yellow, member.blue}), 0.2);
            EXPECT_EQ(RybToWheel(member).saturation, wheel.saturation);
        }
    }
}

TEST(Harmony, GreyStaysGrey) {
    for (const RybAmounts grey :
         {RybAmounts{0, 0, 0}, RybAmounts{0.5, 0.5, 0.5}, RybAmounts{1, 1, 1}}) {
        for (const THarmony harmony : {THarmony::Complement, THarmony::SplitComplement,
                                       THarmony::Triad, THarmony::Square, THarmony::Analogous}) {
            for (const RybAmounts& member : HarmonyOf(harmony, grey)) {
                EXPECT_EQ(member, grey) << HarmonyName(harmony);
            }
        }
    }
}

TEST(Harmony, NamesGoBothWays) {
    for (const THarmony harmony : {THarmony::Complement, THarmony::SplitComplement, THarmony::Triad,
                                   THarmony::Square, THarmony::Analogous}) {
        EXPECT_EQ(HarmonyNamed(HarmonyName(harmony)), harmony);
    }
    EXPECT_EQ(HarmonyNamed("Triad"), std::nullopt);
    EXPECT_EQ(HarmonyNamed(""), std::nullopt);
}

// From a screen colour: the inverse's amounts give exactly the asked bytes, and the complement
// of the colour is the complement of those amounts.
TEST(Harmony, FromAScreenColorThroughTheInverse) {
    struct Row {
        TColor color;
        RybAmounts complement;
    };
    const Row rows[] = {
        {MakeColor(255, 0, 0), kGreen},
        {MakeColor(255, 255, 0), kPurple},
        {MakeColor(42, 95, 153), kOrange},
        {MakeColor(0, 168, 51), kRed},
    };
    for (const Row& row : rows) {
        const TRybAnswer answer = RgbColorToRyb(row.color);
        ASSERT_TRUE(answer.exact);
        const RybAmounts amounts{answer.amounts.red, answer.amounts.yellow, answer.amounts.blue};
        EXPECT_EQ(Bytes(amounts), row.color);
        EXPECT_EQ(HarmonyOf(THarmony::Complement, amounts)[1], row.complement);
    }
    // #ffd000, a warm yellow: its amounts reproduce it, and its complement is a purple (more
    // blue than red, no yellow), not the screen's blue.
    const TRybAnswer answer = RgbColorToRyb(MakeColor(255, 208, 0));
    ASSERT_TRUE(answer.exact);
    const RybAmounts amounts{answer.amounts.red, answer.amounts.yellow, answer.amounts.blue};
    EXPECT_EQ(Bytes(amounts), MakeColor(255, 208, 0));
    const RybAmounts complement = HarmonyOf(THarmony::Complement, amounts)[1];
    EXPECT_EQ(complement.yellow, std::min({amounts.red, amounts.yellow, amounts.blue}));
    EXPECT_GT(complement.red, 0.0);
    EXPECT_GT(complement.blue, complement.red);
}

TEST(Mix, AColorMixedWithItselfIsItself) {
    const RybAmounts colors[] = {
        {0.1, 0.2, 0.3}, {1.0 / 3, 2.0 / 3, 0.7}, {0, 0, 0}, {1, 1, 1}, {-0.5, 1.5, 1e-300}};
    for (const RybAmounts& color : colors) {
        for (const double weights : {1.0, 3.0, 0.1, 7e-5}) {
            const TMixPart parts[] = {{color, 1.0}, {color, weights}, {color, 0.0}};
            EXPECT_EQ(Mix(parts), color) << weights;
        }
    }
}

TEST(Mix, IsTheWeightedMeanOfTheAmounts) {
    struct Row {
        std::vector<TMixPart> parts;
        RybAmounts mix;
    };
    const Row rows[] = {
        {{{{1, 0, 0}, 1}, {{0, 1, 0}, 1}}, {0.5, 0.5, 0}},
        {{{{1, 0, 0}, 3}, {{0, 0, 1}, 1}}, {0.75, 0, 0.25}},
        {{{{1, 0, 0}, 1}, {{0, 1, 0}, 1}, {{0, 0, 1}, 2}}, {0.25, 0.25, 0.5}},
        {{{{0.5, 0.5, 0.5}, 0}, {{0, 1, 0}, 5}}, {0, 1, 0}}, // a part of weight 0 adds nothing
        {{{{1, 0, 0}, 1e300}, {{0, 0, 1}, 1e300}}, {0.5, 0, 0.5}}, // huge weights
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Mix(row.parts), row.mix);
    }
    // Red and yellow in equal parts are the orange of half and half.
    const TMixPart redYellow[] = {{{1, 0, 0}, 1}, {{0, 1, 0}, 1}};
    const RybAmounts orange = Mix(redYellow);
    EXPECT_EQ(RybColorToRgb(orange.red, orange.yellow, orange.blue), RybColorToRgb(0.5, 0.5, 0));
}

// The mean is exact and rounded once, so it is the same bits on every machine; with decimals
// it is worked out from the decimal texts and decimal ties go away from 0.
TEST(Mix, IsExactAndRoundsDecimalTiesAwayFromZero) {
    struct Row {
        std::vector<TMixPart> parts;
        RybAmounts nearest;  // the double nearest the exact mean of the doubles
        RybAmounts decimals; // three decimals from the decimal texts
    };
    const Row rows[] = {
        // 0.147 and 0.2: 0.1735 in decimals, though the doubles' mean lies below it.
        {{{{0.147, 0.2, 0.001}, 1}, {{0.2, 0.147, 0}, 1}},
         {0x1.6353f7ced9168p-3, 0x1.6353f7ced9168p-3, 0x1.0624dd2f1a9fcp-11},
         {0.174, 0.174, 0.001}},
        // Weights in thirds and tenths: 2 x 0.1 + 1 x 0.4 = 0.6 / 3 = 0.2.
        {{{{0.1, 0.1, 1}, 2}, {{0.4, 0.1, 0}, 1}},
         {0x1.999999999999ap-3, 0x1.999999999999ap-4, 0x1.5555555555555p-1},
         {0.2, 0.1, 0.667}},
        // Weights of 1e300 and amounts of 1e-300 do not overflow or underflow on the way.
        {{{{1e-300, 0, 1}, 1e300}, {{0, 1e-300, 1}, 3e300}}, {2.5e-301, 7.5e-301, 1}, {0, 0, 1}},
        {{{{0.0625, 0.0625, 0.0625}, 1}, {{0.0625, 0.0625, 0.0625}, 7}},
         {0.0625, 0.0625, 0.0625},
         {0.063, 0.063, 0.063}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Mix(row.parts), row.nearest);
        EXPECT_EQ(Mix(row.parts, 3), row.decimals);
    }
    const TMixPart parts[] = {{{1, 0, 0}, 1}};
    EXPECT_THROW(Mix(parts, 10), std::invalid_argument);
}

TEST(Mix, RefusesWhatIsNoMix) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<TMixPart>> bad = {
        {},
        {{{1, 0, 0}, -1}},
        {{{1, 0, 0}, 0}, {{0, 1, 0}, 0}},
        {{{1, 0, 0}, kInf}},
        {{{1, 0, 0}, std::numeric_limits<double>::quiet_NaN()}},
    };
    for (const auto& parts : bad) {
        EXPECT_THROW(Mix(parts), std::invalid_argument);
    }
    const TMixPart infinite[] = {{{kInf, 0, 0}, 1}};
    EXPECT_THROW(Mix(infinite), std::domain_error);
}

} // namespace
} // namespace pigmavel::paint

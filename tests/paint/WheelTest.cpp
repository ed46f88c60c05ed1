#include "paint/Wheel.hpp"
#include "color/ColorCube.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace pigmavel::paint {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The cube's six coloured corners: where they sit on the wheel and the bytes the model gives.
struct Corner {
    const char* name;
    RybAmounts amounts;
    double hue;
    TColor bytes;
};
const Corner kCorners[] = {
    {"red", {1, 0, 0}, 0, MakeColor(255, 0, 0)},
    {"orange", {1, 1, 0}, 60, MakeColor(255, 128, 0)},
    {"yellow", {0, 1, 0}, 120, MakeColor(255, 255, 0)},
    {"green", {0, 1, 1}, 180, MakeColor(0, 168, 51)},
    {"blue", {0, 0, 1}, 240, MakeColor(42, 95, 153)},
    {"purple", {1, 0, 1}, 300, MakeColor(128, 0, 128)},
};

TEST(Wheel, CornersSitAtTheirAnglesOnTheRimBothWays) {
    for (const Corner& corner : kCorners) {
        SCOPED_TRACE(corner.name);
        const TRybWheel wheel = RybToWheel(corner.amounts);
        EXPECT_EQ(wheel.hue, corner.hue);
        EXPECT_EQ(wheel.saturation, 1.0);
        EXPECT_EQ(wheel.value, 1.0);
        const RybAmounts back = WheelToRyb({corner.hue, 1.0, 1.0});
        EXPECT_EQ(back, corner.amounts);
        EXPECT_EQ(RybColorToRgb(back.red, back.yellow, back.blue), corner.bytes);
    }
}

TEST(Wheel, BetweenCornersTheMovingAmountFollowsTheHue) {
    struct Row {
        RybAmounts amounts;
        TRybWheel wheel;
    };
    const Row rows[] = {
        {{1, 0.5, 0}, {30, 1, 1}},          // red-orange
        {{0.5, 1, 0}, {90, 1, 1}},          // yellow-orange
        {{0, 1, 0.5}, {150, 1, 1}},         // yellow-green
        {{0, 0.5, 1}, {210, 1, 1}},         // blue-green
        {{0.5, 0, 1}, {270, 1, 1}},         // blue-purple
        {{1, 0, 0.5}, {330, 1, 1}},         // red-purple
        {{0.5, 0.25, 0.25}, {0, 0.5, 0.5}}, // a dull red at half value
        {{0.75, 0.5, 0.25}, {30, 2.0 / 3, 0.75}},
        {{2, 1, 0}, {30, 1, 2}},    // amounts above 1 are not clamped
        {{1, 0.5, -1}, {45, 2, 1}}, // a negative smallest amount: saturation above 1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.amounts.red << ' ' << row.amounts.yellow << ' ' << row.amounts.blue);
        const TRybWheel wheel = RybToWheel(row.amounts);
        EXPECT_DOUBLE_EQ(wheel.hue, row.wheel.hue);
        EXPECT_DOUBLE_EQ(wheel.saturation, row.wheel.saturation);
        EXPECT_EQ(wheel.value, row.wheel.value);
        const RybAmounts back = WheelToRyb(row.wheel);
        EXPECT_DOUBLE_EQ(back.red, row.amounts.red);
        EXPECT_DOUBLE_EQ(back.yellow, row.amounts.yellow);
        EXPECT_DOUBLE_EQ(back.blue, row.amounts.blue);
    }
}

TEST(Wheel, GreyAxisHasHueZeroAndSaturationZero) {
    for (const double amount : {0.0, 0.25, 0.5, 1.0, 3.0, -0.5}) {
        const TRybWheel wheel = RybToWheel({amount, amount, amount});
        EXPECT_EQ(wheel.hue, 0.0);
        EXPECT_EQ(wheel.saturation, 0.0);
        EXPECT_EQ(wheel.value, amount);
        for (const double hue : {0.0, 77.0, 300.0}) {
            EXPECT_EQ(WheelToRyb({hue, 0.0, amount}), (RybAmounts{amount, amount, amount}));
        }
    }
}

TEST(Wheel, HueIsTakenModulo360) {
    const RybAmounts orange = WheelToRyb({60, 1, 1});
    EXPECT_EQ(WheelToRyb({420, 1, 1}), orange);
    EXPECT_EQ(WheelToRyb({-300, 1, 1}), orange);
    EXPECT_EQ(WheelToRyb({360, 1, 1}), (RybAmounts{1, 0, 0}));
    // Just below 360 the hue is nearly red, and never beyond it.
    const RybAmounts nearlyRed = WheelToRyb({std::nextafter(360.0, 0.0), 1, 1});
    EXPECT_EQ(nearlyRed.red, 1.0);
    EXPECT_EQ(nearlyRed.yellow, 0.0);
    EXPECT_LT(nearlyRed.blue, 1e-15);
}

// The round trip through the wheel loses no more than the double hue can hold: between 256
// and 360 degrees a hue's last place is 2^-44 degrees, a 2^-50.9 part of a sextant, which is
// about four units in the last place of a value between 0.5 and 1.
TEST(Wheel, RoundTripKeepsEveryAmountWithinFiveUlpsOfTheValue) {
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> amount(0.0, 1.0);
    double worst = 0.0;
    const auto check = [&](const RybAmounts& amounts) {
        const TRybWheel wheel = RybToWheel(amounts);
        ASSERT_GE(wheel.hue, 0.0);
        ASSERT_LT(wheel.hue, 360.0);
        const RybAmounts back = WheelToRyb(wheel);
        const double ulp = std::nextafter(wheel.value, kInf) - wheel.value;
        for (const auto& [was, is] :
             {std::pair{amounts.red, back.red}, std::pair{amounts.yellow, back.yellow},
              std::pair{amounts.blue, back.blue}}) {
            worst = std::max(worst, std::abs(was - is) / ulp);
        }
        // The largest amount comes back as it was.
        ASSERT_EQ(std::max({back.red, back.yellow, back.blue}), wheel.value);
    };
    for (int i = 0; i < 200000; ++i) {
        check({amount(random), amount(random), amount(random)});
    }
    // Near the corners and the grey axis, where differences are tiny.
    for (int i = 0; i < 20000; ++i) {
        const double base = amount(random);
        check({base, std::nextafter(base, 2.0), base});
        check({1.0, 1.0 - amount(random) * 1e-12, amount(random) * 1e-12});
    }
    EXPECT_LE(worst, 5.0);
    RecordProperty("worst_ulps", std::to_string(worst));
}

TEST(Wheel, RefusesWhatHasNoPlace) {
    EXPECT_THROW(RybToWheel({kNaN, 0, 0}), std::domain_error);
    EXPECT_THROW(RybToWheel({0, kInf, 0}), std::domain_error);
    EXPECT_THROW(RybToWheel({0, -0.5, -1}), std::domain_error); // largest not above 0
    EXPECT_THROW(WheelToRyb({kNaN, 1, 1}), std::domain_error);
    EXPECT_THROW(WheelToRyb({0, -0.5, 1}), std::domain_error);
    EXPECT_THROW(WheelToRyb({0, 0.5, 0}), std::domain_error);
    EXPECT_THROW(TurnHue({0, 0, 0}, kInf), std::domain_error);
    EXPECT_THROW(TurnHue({kNaN, 0, 0}, 30), std::domain_error);
}

TEST(TurnHue, HalfATurnTakesEachPrimaryToTheOppositeSecondary) {
    struct Row {
        RybAmounts from, to;
    };
    const Row rows[] = {
        {{1, 0, 0}, {0, 1, 1}}, // red <-> green
        {{0, 1, 0}, {1, 0, 1}}, // yellow <-> purple
        {{0, 0, 1}, {1, 1, 0}}, // blue <-> orange
        {{0.25, 0.5, 0.875}, {0.875, 0.625, 0.25}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TurnHue(row.from, 180), row.to);
        EXPECT_EQ(TurnHue(row.to, 180), row.from);
        EXPECT_EQ(TurnHue(row.from, -180), row.to);
    }
}

TEST(TurnHue, WholeSixthsMoveTheAmountsWithoutArithmetic) {
    const RybAmounts color{0.1, 0.3, 0.9};
    EXPECT_EQ(TurnHue(color, 0), color);
    EXPECT_EQ(TurnHue(color, 360), color);
    EXPECT_EQ(TurnHue(color, 120), (RybAmounts{0.9, 0.1, 0.3}));
    EXPECT_EQ(TurnHue(color, 240), (RybAmounts{0.3, 0.9, 0.1}));
    EXPECT_EQ(TurnHue(color, -120), (RybAmounts{0.3, 0.9, 0.1}));
    // Each sixth moves one corner on: red, orange, yellow, green, blue, purple.
    for (int sixth = 0; sixth < 6; ++sixth) {
        for (int step = 0; step < 6; ++step) {
            EXPECT_EQ(TurnHue(kCorners[sixth].amounts, 60.0 * step),
                      kCorners[(sixth + step) % 6].amounts)
                << kCorners[sixth].name << " + " << 60 * step;
        }
    }
}

TEST(TurnHue, AnyTurnKeepsLargestAndSmallestAndMovesTheHue) {
    std::mt19937_64 random(30);
    std::uniform_real_distribution<double> amount(0.0, 1.0);
    for (int i = 0; i < 20000; ++i) {
        const RybAmounts color{amount(random), amount(random), amount(random)};
        const double turn = std::uniform_real_distribution<double>(-720.0, 720.0)(random);
        const RybAmounts turned = TurnHue(color, turn);
        EXPECT_EQ(std::max({turned.red, turned.yellow, turned.blue}),
                  std::max({color.red, color.yellow, color.blue}));
        EXPECT_EQ(std::min({turned.red, turned.yellow, turned.blue}),
                  std::min({color.red, color.yellow, color.blue}));
        const double expected =
            std::fmod(std::fmod(RybToWheel(color).hue + turn, 360.0) + 360.0, 360.0);
        double difference = std::abs(RybToWheel(turned).hue - expected);
        difference = std::min(difference, 360.0 - difference);
        // The hue of a nearly grey colour is held by few bits of its amounts.
        const TRybWheel wheel = RybToWheel(color);
        if (wheel.saturation * wheel.value > 1e-6) {
            EXPECT_LT(difference, 1e-7)
                << color.red << ' ' << color.yellow << ' ' << color.blue << " turned " << turn;
        }
    }
}

// Turns by odd sixths mirror the amounts between the largest and the smallest; the two
// themselves must be copied, not worked out as largest + smallest - amount, which loses a
// small smallest amount (1 + 1e-30 - 1 is 0).
TEST(TurnHue, MirroringTurnsKeepATinySmallestAndTheLargestExactly) {
    const RybAmounts colors[] = {{1, 0.5, 1e-5},     {1, 0.5, 1e-30},  {1e-30, 0.3, 0.9},
                                 {0.7, 1e-300, 0.2}, {0.25, 3e-17, 1}, {1e-5, 1, 0.999}};
    for (const RybAmounts& color : colors) {
        const double largest = std::max({color.red, color.yellow, color.blue});
        const double smallest = std::min({color.red, color.yellow, color.blue});
        for (const double turn : {60.0, 180.0, 300.0, -60.0, -180.0, 540.0, 90.0, 150.0, 30.0}) {
            const RybAmounts turned = TurnHue(color, turn);
            EXPECT_EQ(std::max({turned.red, turned.yellow, turned.blue}), largest)
                << color.red << ' ' << color.yellow << ' ' << color.blue << " turned " << turn;
            EXPECT_EQ(std::min({turned.red, turned.yellow, turned.blue}), smallest)
                << color.red << ' ' << color.yellow << ' ' << color.blue << " turned " << turn;
        }
    }
    // The complement of (1, 0.5, 1e-5) as the command line's exact amounts would give it.
    const RybAmounts complement = TurnHue({1, 0.5, 1e-5}, 180);
    EXPECT_EQ(complement.red, 1e-5);
    EXPECT_EQ(complement.blue, 1.0);
}

// Against the wheel's definition in exact rationals (tests/paint/turn-reference.py writes the
// rows): the nearest double to the turned amounts, and the three decimals a painter is shown,
// worked out from the decimal texts. 3-decimal colours turned by 30, 90 or 150 degrees often
// land on a decimal's halfway point (0.367 0.814 0.707 by 150: 0.6975), which goes away from 0;
// from the doubles' own values, or from the rounded double, it could go either way. Tiny
// amounts (1e-5, 1e-30) keep their largest and smallest exactly like any other.
TEST(TurnHue, MatchesTheExactRationalTurn) {
    struct Row {
        RybAmounts amounts;
        double turn;
        RybAmounts nearest;
        RybAmounts decimals;
    };
    const Row rows[] = {
        {{0.367, 0.814, 0.707},
         150,
         {0x1.a0c49ba5e353fp-1, 0x1.77ced916872b0p-2, 0x1.651eb851eb852p-1},
         {0.814, 0.367, 0.698}},
        {{0.16, 0.115, 0.38},
         30,
         {0x1.2b851eb851eb8p-2, 0x1.d70a3d70a3d71p-4, 0x1.851eb851eb852p-2},
         {0.293, 0.115, 0.38}},
        {{0.2, 0.5, 0.7},
         90,
         {0x1.4ccccccccccccp-1, 0x1.999999999999ap-3, 0x1.6666666666666p-1},
         {0.65, 0.2, 0.7}},
        {{1, 0, 0}, 30, {0x1.0000000000000p+0, 0x1.0000000000000p-1, 0.0}, {1.0, 0.5, 0.0}},
        {{0.25, 0.5, 0.875},
         45,
         {0x1.e000000000000p-2, 0x1.0000000000000p-2, 0x1.c000000000000p-1},
         {0.469, 0.25, 0.875}},
        {{1e-05, 3e-06, 7e-06},
         90,
         {0x1.4f8b588e368f1p-17, 0x1.3ec460ed80a18p-17, 0x1.92a737110e454p-19},
         {0.0, 0.0, 0.0}},
        {{1e-30, 4e-31, 0},
         150,
         {0.0, 0x1.4484bfeebc2a0p-100, 0x1.24111323a9590p-100},
         {0.0, 0.0, 0.0}},
        {{0.9, 0.1, 0.35},
         -30,
         {0x1.ccccccccccccdp-1, 0x1.999999999999ap-4, 0x1.8000000000000p-1},
         {0.9, 0.1, 0.75}},
        {{0.5, 0.25, 0.25},
         270,
         {0x1.8000000000000p-2, 0x1.0000000000000p-2, 0x1.0000000000000p-1},
         {0.375, 0.25, 0.5}},
        {{0.123, 0.456, 0.789},
         33.3,
         {0x1.46ec17ebaf101p-3, 0x1.f7ced916872b0p-4, 0x1.93f7ced916873p-1},
         {0.16, 0.123, 0.789}},
        {{0.3, 0.6, 0.1},
         370.5,
         {0x1.b333333333333p-3, 0x1.3333333333333p-1, 0x1.999999999999ap-4},
         {0.213, 0.6, 0.1}},
        {{0.6666666666666666, 0.3333333333333333, 0.1},
         100,
         {0x1.999999999999ap-4, 0x1.5555555555555p-1, 0x1.27d27d27d27d2p-3},
         {0.1, 0.667, 0.144}},
        {{0.18126486333322134, 0.6614305484952444, 0.33455970316750006},
         150,
         {0x1.26378c39c294cp-1, 0x1.733afe1f70d5cp-3, 0x1.52a7065cb98ebp-1},
         {0.575, 0.181, 0.661}},
        {{0.9519128463381181, 0.6281877569409808, 0.18297414094040199},
         210,
         {0x1.f322a27d39ce0p-3, 0x1.76bb257ad25f8p-3, 0x1.e7611edf54382p-1},
         {0.244, 0.183, 0.952}},
        {{0.4583311147008101, 0.2645303025552477, 0.25380093529249415},
         270,
         {0x1.779936184f809p-2, 0x1.03e464731a160p-2, 0x1.d554c071844e2p-2},
         {0.367, 0.254, 0.458}},
        {{0.11799998078076646, 0.5221059074612003, 0.7624448074934944},
         150,
         {0x1.865f2a72610fep-1, 0x1.e353f2a61cc18p-4, 0x1.995c8471861aep-3},
         {0.762, 0.118, 0.2}},
        {{0.8659455475743624, 0.9440284133783025, 0.23455786830952863},
         150,
         {0x1.e05fe02b456d8p-3, 0x1.05bd5a695a0a4p-1, 0x1.e357b133e8be7p-1},
         {0.235, 0.511, 0.944}},
        {{0.20022570889313285, 0.36553570311921213, 0.507741482569795},
         17.5,
         {0x1.9a0fefbc1d894p-3, 0x1.1a76becd9109ep-2, 0x1.03f6b10ceb6e0p-1},
         {0.2, 0.276, 0.508}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.amounts.red << ' ' << row.amounts.yellow << ' '
                                        << row.amounts.blue << " turned " << row.turn);
        const RybAmounts turned = TurnHue(row.amounts, row.turn);
        EXPECT_EQ(turned, row.nearest);
        EXPECT_EQ(TurnHue(row.amounts, row.turn, 3), row.decimals);
        EXPECT_EQ(std::max({turned.red, turned.yellow, turned.blue}),
                  std::max({row.amounts.red, row.amounts.yellow, row.amounts.blue}));
        EXPECT_EQ(std::min({turned.red, turned.yellow, turned.blue}),
                  std::min({row.amounts.red, row.amounts.yellow, row.amounts.blue}));
    }
    EXPECT_THROW(TurnHue({0.1, 0.2, 0.3}, 90, 10), std::invalid_argument);
}

TEST(TurnHue, TinyAmountsKeepLargestAndSmallestAndComeBackWhole) {
    for (const double scale : {1e-5, 1e-30, 1e-300}) {
        const RybAmounts color{0.7 * scale, 0.2 * scale, 0.45 * scale};
        for (const double turn : {30.0, 90.0, 150.0, 180.0, 200.0, -45.0}) {
            const RybAmounts turned = TurnHue(color, turn);
            EXPECT_EQ(std::max({turned.red, turned.yellow, turned.blue}), color.red) << scale;
            EXPECT_EQ(std::min({turned.red, turned.yellow, turned.blue}), color.yellow) << scale;
            // Turning back lands within a unit of the last place of the largest amount.
            const RybAmounts back = TurnHue(turned, -turn);
            EXPECT_NEAR(back.blue, color.blue, 2 * (std::nextafter(color.red, 1.0) - color.red))
                << scale << " by " << turn;
        }
        const TRybWheel wheel = RybToWheel(color);
        EXPECT_EQ(WheelToRyb(wheel).red, color.red);
    }
}

TEST(TurnHue, GreyStaysGrey) {
    for (const double turn : {30.0, 90.0, 120.0, 180.0, 1e6}) {
        EXPECT_EQ(TurnHue({0.4, 0.4, 0.4}, turn), (RybAmounts{0.4, 0.4, 0.4}));
    }
}

} // namespace
} // namespace pigmavel::paint

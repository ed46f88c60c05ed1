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
    TRybAmounts amounts;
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
        EXPECT_EQ(wheel.Hue, corner.hue);
        EXPECT_EQ(wheel.Saturation, 1.0);
        EXPECT_EQ(wheel.Value, 1.0);
        const TRybAmounts back = WheelToRyb({corner.hue, 1.0, 1.0});
        EXPECT_EQ(back, corner.amounts);
        EXPECT_EQ(RybColorToRgb(back.Red, back.Yellow, back.Blue), corner.bytes);
    }
}

TEST(Wheel, BetweenCornersTheMovingAmountFollowsTheHue) {
    struct Row {
        TRybAmounts amounts;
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
                     << row.amounts.Red << ' ' << row.amounts.Yellow << ' ' << row.amounts.Blue);
        const TRybWheel wheel = RybToWheel(row.amounts);
        EXPECT_DOUBLE_EQ(wheel.Hue, row.wheel.Hue);
        EXPECT_DOUBLE_EQ(wheel.Saturation, row.wheel.Saturation);
        EXPECT_EQ(wheel.Value, row.wheel.Value);
        const TRybAmounts back = WheelToRyb(row.wheel);
        EXPECT_DOUBLE_EQ(back.Red, row.amounts.Red);
        EXPECT_DOUBLE_EQ(back.Yellow, row.amounts.Yellow);
        EXPECT_DOUBLE_EQ(back.Blue, row.amounts.Blue);
    }
}

TEST(Wheel, GreyAxisHasHueZeroAndSaturationZero) {
    for (const double amount : {0.0, 0.25, 0.5, 1.0, 3.0, -0.5}) {
        const TRybWheel wheel = RybToWheel({amount, amount, amount});
        EXPECT_EQ(wheel.Hue, 0.0);
        EXPECT_EQ(wheel.Saturation, 0.0);
        EXPECT_EQ(wheel.Value, amount);
        for (const double hue : {0.0, 77.0, 300.0}) {
            EXPECT_EQ(WheelToRyb({hue, 0.0, amount}), (TRybAmounts{amount, amount, amount}));
        }
    }
}

TEST(Wheel, HueIsTakenModulo360) {
    const TRybAmounts orange = WheelToRyb({60, 1, 1});
    EXPECT_EQ(WheelToRyb({420, 1, 1}), orange);
    EXPECT_EQ(WheelToRyb({-300, 1, 1}), orange);
    EXPECT_EQ(WheelToRyb({360, 1, 1}), (TRybAmounts{1, 0, 0}));
    // Just below 360 the hue is nearly red, and never beyond it.
    const TRybAmounts nearlyRed = WheelToRyb({std::nextafter(360.0, 0.0), 1, 1});
    EXPECT_EQ(nearlyRed.Red, 1.0);
    EXPECT_EQ(nearlyRed.Yellow, 0.0);
    EXPECT_LT(nearlyRed.Blue, 1e-15);
}

// The round trip through the wheel loses no more than the double hue can hold: between 256
// and 360 degrees a hue's last place is 2^-44 degrees, a 2^-50.9 part of a sextant, which is
// about four units in the last place of a value between 0.5 and 1.
TEST(Wheel, RoundTripKeepsEveryAmountWithinFiveUlpsOfTheValue) {
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> amount(0.0, 1.0);
    double worst = 0.0;
    const auto check = [&](const TRybAmounts& amounts) {
        const TRybWheel wheel = RybToWheel(amounts);
        ASSERT_GE(wheel.Hue, 0.0);
        ASSERT_LT(wheel.Hue, 360.0);
        const TRybAmounts back = WheelToRyb(wheel);
        const double ulp = std::nextafter(wheel.Value, kInf) - wheel.Value;
        for (const auto& [was, is] :
             {std::pair{amounts.Red, back.Red}, std::pair{amounts.Yellow, back.Yellow},
              std::pair{amounts.Blue, back.Blue}}) {
            worst = std::max(worst, std::abs(was - is) / ulp);
        }
        // The largest amount comes back as it was.
        ASSERT_EQ(std::max({back.Red, back.Yellow, back.Blue}), wheel.Value);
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
        TRybAmounts from, to;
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
    const TRybAmounts colour{0.1, 0.3, 0.9};
    EXPECT_EQ(TurnHue(colour, 0), colour);
    EXPECT_EQ(TurnHue(colour, 360), colour);
    EXPECT_EQ(TurnHue(colour, 120), (TRybAmounts{0.9, 0.1, 0.3}));
    EXPECT_EQ(TurnHue(colour, 240), (TRybAmounts{0.3, 0.9, 0.1}));
    EXPECT_EQ(TurnHue(colour, -120), (TRybAmounts{0.3, 0.9, 0.1}));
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
        const TRybAmounts colour{amount(random), amount(random), amount(random)};
        const double turn = std::uniform_real_distribution<double>(-720.0, 720.0)(random);
        const TRybAmounts turned = TurnHue(colour, turn);
        EXPECT_EQ(std::max({turned.Red, turned.Yellow, turned.Blue}),
                  std::max({colour.Red, colour.Yellow, colour.Blue}));
        EXPECT_EQ(std::min({turned.Red, turned.Yellow, turned.Blue}),
                  std::min({colour.Red, colour.Yellow, colour.Blue}));
        const double expected =
            std::fmod(std::fmod(RybToWheel(colour).Hue + turn, 360.0) + 360.0, 360.0);
        double difference = std::abs(RybToWheel(turned).Hue - expected);
        difference = std::min(difference, 360.0 - difference);
        // The hue of a nearly grey colour is held by few bits of its amounts.
        const TRybWheel wheel = RybToWheel(colour);
        if (wheel.Saturation * wheel.Value > 1e-6) {
            EXPECT_LT(difference, 1e-7)
                << colour.Red << ' ' << colour.Yellow << ' ' << colour.Blue << " turned " << turn;
        }
    }
}

// Turns by odd sixths mirror the amounts between the largest and the smallest; the two
// themselves must be copied, not worked out as largest + smallest - amount, which loses a
// small smallest amount (1 + 1e-30 - 1 is 0).
TEST(TurnHue, MirroringTurnsKeepATinySmallestAndTheLargestExactly) {
    const TRybAmounts colours[] = {{1, 0.5, 1e-5},     {1, 0.5, 1e-30},  {1e-30, 0.3, 0.9},
                                   {0.7, 1e-300, 0.2}, {0.25, 3e-17, 1}, {1e-5, 1, 0.999}};
    for (const TRybAmounts& colour : colours) {
        const double largest = std::max({colour.Red, colour.Yellow, colour.Blue});
        const double smallest = std::min({colour.Red, colour.Yellow, colour.Blue});
        for (const double turn : {60.0, 180.0, 300.0, -60.0, -180.0, 540.0, 90.0, 150.0, 30.0}) {
            const TRybAmounts turned = TurnHue(colour, turn);
            EXPECT_EQ(std::max({turned.Red, turned.Yellow, turned.Blue}), largest)
                << colour.Red << ' ' << colour.Yellow << ' ' << colour.Blue << " turned " << turn;
            EXPECT_EQ(std::min({turned.Red, turned.Yellow, turned.Blue}), smallest)
                << colour.Red << ' ' << colour.Yellow << ' ' << colour.Blue << " turned " << turn;
        }
    }
    // The complement of (1, 0.5, 1e-5) as the command line's exact amounts would give it.
    const TRybAmounts complement = TurnHue({1, 0.5, 1e-5}, 180);
    EXPECT_EQ(complement.Red, 1e-5);
    EXPECT_EQ(complement.Blue, 1.0);
}

TEST(TurnHue, GreyStaysGrey) {
    for (const double turn : {30.0, 90.0, 120.0, 180.0, 1e6}) {
        EXPECT_EQ(TurnHue({0.4, 0.4, 0.4}, turn), (TRybAmounts{0.4, 0.4, 0.4}));
    }
}

} // namespace
} // namespace pigmavel::paint

#include "inverse/RgbToRyb.hpp"
#include "color/ColorCube.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/lab/Ciede2000.hpp"
#include "rtl/NumberText.hpp"

#include "NearestBruteForce.hpp"
#include "support/SeededCount.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using pigmavel::MakeColor;
using pigmavel::RgbColorToRyb;
using pigmavel::RybColorToRgb;
using pigmavel::TColor;
using pigmavel::TRybAnswer;

std::string Text(double amount, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, amount);
    return buffer;
}

// What a user does with an answer: types the printed amounts into the window, whose parser
// turns them back into doubles, and converts.
TColor Retyped(const TRybAnswer& answer, int decimals) {
    return RybColorToRgb(pigmavel::TextToFloat(Text(answer.amounts.red, decimals)),
                         pigmavel::TextToFloat(Text(answer.amounts.yellow, decimals)),
                         pigmavel::TextToFloat(Text(answer.amounts.blue, decimals)));
}

void ExpectConsistent(TColor asked, const TRybAnswer& answer, int decimals) {
    EXPECT_EQ(Retyped(answer, decimals), answer.color) << std::hex << asked;
    EXPECT_EQ(answer.exact, answer.color == asked) << std::hex << asked;
    for (const double amount : {answer.amounts.red, answer.amounts.yellow, answer.amounts.blue}) {
        EXPECT_GE(amount, 0.0);
        EXPECT_LE(amount, 1.0);
    }
    if (answer.exact) {
        EXPECT_EQ(answer.distance, 0.0);
    } else {
        EXPECT_EQ(answer.distance, pigmavel::DeltaE2000(pigmavel::RgbToLab(asked),
                                                        pigmavel::RgbToLab(answer.color)));
    }
}

// 100,000 colours drawn (seeded) from the reachable table: each answer retypes to its bytes,
// and nearly all are exact with 3 decimals (99.8% of the table is; the rest sit at its edge).
TEST(RgbToRyb, RoundTripOnReachableSample) {
    const auto& table = pigmavel::gamut::ReachableColors();
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<TColor> anyColor(0, 0xFFFFFF);
    const long count = pigmavel::test::SeededCount(100'000);
    long sampled = 0;
    long exact = 0;
    while (sampled < count) {
        const TColor color = anyColor(rng);
        if (!table.Contains(color)) {
            continue;
        }
        ++sampled;
        const TRybAnswer answer = RgbColorToRyb(color);
        if (answer.exact) {
            ++exact;
            ASSERT_EQ(Retyped(answer, 3), color) << std::hex << color;
        }
    }
    EXPECT_GE(exact * 1000, sampled * 997); // 99.7%
}

// The cube's corners, its centre and the worked example come back as the round amounts that
// make them; the named colours the cube cannot make get a consistent nearest answer.
TEST(RgbToRyb, NamedAndCornerColors) {
    const struct {
        const char* name;
        TColor color;
        bool exact;
        double red, yellow, blue; // when exact
    } cases[] = {
        {"clWhite", MakeColor(255, 255, 255), true, 0, 0, 0},
        {"clRed", MakeColor(255, 0, 0), true, 1, 0, 0},
        {"clYellow", MakeColor(255, 255, 0), true, 0, 1, 0},
        {"blue corner", MakeColor(42, 95, 153), true, 0, 0, 1},
        {"green corner", MakeColor(0, 168, 51), true, 0, 1, 1},
        {"purple corner", MakeColor(128, 0, 128), true, 1, 0, 1},
        {"orange corner", MakeColor(255, 128, 0), true, 1, 1, 0},
        {"dark brown corner", MakeColor(51, 24, 0), true, 1, 1, 1},
        {"cube centre", MakeColor(155, 116, 73), true, 0.5, 0.5, 0.5},
        {"worked example", MakeColor(255, 64, 0), true, 1, 0.5, 0},
        {"clBlue", MakeColor(0, 0, 255), false, 0, 0, 0},
        {"clGreen", MakeColor(0, 128, 0), false, 0, 0, 0},
        {"clBlack", MakeColor(0, 0, 0), false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRybAnswer answer = RgbColorToRyb(c.color);
        EXPECT_EQ(answer.exact, c.exact);
        ExpectConsistent(c.color, answer, 3);
        if (c.exact) {
            EXPECT_EQ(answer.amounts.red, c.red);
            EXPECT_EQ(answer.amounts.yellow, c.yellow);
            EXPECT_EQ(answer.amounts.blue, c.blue);
        }
    }
}

TEST(RgbToRyb, MoreDecimalsStayOnTheirGrid) {
    for (const TColor color :
         {MakeColor(155, 116, 73), MakeColor(200, 150, 90), MakeColor(0, 255, 255)}) {
        for (int decimals = 3; decimals <= 6; ++decimals) {
            SCOPED_TRACE(decimals);
            const TRybAnswer answer = RgbColorToRyb(color, decimals);
            ExpectConsistent(color, answer, decimals);
            double scale = 1.0;
            for (int i = 0; i < decimals; ++i) {
                scale *= 10.0;
            }
            for (const double amount :
                 {answer.amounts.red, answer.amounts.yellow, answer.amounts.blue}) {
                // Each step stored as a double: x87 maths would otherwise keep the product and
                // the quotient in its wider format, which no double on the grid equals.
                volatile double units = std::nearbyint(amount * scale);
                volatile double onGrid = units / scale;
                EXPECT_EQ(amount, onGrid);
            }
        }
    }
}

// Every grid is part of the finer ones (0.696 is 0.696000), so a colour exact with some
// decimals stays exact with more, and a nearest answer only comes nearer. 41 47 56 has the
// amounts 0.696 0.68 1, which the 6-decimal search alone used to miss; 0 6 121 is far outside
// the gamut, and its 6-decimal answer was farther than its 3-decimal one.
TEST(RgbToRyb, MoreDecimalsNeverLoseAnAnswer) {
    for (const TColor color : {MakeColor(41, 47, 56), MakeColor(0, 6, 121)}) {
        SCOPED_TRACE(testing::Message() << std::hex << color);
        TRybAnswer coarser = RgbColorToRyb(color, 3);
        for (int decimals = 4; decimals <= 6; ++decimals) {
            SCOPED_TRACE(decimals);
            const TRybAnswer answer = RgbColorToRyb(color, decimals);
            ExpectConsistent(color, answer, decimals);
            EXPECT_GE(answer.exact, coarser.exact);
            EXPECT_LE(answer.distance, coarser.distance);
            coarser = answer;
        }
    }
}

// Colours the cube's surface only grazes, which the table lacked until its last pass decided
// them: listed now, they get the solver's wide search, which finds their amounts with 4 or 5
// decimals (none have 3); the 3-decimal answer stays the nearest.
TEST(RgbToRyb, GrazedColoursAnswerExactlyWithMoreDecimals) {
    struct Case {
        const char* name;
        TColor color;
        int decimals; // the fewest that give it exactly
    };
    const Case cases[] = {
        {"106 164 144", MakeColor(106, 164, 144), 4},
        {"193 213 201", MakeColor(193, 213, 201), 4},
        {"203 220 204", MakeColor(203, 220, 204), 4},
        {"237 40 56", MakeColor(237, 40, 56), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int decimals = 3; decimals <= 6; ++decimals) {
            SCOPED_TRACE(decimals);
            const TRybAnswer answer = RgbColorToRyb(c.color, decimals);
            ExpectConsistent(c.color, answer, decimals);
            EXPECT_EQ(answer.exact, decimals >= c.decimals);
        }
    }
}

TEST(RgbToRyb, RefusesBadArguments) {
    EXPECT_THROW(RgbColorToRyb(0, 2), std::invalid_argument);
    EXPECT_THROW(RgbColorToRyb(0, 7), std::invalid_argument);
    EXPECT_THROW(RgbColorToRyb(0x01000000u), std::invalid_argument);
}

// The nearest answers for colours the cube cannot make, against an exhaustive scan of every
// reachable colour (the search skips most of them on bounds). The last four are where the
// search's ceiling matters: taken from a candidate's lower end instead of its upper end, it
// rules out the true answer (for 80 254 232 a colour 45 units away instead of 18.6; for
// 177 68 153 one 5.38655 away instead of 5.38653).
TEST(RgbToRyb, NearestMatchesExhaustiveScan) {
    const TColor targets[] = {MakeColor(0, 255, 255),  MakeColor(255, 0, 255),
                              MakeColor(0, 0, 255),    MakeColor(0, 0, 0),
                              MakeColor(154, 14, 163), MakeColor(80, 254, 232),
                              MakeColor(130, 64, 202), MakeColor(177, 68, 153)};
    const auto expected = pigmavel::test::ScanNearest(targets, 3);
    for (std::size_t i = 0; i < std::size(targets); ++i) {
        SCOPED_TRACE(testing::Message() << std::hex << targets[i]);
        const TRybAnswer answer = RgbColorToRyb(targets[i]);
        EXPECT_FALSE(answer.exact);
        ExpectConsistent(targets[i], answer, 3);
        EXPECT_EQ(answer.color, expected[i].color);
        EXPECT_EQ(answer.distance, expected[i].distance);
    }
}

} // namespace

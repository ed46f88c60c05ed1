#include "color/ColorCube.hpp"
#include "color/CubeCorners.hpp"
#include "rtl/Errors.hpp"

#include "support/RowName.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

namespace pigmavel {
namespace {

struct Bytes {
    int red, green, blue;
    friend bool operator==(const Bytes&, const Bytes&) = default;
    friend void PrintTo(const Bytes& b, std::ostream* os) {
        *os << b.red << ", " << b.green << ", " << b.blue;
    }
};

Bytes Split(TColor c) { return {RedOf(c), GreenOf(c), BlueOf(c)}; }

struct ColorCase {
    const char* name;
    double red, yellow, blue;
    Bytes expected;
};

// Each row shows one rule of the model.
constexpr ColorCase kColorCases[] = {
    {"WhiteCorner", 0, 0, 0, {255, 255, 255}},
    // 51.0000008 rounds to 51, 23.97 to 24.
    {"DarkBrownCorner", 1, 1, 1, {51, 24, 0}},
    {"BlueCornerConstants", 0, 0, 1, {42, 95, 153}},
    {"RedCorner", 1, 0, 0, {255, 0, 0}},
    {"YellowCorner", 0, 1, 0, {255, 255, 0}},
    {"GreenCorner", 0, 1, 1, {0, 168, 51}},
    {"OrangeCorner", 1, 1, 0, {255, 128, 0}},
    // The ease weight at 0.5 is exactly 0.5: each channel is the mean of its eight corners.
    {"CentreIsMeanOfCorners", 0.5, 0.5, 0.5, {155, 116, 73}},
    // Green f1 = 0.25, 63.75 becomes 64.
    {"WorkedExample", 1, 0.5, 0, {255, 64, 0}},
    {"EaseIsOneAtMinusHalf", -0.5, -0.5, -0.5, {51, 24, 0}},
    {"EaseIsZeroAtOneAndAHalf", 1.5, 1.5, 1.5, {255, 255, 255}},
    // Green and blue are -4: -1020 keeps its low byte 4.
    {"NegativeWrapsToLowByte", -1, 0, 0, {255, 4, 4}},
    // Green and blue are 5: 1275 keeps its low byte 251.
    {"LargeWrapsToLowByte", 2, 0, 0, {255, 251, 251}},
    // Amounts below the float range become 0 without an error.
    {"BelowFloatRangeIsZero", 1e-46, 1e-46, 1e-46, {255, 255, 255}},
    {"NegativeZero", -0.0, -0.0, -0.0, {255, 255, 255}},
};

class ColorCubeTable : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorCubeTable, Bytes) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(Split(RybColorToRgb(c.red, c.yellow, c.blue)), c.expected);
}

// The steps with the 64-bit significand alone, which most amounts never reach.
TEST_P(ColorCubeTable, StepByStepBytes) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(Split(detail::RybColorToRgbStepByStep(c.red, c.yellow, c.blue)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, ColorCubeTable, testing::ValuesIn(kColorCases), test::RowName());

TEST(ColorCube, LayoutIsZeroBlueGreenRed) {
    EXPECT_EQ(RybColorToRgb(1, 0.5, 0), 255u + 256u * 64u);
    EXPECT_EQ(RybColorToRgb(0, 0, 1) >> 24, 0u);
}

// The only exact ties are v = 0.5 * odd (v * 255 = k + 0.5 needs v = (2k+1)/510 to be a
// float), so the three cases around 0.5 come from the table's own constants.
constexpr ColorCase kRoundingBoundaries[] = {
    // Red and blue are exactly 0.5: 127.5 is a tie and goes to the even 128.
    {"TieGoesToEvenUp", 1, 0, 1, {128, 0, 128}},
    // Green is exactly -1.5: -382.5 is a tie and goes to the even -382, low byte 130, not 129.
    {"NegativeTieGoesToEven", -1, 1, 0, {255, 130, 0}},
    // Blue is the float 0.2 (a little above 0.2) halved: 25.5000004 is just above the tie.
    {"JustAboveHalf", 0, 1, 0.5, {128, 212, 26}},
    // Green is 0.87254900 after the float roundings: 222.49999 is just below the tie; without
    // the roundings it would be 223.
    {"JustBelowHalf", 0.33, 0.99, 0, {255, 222, 0}},
    // Sums within a hair of a halfway point between floats, where 53 bits inside the steps
    // round the other way: blue 50 and blue 127.
    {"FarOutNeedsSixtyFourBits", -0x1.0000000fcffp-1, 0x1.10cp+17, -0x1p-15, {255, 0, 178}},
    {"NearZeroNeedsSixtyFourBits", 0, 0.5, -0.00027293269522488117, {255, 255, 128}},
};

INSTANTIATE_TEST_SUITE_P(Boundaries, ColorCubeTable, testing::ValuesIn(kRoundingBoundaries),
                         test::RowName());

enum class Outcome { Color, Overflow, InvalidOp };

Outcome Classify(TColor (*convert)(double, double, double), double red, double yellow,
                 double blue) {
    try {
        (void)convert(red, yellow, blue);
        return Outcome::Color;
    } catch (const EOverflow&) {
        return Outcome::Overflow;
    } catch (const EInvalidOp&) {
        return Outcome::InvalidOp;
    }
}

// The same outcome from the non-throwing forms, which set the colour to 0 on an error.
Outcome ClassifyStatus(ColorError (*convert)(double, double, double, TColor&) noexcept, double red,
                       double yellow, double blue) {
    TColor color = 0x123456;
    switch (convert(red, yellow, blue, color)) {
    case ColorError::None:
        return Outcome::Color;
    case ColorError::Overflow:
        EXPECT_EQ(color, 0u);
        return Outcome::Overflow;
    case ColorError::InvalidOp:
        EXPECT_EQ(color, 0u);
        return Outcome::InvalidOp;
    }
    return Outcome::Color;
}

struct ErrorCase {
    const char* name;
    double red, yellow, blue;
    Outcome expected;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Halfway between FLT_MAX and 2^128; the tie rounds to the even 2^128, which is infinite.
constexpr double kFloatOverflowTie = 0x1.ffffffp127;

constexpr ErrorCase kErrorCases[] = {
    // The red value times 255 lies outside the int64 range.
    {"InvalidOpAtHundred", 100, 100, 100, Outcome::InvalidOp},
    // An interpolation result leaves the float range.
    {"OverflowAtHundredThousand", 1e5, 1e5, 1e5, Outcome::Overflow},
    // With one amount varied: the invalid operation starts near 2.62e5 (red, yellow) and 2.79e5
    // (blue), the overflow near 5.54e12.
    {"RedJustInsideInt64", 2.60e5, 0, 0, Outcome::Color},
    {"RedJustOutsideInt64", 2.64e5, 0, 0, Outcome::InvalidOp},
    {"YellowJustOutsideInt64", 0, 2.64e5, 0, Outcome::InvalidOp},
    {"BlueJustInsideInt64", 0, 0, 2.77e5, Outcome::Color},
    {"BlueJustOutsideInt64", 0, 0, 2.81e5, Outcome::InvalidOp},
    {"RedBeforeOverflow", 5.5e12, 0, 0, Outcome::InvalidOp},
    {"RedOverflow", 5.6e12, 0, 0, Outcome::Overflow},
    {"NegativeRedOverflow", -5.6e12, 0, 0, Outcome::Overflow},
    // All three equal: invalid operation from about 54.8 and below -53.8, overflow from 1.89e4.
    {"EqualJustInside", 54.7, 54.7, 54.7, Outcome::Color},
    {"EqualJustOutside", 54.9, 54.9, 54.9, Outcome::InvalidOp},
    {"EqualNegativeJustInside", -53.7, -53.7, -53.7, Outcome::Color},
    {"EqualNegativeJustOutside", -53.9, -53.9, -53.9, Outcome::InvalidOp},
    {"EqualBeforeOverflow", 1.88e4, 1.88e4, 1.88e4, Outcome::InvalidOp},
    {"EqualOverflow", 1.90e4, 1.90e4, 1.90e4, Outcome::Overflow},
    // The narrowing: the tie above FLT_MAX overflows, just below it does not (the amount then
    // fails later, in the interpolation, which is an overflow too; the next rows tell apart).
    {"NarrowingTieOverflows", kFloatOverflowTie, 0, 0, Outcome::Overflow},
    {"InfiniteAmountOverflows", kInf, 0, 0, Outcome::Overflow},
    {"NegativeInfiniteAmountOverflows", 0, 0, -kInf, Outcome::Overflow},
    // A NaN passes the narrowing and the interpolations and fails at the integer rounding.
    {"NaNIsInvalidOp", kNaN, 0, 0, Outcome::InvalidOp},
    {"NaNBlueIsInvalidOp", 0, 0, kNaN, Outcome::InvalidOp},
    // All three are narrowed before any interpolation: the blue narrowing fails first.
    {"NarrowingBeforeInterpolation", kNaN, 0, kInf, Outcome::Overflow},
};

class ColorCubeErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(ColorCubeErrors, Outcome) {
    const ErrorCase& c = GetParam();
    EXPECT_EQ(Classify(RybColorToRgb, c.red, c.yellow, c.blue), c.expected);
    EXPECT_EQ(Classify(detail::RybColorToRgbStepByStep, c.red, c.yellow, c.blue), c.expected)
        << "step by step";
    EXPECT_EQ(ClassifyStatus(RybColorToRgb, c.red, c.yellow, c.blue), c.expected) << "status";
    EXPECT_EQ(ClassifyStatus(detail::RybColorToRgbStepByStep, c.red, c.yellow, c.blue), c.expected)
        << "status, step by step";
}

INSTANTIATE_TEST_SUITE_P(Errors, ColorCubeErrors, testing::ValuesIn(kErrorCases), test::RowName());

TEST(ColorCube, MessagesAreExact) {
    try {
        (void)RybColorToRgb(100, 100, 100);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    try {
        (void)RybColorToRgb(1e5, 1e5, 1e5);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Floating point overflow");
    }
}

TEST(ColorCube, FailedCallLeavesNoTrace) {
    EXPECT_THROW((void)RybColorToRgb(100, 100, 100), EInvalidOp);
    EXPECT_EQ(Split(RybColorToRgb(0, 0, 0)), (Bytes{255, 255, 255}));
    EXPECT_THROW((void)RybColorToRgb(1e5, 1e5, 1e5), EOverflow);
    EXPECT_EQ(Split(RybColorToRgb(0.5, 0.5, 0.5)), (Bytes{155, 116, 73}));
}

std::string Hex(float f) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a (0x%08X)", static_cast<double>(f),
                  std::bit_cast<unsigned>(f));
    return buffer;
}

struct InterpolateCase {
    const char* name;
    float t, a, b, expected;
};

constexpr InterpolateCase kInterpolateCases[] = {
    {"StartIsA", 0.0f, 0.25f, 0.75f, 0.25f},
    {"EndIsB", 1.0f, 0.25f, 0.75f, 0.75f},
    {"MiddleIsMean", 0.5f, 0.25f, 0.75f, 0.5f},
    {"WeightOneAtMinusHalf", -0.5f, 0.25f, 0.75f, 0.75f},
    {"WeightZeroAtOneAndAHalf", 1.5f, 0.25f, 0.75f, 0.25f},
    // t = 2: weight 4 * (3 - 4) = -4, extrapolated, not clamped.
    {"Extrapolates", 2.0f, 0.0f, 1.0f, -4.0f},
    // t = 0.25: weight 0.0625 * 2.5 = 0.15625 exactly.
    {"QuarterWeight", 0.25f, 0.0f, 1.0f, 0.15625f},
    // Weights that 64 bits do not hold exactly. Near t = 1 the sum 1 - weight cancels to a few
    // units of 2^-40, and near t = 1.5 the weight itself is that small, so the weight's last bits
    // show: (t*t) * (3 - 2t) rounds differently there from t*t*3 - 2*t*t*t.
    {"JustBelowOne", 0x1.fffff6p-1f, 1.0f, 0.0f, 0x1.2bfffcp-42f},
    {"FurtherBelowOne", 0x1.ffffe4p-1f, 1.0f, 0.0f, 0x1.25fff6p-39f},
    {"JustAboveOne", 0x1.00000cp+0f, 1.0f, 0.0f, 0x1.b0000ep-40f},
    {"JustBelowOneAndAHalf", 0x1.7ffffep+0f, 0.0f, 1.0f, 0x1.1ffffep-21f},
};

class CubicInterpolateTable : public testing::TestWithParam<InterpolateCase> {};

TEST_P(CubicInterpolateTable, Value) {
    const InterpolateCase& c = GetParam();
    const float got = CubicInterpolate(c.t, c.a, c.b);
    EXPECT_EQ(std::bit_cast<unsigned>(got), std::bit_cast<unsigned>(c.expected))
        << Hex(got) << " != " << Hex(c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, CubicInterpolateTable, testing::ValuesIn(kInterpolateCases),
                         test::RowName());

TEST(CubicInterpolate, OverflowOnlyWhenTheRoundedResultLeavesFloatRange) {
    constexpr float kMax = std::numeric_limits<float>::max();
    EXPECT_THROW((void)CubicInterpolate(1e13f, 0.0f, 1.0f), EOverflow);
    // At t = -1 the weight is 5: five times the largest float.
    EXPECT_THROW((void)CubicInterpolate(-1.0f, 0.0f, kMax), EOverflow);
    // b - a = 2 * kMax is beyond float range but is carried in extended precision, and the
    // result, kMax, is finite.
    EXPECT_EQ(CubicInterpolate(1.0f, -kMax, kMax), kMax);
}

// The corner table is written as bit patterns; they must be the floats the decimals name, as
// the compiler reads them, and the table of decimals must name the same corners.
TEST(ColorCubeCorners, AreTheNearestFloatsOfTheirDecimals) {
    constexpr float kDecimals[2][2][2][3] = {
        {{{1, 1, 1}, {0.163f, 0.373f, 0.6f}}, {{1, 1, 0}, {0, 0.66f, 0.2f}}},
        {{{1, 0, 0}, {0.5f, 0, 0.5f}}, {{1, 0.5f, 0}, {0.2f, 0.094f, 0}}},
    };
    for (int r = 0; r < 2; ++r) {
        for (int y = 0; y < 2; ++y) {
            for (int b = 0; b < 2; ++b) {
                for (std::size_t c = 0; c < 3; ++c) {
                    EXPECT_EQ(std::bit_cast<std::uint32_t>(detail::kCorner[r][y][b][c]),
                              std::bit_cast<std::uint32_t>(kDecimals[r][y][b][c]))
                        << "corner " << r << y << b << ", channel " << c;
                    // Within half a float unit: the float nearest to the decimal.
                    EXPECT_LE(std::fabs(detail::kCornerDecimal[r][y][b][c] -
                                        double{detail::kCorner[r][y][b][c]}),
                              0x1p-25)
                        << "corner " << r << y << b << ", channel " << c;
                }
            }
        }
    }
}

} // namespace
} // namespace pigmavel

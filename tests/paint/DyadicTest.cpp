#include "paint/Dyadic.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>

namespace pigmavel::paint::detail {
namespace {

constexpr double kMin = std::numeric_limits<double>::denorm_min();
constexpr double kMax = std::numeric_limits<double>::max();

std::string Hex(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Bit for bit, the sign of zero included, both shown in hexfloat on failure.
#define EXPECT_BITS_EQ(actual, expected)                                                           \
    EXPECT_EQ(std::signbit(actual), std::signbit(expected))                                        \
        << Hex(actual) << " " << Hex(expected);                                                    \
    EXPECT_TRUE((actual) == (expected) || (std::isnan(actual) && std::isnan(expected)))            \
        << Hex(actual) << " against " << Hex(expected)

double Sum(double a, double b) { return (Dyadic(a) + Dyadic(b)).Rounded(); }
double Quotient(double a, double b) { return Dyadic::RoundedQuotient(Dyadic(a), Dyadic(b)); }

// Each rounding boundary in threes: exactly halfway (ties to even), just below, just above.
TEST(Dyadic, RoundsToNearestWithTiesToEven) {
    struct Row {
        const char* name;
        Dyadic exact;
        double rounded;
    };
    const double ulp1 = 0x1p-52; // the last place of 1
    const Row rows[] = {
        // 1 + half an ulp lies between 1 (even) and 1 + ulp: the tie goes to 1.
        {"1 + half", Dyadic(1.0) + Dyadic(ulp1 / 2), 1.0},
        {"1 + half - 2^-200", Dyadic(1.0) + Dyadic(ulp1 / 2) - Dyadic(0x1p-200), 1.0},
        {"1 + half + 2^-200", Dyadic(1.0) + Dyadic(ulp1 / 2) + Dyadic(0x1p-200), 1.0 + ulp1},
        // 1 + 1.5 ulp lies between 1 + ulp (odd) and 1 + 2 ulp (even): the tie goes up.
        {"1 + 1.5 ulp", Dyadic(1.0) + Dyadic(1.5 * ulp1), 1.0 + 2 * ulp1},
        {"1 + 1.5 ulp - 2^-300", Dyadic(1.0) + Dyadic(1.5 * ulp1) - Dyadic(0x1p-300), 1.0 + ulp1},
        {"-(1 + 1.5 ulp)", Dyadic(-1.0) - Dyadic(1.5 * ulp1), -1.0 - 2 * ulp1},
        // Subnormals: 1.5 and 0.5 of the smallest round to the even 2 and 0, a hair more up.
        {"1.5 min", Dyadic(kMin) + Dyadic(kMin) * Dyadic(0.5), 2 * kMin},
        {"0.5 min", Dyadic(kMin) * Dyadic(0.5), 0.0},
        {"0.5 min + 2^-2000", Dyadic(kMin) * Dyadic(0.5) + Dyadic(0x1p-1000) * Dyadic(0x1p-1000),
         kMin},
        {"-0.5 min - 2^-2000", Dyadic(-kMin) * Dyadic(0.5) - Dyadic(0x1p-1000) * Dyadic(0x1p-1000),
         -kMin},
        {"-0.25 min", Dyadic(-kMin) * Dyadic(0.25), -0.0},
        // The largest subnormal plus half its last place carries into the smallest normal.
        {"normal from below", Dyadic(DBL_MIN - kMin) + Dyadic(kMin) * Dyadic(0.5), DBL_MIN},
        // Past the largest double: halfway (the largest is odd) and beyond is infinite.
        {"max + half", Dyadic(kMax) + Dyadic(0x1p970), std::numeric_limits<double>::infinity()},
        {"max + half - 2^-10", Dyadic(kMax) + Dyadic(0x1p970) - Dyadic(0x1p-10), kMax},
        {"max * 2", Dyadic(kMax) * Dyadic(2.0), std::numeric_limits<double>::infinity()},
        {"exact 0", Dyadic(0.25) - Dyadic(0.25), 0.0},
        {"-0 is 0", Dyadic(-0.0), 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_BITS_EQ(row.exact.Rounded(), row.rounded);
    }
}

TEST(Dyadic, ComparesExactly) {
    EXPECT_EQ(Compare(Dyadic(1.0) + Dyadic(0x1p-1074), Dyadic(1.0)), 1);
    EXPECT_EQ(Compare(Dyadic(-1e300) * Dyadic(1e300), Dyadic(-kMax)), -1);
    EXPECT_EQ(Compare(Dyadic(0.1) * Dyadic(3.0), Dyadic(0.3)), 1); // 0.1 lies above a tenth
    EXPECT_EQ(Compare(Dyadic(0.5) + Dyadic(0.25), Dyadic(0.75)), 0);
    EXPECT_EQ(
        Compare(Dyadic::FromInteger(std::numeric_limits<std::int64_t>::min()), Dyadic(-0x1p63)), 0);
}

// IEEE arithmetic rounds each sum, product and quotient of doubles once to nearest, ties to
// even: where the machine evaluates doubles as doubles, it is the reference.
TEST(Dyadic, AgreesWithTheMachineOnSumsProductsAndQuotients) {
    if (FLT_EVAL_METHOD != 0) {
        GTEST_SKIP() << "the machine evaluates doubles in a wider format and rounds twice";
    }
    std::mt19937_64 random(18);
    std::uniform_int_distribution<int> exponent(-1100, 1030);
    std::uniform_real_distribution<double> significand(-2.0, 2.0);
    const auto draw = [&] { return std::ldexp(significand(random), exponent(random)); };
    const auto nearby = [&](double x) {
        // Close exponents make sums that cancel and round in every way.
        return std::ldexp(significand(random),
                          std::ilogb(x == 0.0 ? 1.0 : x) -
                              std::uniform_int_distribution<int>(0, 60)(random));
    };
    for (int i = 0; i < 100000; ++i) {
        const double a = draw();
        const double b = i % 2 == 0 ? draw() : nearby(a);
        if (!std::isfinite(a) || !std::isfinite(b)) {
            continue;
        }
        EXPECT_BITS_EQ(Sum(a, b) + 0.0, a + b + 0.0);
        EXPECT_BITS_EQ((Dyadic(a) * Dyadic(b)).Rounded() + 0.0, a * b + 0.0);
        if (b != 0.0) {
            EXPECT_BITS_EQ(Quotient(a, b) + 0.0, a / b + 0.0);
        }
        if (HasFailure()) {
            FAIL() << Hex(a) << " and " << Hex(b);
        }
    }
}

TEST(Dyadic, RoundsQuotientsToWholeNumbersHalvesAwayFromZero) {
    struct Row {
        double numerator, denominator;
        std::int64_t whole;
    };
    const Row rows[] = {
        {5, 2, 3},   {-5, 2, -3},
        {5, -2, -3}, {7, 3, 2},
        {8, 3, 3},   {0.1, 0.2, 1},
        {1, 3, 0},   {0, 5, 0},
        {-1, 3, 0},  {0x1p52 + 1, 1, (std::int64_t{1} << 52) + 1},
    };
    for (const Row& row : rows) {
        std::int64_t whole = -99;
        ASSERT_TRUE(
            Dyadic::RoundedHalfAwayQuotient(Dyadic(row.numerator), Dyadic(row.denominator), whole))
            << row.numerator << " / " << row.denominator;
        EXPECT_EQ(whole, row.whole) << row.numerator << " / " << row.denominator;
    }
    std::int64_t whole = 0;
    EXPECT_FALSE(Dyadic::RoundedHalfAwayQuotient(Dyadic(1.5), Dyadic(1e-300), whole));
    EXPECT_FALSE(Dyadic::RoundedHalfAwayQuotient(Dyadic(0x1p53), Dyadic(1.0), whole));
    EXPECT_FALSE(Dyadic::RoundedHalfAwayQuotient(Dyadic(0x1p53 - 1), Dyadic(1.0) - Dyadic(0x1p-60),
                                                 whole)); // rounds up to 2^53
    EXPECT_THROW(Dyadic::RoundedHalfAwayQuotient(Dyadic(1.0), Dyadic(), whole), std::domain_error);
}

TEST(Dyadic, RoundsToDecimalsFromTheExactValue) {
    struct Row {
        const char* name;
        double value;
        int decimals;
        double rounded;
    };
    const Row rows[] = {
        // 0.0625 is a double and a tie at three decimals: away from 0.
        {"tie up", 0.0625, 3, 0.063},
        {"tie down", -0.0625, 3, -0.063},
        {"just below the tie", std::nextafter(0.0625, 0.0), 3, 0.062},
        {"just above the tie", std::nextafter(0.0625, 1.0), 3, 0.063},
        // The doubles nearest 0.1235 and 1.0005 lie below them, the one nearest 0.0005 above:
        // their exact values decide, not the decimal text they came from.
        {"0.1235", 0.1235, 3, 0.123},
        {"1.0005", 1.0005, 3, 1.0},
        {"0.0005", 0.0005, 3, 0.001},
        {"-0.0004", -0.0004, 3, 0.0},
        {"0 decimals", 2.5, 0, 3.0},
        {"9 decimals", 1.0 / 3, 9, 0.333333333},
        {"too large for decimals", 0x1p60 + 0x1p8, 3, 0x1p60 + 0x1p8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_BITS_EQ(RoundedToDecimals(Dyadic(row.value), Dyadic(1.0), row.decimals),
                       row.rounded);
    }
    // A quotient: 1/6 at two decimals is 0.17, 1/8 (a tie) 0.13.
    EXPECT_EQ(RoundedToDecimals(Dyadic(1.0), Dyadic(6.0), 2), 0.17);
    EXPECT_EQ(RoundedToDecimals(Dyadic(1.0), Dyadic(8.0), 2), 0.13);
    EXPECT_THROW(RoundedToDecimals(Dyadic(1.0), Dyadic(1.0), 10), std::invalid_argument);
    EXPECT_THROW(RoundedToDecimals(Dyadic(1.0), Dyadic(1.0), -1), std::invalid_argument);
    EXPECT_THROW(Dyadic(std::numeric_limits<double>::infinity()), std::domain_error);
}

} // namespace
} // namespace pigmavel::paint::detail

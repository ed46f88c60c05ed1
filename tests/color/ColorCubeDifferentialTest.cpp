// Seeded random differential test of RybColorToRgb against a plainly written reference that
// detects its errors from the hardware's exception flags instead of explicit range checks and,
// where the hardware has it, computes on the x87 unit (support/ReferenceModel.hpp).
#include "support/ReferenceModel.hpp"
#include "support/SeededCount.hpp"

#include "color/ColorBatch.hpp"
#include "color/ColorCube.hpp"
#include "color/ColorLanes.hpp"
#include "color/ColorSteps.hpp"
#include "color/ColorTenths.hpp"
#include "color/CubeCorners.hpp"
#include "rtl/Errors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace pigmavel {
namespace {

using Outcome = test::ReferenceOutcome;
using Result = test::ReferenceResult;
using test::ReferenceStep;

Result Reference(double red, double yellow, double blue) {
    return test::ReferenceColor(red, yellow, blue);
}

Result Model(double red, double yellow, double blue,
             TColor (*convert)(double, double, double) = RybColorToRgb) {
    try {
        return {Outcome::Color, convert(red, yellow, blue)};
    } catch (const EOverflow&) {
        return {Outcome::Overflow, 0};
    } catch (const EInvalidOp&) {
        return {Outcome::InvalidOp, 0};
    }
}

std::string Describe(double r, double y, double b) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "amounts %a, %a, %a", r, y, b);
    return buffer;
}

// A round amount: k / 2^n with k of up to 12 bits and n up to 30, so that its ease weight and
// often whole blends are exact and sums land exactly on halfway points and zeros; mostly in
// and near the cube, sometimes far beyond it (where the blends overflow) or tiny.
double DrawRound(std::mt19937_64& rng) {
    const double sign = rng() % 4 == 0 ? -1.0 : 1.0;
    const auto numerator = static_cast<double>(rng() % 4097);
    switch (rng() % 8) {
    case 0:
        return sign * std::ldexp(numerator, -static_cast<int>(rng() % 31) - 100); // tiny
    case 1:
        return sign * std::ldexp(numerator, static_cast<int>(rng() % 60)); // far out
    default:
        return sign * std::ldexp(numerator, -static_cast<int>(rng() % 13));
    }
}

// Draws amounts from several ranges: the cube, its eased neighbourhood, where the bytes wrap,
// where the errors start, raw bit patterns (NaNs, infinities, subnormals) and round amounts.
double Draw(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    switch (rng() % 8) {
    case 0:
        return unit(rng);
    case 1:
        return -0.5 + 2.0 * unit(rng);
    case 2:
        return -60.0 + 120.0 * unit(rng);
    case 3:
        return (rng() % 2 ? -1.0 : 1.0) * std::pow(10.0, -50.0 + 64.0 * unit(rng));
    case 4:
        return std::round(unit(rng) * 1000.0) / 1000.0; // typed with three decimals
    case 5:
        return DrawRound(rng);
    case 6:
        return static_cast<double>(static_cast<int>(rng() % 31) - 10) / 10.0; // one decimal
    default:
        return std::bit_cast<double>(rng());
    }
}

// How many seeded amounts each random test draws: a million, or what an emulated machine asks.
using pigmavel::test::DifferentialCount;

TEST(ColorCubeDifferential, MillionRandomAmountsMatchReference) {
    std::mt19937_64 rng(20261215);
    int mismatches = 0;
    const long count = DifferentialCount();
    for (long i = 0; i < count && mismatches < 10; ++i) {
        const double r = Draw(rng), y = Draw(rng), b = Draw(rng);
        const Result expected = Reference(r, y, b);
        const Result got = Model(r, y, b);
        if (!(got == expected)) {
            ++mismatches;
            ADD_FAILURE() << Describe(r, y, b) << ": model outcome "
                          << static_cast<int>(got.outcome) << " color 0x" << std::hex << got.color
                          << ", reference outcome " << static_cast<int>(expected.outcome)
                          << " color 0x" << expected.color;
        }
    }
}

// Amounts where carrying 53 bits instead of 64 changes the bytes. The sum of a step rounds to
// float; where the double sum lies within a few of its units of a point halfway between two
// floats, only the 64-bit steps tell which way it goes, and random amounts come that close about
// once in 2^27 steps. Cancellation brings it near: in the last step v = f0 + w(red) (f1 - f0),
// with red chosen so that v nearly vanishes, the rounding errors of the weight and the product,
// which scale with |f0|, are many times larger than units of v. Yellow and blue far
// outside the cube make f0 and f1 large, so v is too and each of its last bits moves the byte.
// The search keeps the amounts whose double sum in that step lies within 2^-50 (|product| +
// |sum|) of a halfway point.
struct Amounts {
    double red, yellow, blue;
};

std::vector<Amounts> NearHalfwayInTheLastStep(std::mt19937_64& rng, int wanted) {
    std::uniform_real_distribution<float> magnitude(1.5f, 200.0f);
    const auto extrapolated = [&] { return (rng() % 2 ? -1.0f : 1.0f) * magnitude(rng); };
    std::vector<Amounts> found;
    while (static_cast<int>(found.size()) < wanted) {
        const float yellow = extrapolated();
        const float blue = extrapolated();
        const auto channel = static_cast<std::size_t>(rng() % 3);
        float alongBlue[4];
        for (int ry = 0; ry < 4; ++ry) {
            alongBlue[ry] = ReferenceStep(blue, detail::kCorner[ry / 2][ry % 2][0][channel],
                                          detail::kCorner[ry / 2][ry % 2][1][channel]);
        }
        const float f0 = ReferenceStep(yellow, alongBlue[0], alongBlue[1]);
        const float f1 = ReferenceStep(yellow, alongBlue[2], alongBlue[3]);
        if (f0 == f1) {
            continue;
        }
        // The weight at which v = 0, and a red amount that has it: Newton on 3r^2 - 2r^3 = w
        // from the root of -2r^3 = w (or from 0.5 for weights inside 0..1).
        const long double target =
            static_cast<long double>(f0) / (f0 - static_cast<long double>(f1));
        long double red = (target > 1 || target < 0) ? -std::cbrt(target / 2) : 0.5L;
        for (int i = 0; i < 12; ++i) {
            const long double slope = 6 * red * (1 - red);
            if (slope == 0) {
                break;
            }
            red -= (red * red * (3 - 2 * red) - target) / slope;
        }
        const auto r = static_cast<float>(red);
        const double t = r;
        const double product = (t * t) * (3 - 2 * t) * (double{f1} - double{f0});
        const double sum = product + double{f0};
        constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
        const double halfway = std::bit_cast<double>(
            (std::bit_cast<std::uint64_t>(sum) & ~kBelowFloat) | (std::uint64_t{1} << 28));
        if (std::fabs(sum - halfway) <= 0x1p-50 * (std::fabs(product) + std::fabs(sum))) {
            found.push_back({r, yellow, blue});
        }
    }
    return found;
}

TEST(ColorCubeDifferential, SumsNearHalfwayPointsMatchReference) {
    std::mt19937_64 rng(20261216);
    int mismatches = 0;
    for (const auto& [r, y, b] : NearHalfwayInTheLastStep(rng, 2000)) {
        const Result expected = Reference(r, y, b);
        const Result got = Model(r, y, b);
        if (!(got == expected) && ++mismatches <= 10) {
            ADD_FAILURE() << Describe(r, y, b) << ": model outcome "
                          << static_cast<int>(got.outcome) << " color 0x" << std::hex << got.color
                          << ", reference outcome " << static_cast<int>(expected.outcome)
                          << " color 0x" << expected.color;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The single call's run in any environment (AVX-512) against the fast run inside the switch,
// on every vector unit (the others have none and decline every colour): where it answers, the
// same colour, and only where that run is sure as well; where it declines, some amount is
// round or its float not normal, or that run is unsure too. Amounts of every range, and ones
// whose last blend lies near a halfway point.
TEST(ColorCubeDifferential, FastRunInAnyEnvironmentDecidesAsTheSwitchedOne) {
    std::mt19937_64 rng(20270104);
    std::vector<Amounts> cases = NearHalfwayInTheLastStep(rng, 2000);
    const long count = DifferentialCount();
    for (long i = 0; i < count; ++i) {
        const double r = Draw(rng), y = Draw(rng), b = Draw(rng);
        cases.push_back({r, y, b});
    }
    for (std::size_t unit = 0; unit < detail::VectorUnitCount(); ++unit) {
        SCOPED_TRACE(detail::VectorUnitName(unit));
        detail::UseVectorUnit(unit);
        const bool hasRun = std::string(detail::VectorUnitName(unit)) == "AVX3";
        int mismatches = 0;
        bool anyAnswered = false;
        for (const auto& [r, y, b] : cases) {
            TColor unswitched = 0xDEADBEEF;
            TColor switched = 0xDEADBEEF;
            const bool answered = detail::FastRybColorToRgbInAnyEnvironment(r, y, b, unswitched);
            const bool sure = detail::FastRybColorToRgbLanes(r, y, b, switched);
            const float single[] = {static_cast<float>(r), static_cast<float>(y),
                                    static_cast<float>(b)};
            const bool declinable =
                detail::AnyRoundAmount(single[0], single[1], single[2]) ||
                std::any_of(std::begin(single), std::end(single),
                            [](float amount) { return !std::isnormal(amount); });
            if (answered ? !(sure && unswitched == switched) : hasRun && sure && !declinable) {
                ++mismatches;
                ADD_FAILURE() << Describe(r, y, b) << ": answered " << answered << " with 0x"
                              << std::hex << unswitched << ", switched run sure " << sure
                              << " with 0x" << switched;
            }
            anyAnswered = anyAnswered || answered;
            if (mismatches >= 10) {
                break;
            }
        }
        // Guards the test itself: the run is there on AVX-512 and nowhere else.
        EXPECT_EQ(anyAnswered, hasRun);
    }
    detail::UseVectorUnit(0);
}

// The steps with the 64-bit significand for every call, not only the few the fast run hands
// over, on amounts in and near the cube where every step's sum is an ordinary float.
TEST(ColorCubeDifferential, StepByStepMatchesReference) {
    std::mt19937_64 rng(64);
    std::uniform_real_distribution<double> near(-0.6, 1.6);
    int mismatches = 0;
    const long count = DifferentialCount();
    for (long i = 0; i < count && mismatches < 10; ++i) {
        const double r = near(rng), y = near(rng), b = i % 2 == 0 ? near(rng) : Draw(rng);
        const Result expected = Reference(r, y, b);
        const Result got = Model(r, y, b, detail::RybColorToRgbStepByStep);
        if (!(got == expected)) {
            ++mismatches;
            ADD_FAILURE() << Describe(r, y, b) << ": step by step outcome "
                          << static_cast<int>(got.outcome) << " color 0x" << std::hex << got.color
                          << ", reference outcome " << static_cast<int>(expected.outcome)
                          << " color 0x" << expected.color;
        }
    }
}

TEST(ColorCubeDifferential, TwoDecimalGridOfTheCubeMatchesReference) {
    // Every amount a user types with two decimals, over the whole cube: 101^3 colours, one call
    // each and, a plane of blue at a time, in batches.
    std::vector<RybAmounts> plane(101 * 101);
    std::vector<TColor> colors(plane.size());
    std::vector<ColorError> errors(plane.size());
    for (int b = 0; b <= 100; ++b) {
        for (int r = 0; r <= 100; ++r) {
            for (int y = 0; y <= 100; ++y) {
                plane[static_cast<std::size_t>(r * 101 + y)] = {r / 100.0, y / 100.0, b / 100.0};
            }
        }
        ASSERT_EQ(RybColorsToRgb(plane, colors, errors), 0u);
        for (std::size_t i = 0; i < plane.size(); ++i) {
            const auto [red, yellow, blue] = plane[i];
            const Result expected = Reference(red, yellow, blue);
            ASSERT_EQ(Model(red, yellow, blue), expected) << Describe(red, yellow, blue);
            ASSERT_EQ(colors[i], expected.color) << "batch, " << Describe(red, yellow, blue);
        }
    }
}

// Round amounts (halves, quarters, eighths, in and far beyond the cube, tiny ones, and typed
// decimals), where blends are often exact and the fast run decides them by showing so: one call
// each and in batches, against the reference. Each colour mixes round amounts with others.
TEST(ColorCubeDifferential, RoundAmountsMatchReference) {
    std::mt19937_64 rng(2026);
    std::uniform_int_distribution<int> digits(0, 2);
    const auto draw = [&] {
        switch (rng() % 4) {
        case 0:
        case 1:
            return DrawRound(rng);
        case 2: { // typed with 0 to 2 decimals, -1 to 2
            const double scale = std::pow(10.0, digits(rng));
            return static_cast<double>(
                       static_cast<int>(rng() % static_cast<unsigned>(3 * scale + 1)) - scale) /
                   scale;
        }
        default:
            return Draw(rng);
        }
    };
    std::vector<RybAmounts> amounts(1000);
    std::vector<TColor> colors(amounts.size());
    std::vector<ColorError> errors(amounts.size());
    int mismatches = 0;
    const long rounds = std::max(DifferentialCount() / 1000, 1L);
    for (long round = 0; round < rounds && mismatches < 10; ++round) {
        for (auto& a : amounts) {
            a = {draw(), draw(), draw()};
        }
        RybColorsToRgb(amounts, colors, errors);
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            const auto [r, y, b] = amounts[i];
            const Result expected = Reference(r, y, b);
            const Result batch{errors[i] == ColorError::None       ? Outcome::Color
                               : errors[i] == ColorError::Overflow ? Outcome::Overflow
                                                                   : Outcome::InvalidOp,
                               colors[i]};
            if (const Result got = Model(r, y, b); !(got == expected) || !(batch == expected)) {
                ++mismatches;
                ADD_FAILURE() << Describe(r, y, b) << ": single call outcome "
                              << static_cast<int>(got.outcome) << " color 0x" << std::hex
                              << got.color << ", batch outcome " << static_cast<int>(batch.outcome)
                              << " color 0x" << batch.color << ", reference outcome "
                              << static_cast<int>(expected.outcome) << " color 0x"
                              << expected.color;
            }
        }
    }
}

// Exact weights (t of 11 to 15 bits) whose product with b has more than 53 bits and rounds, on
// doubles, exactly onto a point halfway between two floats: the 64-bit product lies just off it,
// so the float goes the other way. Found by search; the exactness test must not pass them.
TEST(ColorCubeDifferential, ProductsRoundingOntoHalfwayPointsAreNotTakenForExact) {
    struct Case {
        float t, b;
    };
    for (const Case c : {Case{0x1.8dep-1f, 0x1.c6cafp+0f}, Case{0x1.ed18p-1f, 0x1.570d5p+0f},
                         Case{0x1.6ae8p-1f, 0x1.412abcp+0f}, Case{0x1.7e1p-1f, 0x1.0c10acp+0f}}) {
        // Stored, so that a build carrying doubles wider (on the x87 unit) rounds them too.
        const volatile double weight = (double{c.t} * c.t) * (3.0 - 2.0 * c.t);
        const volatile double product = weight * c.b;
        const float onDoubles = static_cast<float>(product);
        const float expected = ReferenceStep(c.t, 0.0f, c.b);
        ASSERT_NE(onDoubles, expected) << std::hexfloat << c.t; // the case is what it claims
        EXPECT_EQ(CubicInterpolate(c.t, 0.0f, c.b), expected) << std::hexfloat << c.t;
    }
}

// Typed amounts with 0 to 2 decimals leave nothing to the 64-bit steps: the fast run shows
// every blend near a halfway point or zero exact, on each vector unit. (The answers themselves
// are checked above; this keeps such colours on the fast run.)
TEST(ColorCubeDifferential, FastRunDecidesEveryColorOfTypedGrids) {
    if (!detail::kDoublesRoundOnce) {
        GTEST_SKIP() << "doubles are carried wider here (x87): no blend is shown exact";
    }
    std::mt19937_64 rng(101);
    for (std::size_t unit = 0; unit < detail::VectorUnitCount(); ++unit) {
        SCOPED_TRACE(detail::VectorUnitName(unit));
        detail::UseVectorUnit(unit);
        const auto expectDecided = [](double r, double y, double b) {
            TColor color = 0;
            EXPECT_TRUE(detail::FastRybColorToRgbLanes(r, y, b, color)) << Describe(r, y, b);
        };
        for (int r = 0; r <= 10; ++r) { // every colour with one decimal, so 0, 0.5 and 1 too
            for (int y = 0; y <= 10; ++y) {
                for (int b = 0; b <= 10; ++b) {
                    expectDecided(r / 10.0, y / 10.0, b / 10.0);
                }
            }
        }
        for (int i = 0; i < 20'000; ++i) { // two decimals, drawn
            const auto draw = [&rng] { return static_cast<double>(rng() % 101) / 100.0; };
            expectDecided(draw(), draw(), draw());
        }
    }
    detail::UseVectorUnit(0);
}

// Only the eleven doubles nearest to k/10 are tenths: not their neighbours, not -0, nothing
// outside the cube.
TEST(ColorTenths, OnlyTheNearestDoublesOfTenthsAreTenths) {
    for (int k = 0; k <= 10; ++k) {
        const double tenth = k / 10.0;
        EXPECT_EQ(detail::tenths::TenthOf(tenth), k) << tenth;
        EXPECT_EQ(detail::tenths::TenthOf(std::nextafter(tenth, -1.0)), -1) << tenth;
        EXPECT_EQ(detail::tenths::TenthOf(std::nextafter(tenth, 2.0)), -1) << tenth;
        EXPECT_EQ(detail::tenths::TenthOf(static_cast<double>(static_cast<float>(tenth))),
                  tenth == static_cast<float>(tenth) ? k : -1)
            << tenth;
    }
    for (const double other :
         {-0.0, -0.1, -1.0, 1.1, 2.0, 1.5, 0.05, 0.25, 1e-300,
          std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(detail::tenths::TenthOf(other), -1) << other;
    }
    EXPECT_EQ(detail::TenthsIndex(0.1, 0.2, 0.3), 1 * 121 + 2 * 11 + 3);
    EXPECT_EQ(detail::TenthsIndex(1.0, 1.0, 1.0), 1330);
    EXPECT_EQ(detail::TenthsIndex(0.1, 0.2, 0.25), -1);
    EXPECT_EQ(detail::TenthsIndex(0.25, 0.2, 0.1), -1);
}

// Every colour of tenths is the steps' colour when first computed and when remembered, by the
// single call and by the batch, in either order.
TEST(ColorTenths, RememberedColorsAreTheStepsColors) {
    std::vector<RybAmounts> amounts;
    std::vector<TColor> expected;
    for (int r = 0; r <= 10; ++r) {
        for (int y = 0; y <= 10; ++y) {
            for (int b = 0; b <= 10; ++b) {
                amounts.push_back({r / 10.0, y / 10.0, b / 10.0});
                expected.push_back(detail::RybColorToRgbStepByStep(r / 10.0, y / 10.0, b / 10.0));
            }
        }
    }
    const auto single = [&](const char* when) {
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            const RybAmounts& a = amounts[i];
            ASSERT_EQ(RybColorToRgb(a.red, a.yellow, a.blue), expected[i])
                << when << " " << Describe(a.red, a.yellow, a.blue);
        }
    };
    const auto batch = [&](const char* when) {
        std::vector<TColor> colors(amounts.size(), 0xDEADBEEF);
        std::vector<ColorError> errors(amounts.size(), ColorError::Overflow);
        EXPECT_EQ(RybColorsToRgb(amounts, colors, errors), 0u) << when;
        EXPECT_EQ(colors, expected) << when;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), ColorError::None),
                  static_cast<std::ptrdiff_t>(amounts.size()))
            << when;
    };
    detail::ForgetTenthsColors();
    single("computed by the single call");
    single("remembered");
    batch("remembered, in a batch");
    detail::ForgetTenthsColors();
    batch("computed by the batch");
    single("remembered by the batch");
}

// One interpolation on round weights and round or random floats, against the reference step.
TEST(ColorCubeDifferential, CubicInterpolateOnRoundAmountsMatchesReference) {
    std::mt19937_64 rng(1512);
    std::uniform_real_distribution<float> wide(-4.0f, 4.0f);
    int mismatches = 0;
    for (long i = 0; i < DifferentialCount() / 4 && mismatches < 10; ++i) {
        const auto t = static_cast<float>(DrawRound(rng));
        const float a = rng() % 2 ? static_cast<float>(DrawRound(rng)) : wide(rng);
        const float b = rng() % 2 ? static_cast<float>(DrawRound(rng)) : wide(rng);
        if (!std::isfinite(t) || !std::isfinite(a) || !std::isfinite(b)) {
            continue;
        }
        bool expectedOverflow = false;
        float expected = 0;
        try {
            expected = ReferenceStep(t, a, b);
        } catch (const test::ReferenceError&) {
            expectedOverflow = true;
        }
        bool overflow = false;
        float got = 0;
        try {
            got = CubicInterpolate(t, a, b);
        } catch (const EOverflow&) {
            overflow = true;
        }
        if (overflow != expectedOverflow ||
            std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(expected)) {
            ++mismatches;
            ADD_FAILURE() << std::hexfloat << "t " << t << ", a " << a << ", b " << b << ": " << got
                          << (overflow ? " (overflow)" : "") << ", reference " << expected
                          << (expectedOverflow ? " (overflow)" : "");
        }
    }
}

// The batch and one call per colour against the steps with the 64-bit significand alone (no
// fast run): random lengths (the vector widths' multiples, their neighbours and the empty
// batch), random start positions in the buffers, errors mixed in.
void ExpectBatchAndSingleCallMatchTheSteps(int rounds) {
    detail::ForgetTenthsColors(); // so that each unit computes the colours of tenths itself
    std::mt19937_64 rng(1215);
    constexpr std::size_t kMaxLength = 70;
    constexpr std::size_t kMaxOffset = 9;
    constexpr TColor kUntouched = 0xDEADBEEF;
    std::vector<RybAmounts> amounts(kMaxLength + kMaxOffset);
    std::vector<TColor> colors(kMaxLength + kMaxOffset);
    std::vector<ColorError> errors(kMaxLength + kMaxOffset);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int mismatches = 0;
    for (int round = 0; round < rounds && mismatches < 10; ++round) {
        const std::size_t length = static_cast<std::size_t>(rng() % (kMaxLength + 1));
        const std::size_t in = static_cast<std::size_t>(rng() % kMaxOffset);
        const std::size_t out = static_cast<std::size_t>(rng() % kMaxOffset);
        // Mostly colours of the cube, so that whole vectors run without an unsure lane.
        const bool plain = rng() % 2 == 0;
        for (auto& a : amounts) {
            a = plain ? RybAmounts{unit(rng), unit(rng), unit(rng)}
                      : RybAmounts{Draw(rng), Draw(rng), Draw(rng)};
        }
        std::fill(colors.begin(), colors.end(), kUntouched);
        std::fill(errors.begin(), errors.end(), static_cast<ColorError>(0x7F));
        const std::size_t failed = RybColorsToRgb(std::span(amounts).subspan(in, length),
                                                  std::span(colors).subspan(out, length),
                                                  std::span(errors).subspan(out, length));
        std::size_t expectedFailed = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const RybAmounts& a = amounts[in + i];
            const Result expected = Model(a.red, a.yellow, a.blue, detail::RybColorToRgbStepByStep);
            if (const Result single = Model(a.red, a.yellow, a.blue); !(single == expected)) {
                ++mismatches;
                ADD_FAILURE() << Describe(a.red, a.yellow, a.blue) << ": single call 0x" << std::hex
                              << single.color << " outcome " << static_cast<int>(single.outcome)
                              << ", steps 0x" << expected.color << " outcome "
                              << static_cast<int>(expected.outcome);
            }
            const ColorError expectedError =
                expected.outcome == Outcome::Overflow    ? ColorError::Overflow
                : expected.outcome == Outcome::InvalidOp ? ColorError::InvalidOp
                                                         : ColorError::None;
            expectedFailed += expectedError != ColorError::None;
            if (colors[out + i] != expected.color || errors[out + i] != expectedError) {
                ++mismatches;
                ADD_FAILURE() << Describe(a.red, a.yellow, a.blue) << " at " << i << " of "
                              << length << ": batch color 0x" << std::hex << colors[out + i]
                              << " error " << static_cast<int>(errors[out + i]) << ", steps 0x"
                              << expected.color << " outcome "
                              << static_cast<int>(expected.outcome);
            }
        }
        EXPECT_EQ(failed, expectedFailed);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            if (i < out || i >= out + length) {
                ASSERT_EQ(colors[i], kUntouched) << "written outside the batch at " << i;
                ASSERT_EQ(errors[i], static_cast<ColorError>(0x7F)) << "outside the batch at " << i;
            }
        }
    }
}

TEST(ColorCubeDifferential, BatchAndSingleCallMatchTheSteps) {
    ExpectBatchAndSingleCallMatchTheSteps(20'000);
}

// The same on every vector unit this processor has and the build compiled for, down to the
// one without vectors, not only on the best, which the batch and the single call pick.
TEST(ColorCubeDifferential, BatchAndSingleCallMatchTheStepsOnEveryVectorUnit) {
    for (std::size_t unit = 0; unit < detail::VectorUnitCount(); ++unit) {
        SCOPED_TRACE(detail::VectorUnitName(unit));
        detail::UseVectorUnit(unit);
        ExpectBatchAndSingleCallMatchTheSteps(3'000);
    }
    detail::UseVectorUnit(0);
}

// Batches of typed amounts (0 to 2 decimals), where most lanes of a block find a blend near a
// halfway point and the lanes settle them again, shown exact, a few gathered colours at a time:
// every colour the steps' own, on each vector unit; twice, the colours of tenths found by the
// first batch and looked up by the second; and the colours the batch remembered are the single
// call's answers too.
TEST(ColorCubeDifferential, BatchesOfTypedAmountsMatchTheSteps) {
    std::mt19937_64 rng(2203);
    std::vector<RybAmounts> amounts(1'021); // no multiple of any vector width
    for (auto& a : amounts) {
        const std::uint64_t steps = rng() % 3 == 0 ? 100 : rng() % 2 == 0 ? 10 : 2;
        const auto draw = [&] {
            return static_cast<double>(rng() % (steps + 1)) / static_cast<double>(steps);
        };
        a = {draw(), draw(), draw()};
    }
    std::vector<TColor> expected(amounts.size());
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        expected[i] =
            detail::RybColorToRgbStepByStep(amounts[i].red, amounts[i].yellow, amounts[i].blue);
    }
    for (std::size_t unit = 0; unit < detail::VectorUnitCount(); ++unit) {
        SCOPED_TRACE(detail::VectorUnitName(unit));
        detail::UseVectorUnit(unit); // forgets the colours of tenths
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<TColor> colors(amounts.size());
            std::vector<ColorError> errors(amounts.size());
            EXPECT_EQ(RybColorsToRgb(amounts, colors, errors), 0u);
            for (std::size_t i = 0; i < amounts.size(); ++i) {
                const RybAmounts& a = amounts[i];
                ASSERT_EQ(colors[i], expected[i])
                    << Describe(a.red, a.yellow, a.blue) << " pass " << pass;
                ASSERT_EQ(errors[i], ColorError::None) << Describe(a.red, a.yellow, a.blue);
            }
        }
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            const RybAmounts& a = amounts[i];
            ASSERT_EQ(RybColorToRgb(a.red, a.yellow, a.blue), expected[i])
                << Describe(a.red, a.yellow, a.blue);
        }
    }
    detail::UseVectorUnit(0);
}

TEST(ColorCubeDifferential, BatchOfMismatchedLengthsIsRefusedUntouched) {
    std::vector<RybAmounts> amounts(4, RybAmounts{0.5, 0.5, 0.5});
    std::vector<TColor> colors(3, 7);
    std::vector<ColorError> errors(4);
    EXPECT_THROW(RybColorsToRgb(amounts, colors, errors), std::invalid_argument);
    EXPECT_EQ(colors, std::vector<TColor>(3, 7));
    std::vector<TColor> enough(4);
    std::vector<ColorError> few(2);
    EXPECT_THROW(RybColorsToRgb(amounts, enough, few), std::invalid_argument);
}

} // namespace
} // namespace pigmavel

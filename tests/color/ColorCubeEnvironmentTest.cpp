// The colour model gives the same bytes and the same errors whatever floating-point environment
// its caller left behind, and hands that environment back untouched, on return and on throw.

#include "support/HostileFloatEnvironment.hpp"

#include "color/ColorBatch.hpp"
#include "color/ColorCube.hpp"
#include "color/ColorLanes.hpp"
#include "color/ColorTenths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pigmavel {
namespace {

using test::Attempt;
using test::HostileEnvironment;
using test::kHostileEnvironments;
using test::Outcome;
using test::RunUnder;

struct Amounts {
    std::string name;
    double red;
    double yellow;
    double blue;
};

struct Interpolation {
    std::string name;
    float t;
    float a;
    float b;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSignalingNaN = std::numeric_limits<double>::signaling_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

Outcome Bytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {MakeColor(red, green, blue), {}};
}
const Outcome kOverflow{0, "EOverflow: Floating point overflow"};
const Outcome kInvalidOp{0, "EInvalidOp: Invalid floating point operation"};

// Rows whose bytes hang on one rounding: a different rounding mode, a shorter significand or
// denormals flushed to zero would move them.
struct Anchor {
    Amounts amounts;
    Outcome expected;
};
const std::vector<Anchor> kAnchors = {
    {{"WhiteCorner", 0, 0, 0}, Bytes(255, 255, 255)},
    {{"DarkBrownCorner", 1, 1, 1}, Bytes(51, 24, 0)},
    {{"RedAndBlueExactHalves", 1, 0, 1}, Bytes(128, 0, 128)},
    {{"MeanOfCorners", 0.5, 0.5, 0.5}, Bytes(155, 116, 73)},
    {{"WorkedExample", 1, 0.5, 0}, Bytes(255, 64, 0)},
    // 0.2f / 2 * 255 lies just above 25.5: truncation toward zero would give 25.
    {{"JustAboveHalf", 0, 1, 0.5}, Bytes(128, 212, 26)},
    // Green is 222.49999 only after every single-precision rounding.
    {{"GreenJustBelowHalf", 0.33, 0.99, 0}, Bytes(255, 222, 0)},
    {{"EaseOneAtMinusHalf", -0.5, -0.5, -0.5}, Bytes(51, 24, 0)},
    {{"EaseZeroAtOneAndHalf", 1.5, 1.5, 1.5}, Bytes(255, 255, 255)},
    {{"NegativeWraps", -1, 0, 0}, Bytes(255, 4, 4)},
    // -382.5 ties to the even -382 (byte 130); rounding down would give -383 (byte 129).
    {{"NegativeTieToEven", -1, 1, 0}, Bytes(255, 130, 0)},
    {{"PositiveWraps", 2, 0, 0}, Bytes(255, 251, 251)},
    {{"BeyondInt64", 100, 100, 100}, kInvalidOp},
    {{"BeyondSingle", 1e5, 1e5, 1e5}, kOverflow},
    {{"AmountBeyondSingle", 1e39, 0, 0}, kOverflow},
    {{"InfiniteAmount", 0, -kInfinity, 0}, kOverflow},
    {{"QuietNaN", 0, 0, kNaN}, kInvalidOp},
    {{"SignalingNaN", kSignalingNaN, 0, 0}, kInvalidOp},
    {{"BelowSingle", 1e-46, 1e-46, 1e-46}, Bytes(255, 255, 255)},
    {{"SubnormalSingle", 1e-40, -1e-40, 1e-40}, Bytes(255, 255, 255)},
    // Amounts that are not round, whose bytes hang on the roundings of the blends themselves:
    // blue moves when they round upward, downward or toward zero, with v * 255 still rounded
    // to nearest.
    {{"BlendsRoundedDownMoveBlue", 0.0203, 0.3242, 0.6532}, Bytes(0x5D, 0x98, 0x92)},
    {{"BlendsRoundedUpMoveBlue", 0.2214, 0.3891, 0.8484}, Bytes(0x32, 0x71, 0x74)},
    {{"BlendsRoundedAnyWayMoveBlue", 0.1481, 0.5029, 0.2647}, Bytes(0xD7, 0xDF, 0x73)},
    // Far out the bytes hang on the 64-bit intermediates: 53 bits give blue 0x32 (fuzzer find).
    {{"FarOutPrecision", -0x1.0000000fcffp-1, 0x1.10cp+17, -0x1p-15}, Bytes(0xFF, 0x00, 0xB2)},
};

// The anchors, then seeded random amounts: most in and around the cube where the bytes turn
// on roundings, some far out where the bytes wrap and the errors start.
std::vector<Amounts> AmountCases() {
    std::vector<Amounts> cases;
    for (const auto& anchor : kAnchors) {
        cases.push_back(anchor.amounts);
    }
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> near(-2.0, 3.0);
    std::uniform_real_distribution<double> exponent(-50.0, 14.0);
    std::bernoulli_distribution far(0.1);
    std::bernoulli_distribution negative(0.5);
    const auto amount = [&] {
        if (!far(random)) {
            return near(random);
        }
        const double magnitude = std::pow(10.0, exponent(random));
        return negative(random) ? -magnitude : magnitude;
    };
    for (int i = 0; i < 3000; ++i) {
        const double red = amount();
        const double yellow = amount();
        const double blue = amount();
        cases.push_back({"Random" + std::to_string(i), red, yellow, blue});
    }
    return cases;
}

std::vector<Interpolation> InterpolationCases() {
    std::vector<Interpolation> cases = {
        {"Middle", 0.5f, 0.0f, 1.0f},
        {"Tenth", 0.1f, 0.0f, 1.0f},
        {"ThirdOfNegativeSpan", 1.0f / 3.0f, 0.7f, -0.3f},
        {"EaseOne", -0.5f, 0.25f, 0.75f},
        {"EaseZero", 1.5f, 0.25f, 0.75f},
        {"SubnormalResult", 1e-20f, 0.0f, 1.0f},
        {"UnderflowToZero", 1e-30f, 0.0f, 1.0f},
        {"ExtrapolatedLarge", 1e12f, 0.0f, 1.0f},
        {"Overflow", 1e13f, 0.0f, 1.0f},
        {"NegativeOverflow", -1e13f, 0.0f, 1.0f},
        {"OverflowFromEndpoints", 0.5f, -3e38f, 3e38f},
        {"Cancellation", 0x1.ffffp-1f, 0x1.89ffp-62f, 0x1.fe7ddp-126f},
    };
    std::mt19937_64 random(1512);
    std::uniform_real_distribution<float> t(-3.0f, 4.0f);
    std::uniform_real_distribution<float> end(-1.0f, 2.0f);
    for (int i = 0; i < 3000; ++i) {
        const float ti = t(random);
        const float a = end(random);
        const float b = end(random);
        cases.push_back({"Random" + std::to_string(i), ti, a, b});
    }
    return cases;
}

class ColorCubeEnvironment : public testing::TestWithParam<HostileEnvironment> {};

// b - a nearly cancels a, so the float depends on every bit carried before the rounding: the
// 64-bit intermediates give 0x1.277edep-94, 53 bits one unit higher (a fuzzer find).
TEST(ColorCubeEnvironmentAnchors, CancellationKeepsTheDocumentedPrecision) {
    EXPECT_EQ(
        Attempt([] { return CubicInterpolate(0x1.ffffp-1f, 0x1.89ffp-62f, 0x1.fe7ddp-126f); }),
        (Outcome{0x1093BF6F, {}}));
}

// -(2^128 - 3 * 2^77) lies above the halfway point 2^128 - 2^103 between the largest float and
// 2^128, so it rounds to infinity: the overflow error, not -inf (a fuzzer find).
TEST(ColorCubeEnvironmentAnchors, InterpolationJustBelowTwoToThe128Overflows) {
    EXPECT_EQ(Attempt([] { return CubicInterpolate(0x1p50f, 0.0f, 0x1p-23f); }), kOverflow);
    EXPECT_EQ(Attempt([] { return CubicInterpolate(0x1p50f, 0.0f, -0x1p-23f); }), kOverflow);
}

TEST(ColorCubeEnvironmentAnchors, DefaultEnvironmentGivesTheKnownBytes) {
    for (const auto& anchor : kAnchors) {
        const auto& a = anchor.amounts;
        EXPECT_EQ(Attempt([&] { return RybColorToRgb(a.red, a.yellow, a.blue); }), anchor.expected)
            << a.name;
    }
}

// Each amount under `environment` gives what it gives in the default one, computed and then
// remembered where it is a colour of tenths, and the environment comes back as it was.
void ExpectRybColorToRgbUnaffected(const HostileEnvironment& environment,
                                   const std::vector<Amounts>& cases) {
    int mismatches = 0;
    for (const auto& a : cases) {
        const auto call = [&] { return RybColorToRgb(a.red, a.yellow, a.blue); };
        const Outcome expected = RunUnder(kHostileEnvironments[0], call).outcome;
        // Colours of tenths computed here, then remembered (ColorTenths.hpp).
        detail::ForgetTenthsColors();
        for (const char* when : {"computed", "again"}) {
            const auto observed = RunUnder(environment, call);
            EXPECT_EQ(observed.outcome, expected)
                << a.name << " (" << a.red << ", " << a.yellow << ", " << a.blue << ") " << when;
            EXPECT_EQ(observed.after, observed.before)
                << a.name << " returned " << observed.outcome << " " << when;
            mismatches += observed.outcome != expected || observed.after != observed.before;
        }
        ASSERT_LT(mismatches, 10) << "stopping after ten mismatches";
    }
}

// On every vector unit: on AVX-512 most amounts are converted without switching the
// environment at all, on the others inside the switch.
TEST_P(ColorCubeEnvironment, RybColorToRgbIsUnaffectedAndRestoresTheEnvironment) {
    const HostileEnvironment& environment = GetParam();
    const std::vector<Amounts> cases = AmountCases();
    for (std::size_t unit = 0; unit < detail::VectorUnitCount(); ++unit) {
        SCOPED_TRACE(detail::VectorUnitName(unit));
        detail::UseVectorUnit(unit);
        ExpectRybColorToRgbUnaffected(environment, cases);
    }
    detail::UseVectorUnit(0);
}

// The whole table of amounts as one batch: the colours and errors of the default environment,
// and the caller's environment back as it was.
TEST_P(ColorCubeEnvironment, BatchIsUnaffectedAndRestoresTheEnvironment) {
    const HostileEnvironment& environment = GetParam();
    std::vector<RybAmounts> amounts;
    for (const auto& a : AmountCases()) {
        amounts.push_back({a.red, a.yellow, a.blue});
    }
    std::vector<TColor> colors(amounts.size());
    std::vector<ColorError> errors(amounts.size());
    std::vector<TColor> expectedColors(amounts.size());
    std::vector<ColorError> expectedErrors(amounts.size());
    const Outcome expected = RunUnder(kHostileEnvironments[0], [&] {
                                 return RybColorsToRgb(amounts, expectedColors, expectedErrors);
                             }).outcome;
    const auto observed =
        RunUnder(environment, [&] { return RybColorsToRgb(amounts, colors, errors); });
    EXPECT_EQ(observed.outcome, expected);
    EXPECT_EQ(observed.after, observed.before);
    EXPECT_EQ(colors, expectedColors);
    EXPECT_EQ(errors, expectedErrors);
}

TEST_P(ColorCubeEnvironment, CubicInterpolateIsUnaffectedAndRestoresTheEnvironment) {
    const HostileEnvironment& environment = GetParam();
    int mismatches = 0;
    for (const auto& c : InterpolationCases()) {
        const auto call = [&] { return CubicInterpolate(c.t, c.a, c.b); };
        const Outcome expected = RunUnder(kHostileEnvironments[0], call).outcome;
        const auto observed = RunUnder(environment, call);
        EXPECT_EQ(observed.outcome, expected)
            << c.name << " (" << c.t << ", " << c.a << ", " << c.b << ")";
        EXPECT_EQ(observed.after, observed.before) << c.name << " returned " << observed.outcome;
        mismatches += observed.outcome != expected || observed.after != observed.before;
        ASSERT_LT(mismatches, 10) << "stopping after ten mismatches";
    }
}

// A failed call and a good one back to back, in the same environment: the error leaves no
// flag, mask or mode behind that could move the next result.
TEST_P(ColorCubeEnvironment, FailedCallLeavesNoTraceInTheNext) {
    const HostileEnvironment& environment = GetParam();
    const Amounts failing[] = {
        {"Overflow", 1e5, 1e5, 1e5}, {"InvalidOp", 100, 100, 100}, {"NaN", kNaN, 0, 0}};
    const Anchor sensitive[] = {kAnchors[6], kAnchors[10]};
    for (const auto& f : failing) {
        for (const auto& s : sensitive) {
            const auto observed = RunUnder(environment, [&] {
                try {
                    RybColorToRgb(f.red, f.yellow, f.blue);
                } catch (const Exception&) {
                }
                return RybColorToRgb(s.amounts.red, s.amounts.yellow, s.amounts.blue);
            });
            EXPECT_EQ(observed.outcome, s.expected) << f.name << " then " << s.amounts.name;
            EXPECT_EQ(observed.after, observed.before) << f.name << " then " << s.amounts.name;
        }
    }
}

// Guards the test itself: every environment but the default one really differs from it.
TEST_P(ColorCubeEnvironment, EnvironmentTakesEffect) {
    const HostileEnvironment& environment = GetParam();
    if (std::string(environment.name) == "EveryTrapUnmasked" && !test::TrapsCanBeUnmasked()) {
        GTEST_SKIP() << "this machine cannot unmask floating-point traps";
    }
    const auto nothing = [] { return 0; };
    const auto defaults = RunUnder(kHostileEnvironments[0], nothing).before;
    const auto hostile = RunUnder(environment, nothing).before;
    if (std::string(environment.name) == "Default") {
        EXPECT_EQ(hostile, defaults);
    } else {
        EXPECT_NE(hostile, defaults);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, ColorCubeEnvironment, testing::ValuesIn(kHostileEnvironments),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace pigmavel

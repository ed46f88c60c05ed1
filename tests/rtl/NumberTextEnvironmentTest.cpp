// TextToFloat reads the same double, and raises the same error, whatever floating-point
// environment its caller left behind, and hands that environment back untouched.

#include "support/HostileFloatEnvironment.hpp"

#include "rtl/NumberText.hpp"

#include <gtest/gtest.h>

#include <cstdint>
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

struct Anchor {
    const char* name;
    std::string text;
    Outcome expected;
};

Outcome Double(std::uint64_t bits) { return {bits, {}}; }
Outcome Rejected(const std::string& text) {
    return {0, "EConvertError: '" + text + "' is not a valid floating point value"};
}
const Outcome kOverflow{0, "EOverflow: Floating point overflow"};

// Texts whose double hangs on one rounding, each of which another rounding mode, a 53- or
// 24-bit x87 significand or flushed denormals would move.
const std::vector<Anchor> kAnchors = {
    {"Tenth", "0.1", Double(0x3FB999999999999A)},
    {"NegativeZero", "-0", Double(0x8000000000000000)},
    {"Spaces", "  0.33  ", Double(0x3FD51EB851EB851F)},
    {"BelowOne", "0.99", Double(0x3FEFAE147AE147AE)},
    {"SumOfTenths", "0.30000000000000004", Double(0x3FD3333333333334)},
    // 2^53 + 1 and 2^53 + 3 are halfway between doubles and go to the even neighbour.
    {"TieDown", "9007199254740993", Double(0x4340000000000000)},
    {"TieUp", "9007199254740995", Double(0x4340000000000002)},
    {"LongMantissa", "123456789012345678901234567890", Double(0x45F8EE90FF6C373E)},
    {"HardPowerOfTen", "1e23", Double(0x44B52D02C7E14AF6)},
    // Just below and just above half the smallest subnormal, 2^-1075 = 2.4703282292062327208...
    {"BelowHalfSubnormal", "2.4703282292062327e-324", Double(0)},
    {"AboveHalfSubnormal", "2.4703282292062328e-324", Double(1)},
    {"SmallestSubnormal", "5e-324", Double(1)},
    {"LargestSubnormal", "2.2250738585072011e-308", Double(0x000FFFFFFFFFFFFF)},
    {"SmallestNormal", "2.2250738585072014e-308", Double(0x0010000000000000)},
    {"LargestDouble", "1.7976931348623157e308", Double(0x7FEFFFFFFFFFFFFF)},
    {"BeyondDouble", "1.7976931348623159e308", kOverflow},
    {"FarBeyondDouble", "-1e400", kOverflow},
    {"BelowExtended", "1e-4999", Double(0)},
    {"BeyondExtended", "1e4999", Rejected("1e4999")},
    {"ExponentTooLong", "1e5000", Rejected("1e5000")},
    {"Comma", "0,5", Rejected("0,5")},
    {"Tab", "\t0.5", Rejected("\t0.5")},
    {"Empty", "", Rejected("")},
};

// The anchors, then seeded random texts of 1 to 30 digits with the separator anywhere and an
// exponent that reaches from below the subnormals to beyond the double range.
std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& anchor : kAnchors) {
        texts.push_back(anchor.text);
    }
    std::mt19937_64 random(4999);
    std::uniform_int_distribution<int> length(1, 30);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-345, 330);
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        const int digits = length(random);
        const int point = std::uniform_int_distribution<int>(0, digits)(random);
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + digit(random));
        }
        text += 'e' + std::to_string(exponent(random));
        texts.push_back(text);
    }
    return texts;
}

#if defined(__i386__)
constexpr std::uint16_t kX87DenormalFlag = 0x02;
bool IsSubnormal(const Outcome& outcome) {
    const std::uint64_t magnitude = outcome.bits & ~(std::uint64_t{1} << 63);
    return outcome.error.empty() && magnitude != 0 && magnitude < 0x0010000000000000;
}
#endif

class NumberTextEnvironment : public testing::TestWithParam<HostileEnvironment> {};

TEST(NumberTextEnvironmentAnchors, DefaultEnvironmentGivesTheKnownValues) {
    for (const auto& anchor : kAnchors) {
        EXPECT_EQ(Attempt([&] { return TextToFloat(anchor.text); }), anchor.expected)
            << anchor.name;
    }
}

TEST_P(NumberTextEnvironment, TextToFloatIsUnaffectedAndRestoresTheEnvironment) {
    const HostileEnvironment& environment = GetParam();
    int mismatches = 0;
    for (const auto& text : Texts()) {
        const auto call = [&] { return TextToFloat(text); };
        const Outcome expected = RunUnder(kHostileEnvironments[0], call).outcome;
        auto observed = RunUnder(environment, call);
        EXPECT_EQ(observed.outcome, expected) << '"' << text << '"';
#if defined(__i386__)
        // 32-bit x86 returns a double on the x87 stack, and loading a subnormal there raises
        // the denormal-operand flag: the calling convention's doing, not the parse's.
        if (IsSubnormal(observed.outcome)) {
            observed.after.x87Flags &= static_cast<std::uint16_t>(~kX87DenormalFlag);
            observed.before.x87Flags &= static_cast<std::uint16_t>(~kX87DenormalFlag);
        }
#endif
        EXPECT_EQ(observed.after, observed.before) << '"' << text << "\" gave " << observed.outcome;
        mismatches += observed.outcome != expected || observed.after != observed.before;
        ASSERT_LT(mismatches, 10) << "stopping after ten mismatches";
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, NumberTextEnvironment, testing::ValuesIn(kHostileEnvironments),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace pigmavel

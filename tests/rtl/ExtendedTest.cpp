// The software 64-bit-significand type: known results on every machine, and, where the
// hardware has the x87 80-bit type, the same bits as the hardware for millions of seeded
// operations.
#include "rtl/Extended.hpp"
#include "rtl/FloatEnvironment.hpp"

#include "support/HardwareFlags.hpp"
#include "support/SeededCount.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace pigmavel {
namespace {

// An x87 encoding, printed as sign-and-exponent:significand.
struct X87 {
    std::uint16_t top = 0;
    std::uint64_t significand = 0;
    bool operator==(const X87&) const = default;
};

std::ostream& operator<<(std::ostream& out, const X87& value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04X:%016llX", value.top,
                  static_cast<unsigned long long>(value.significand));
    return out << buffer;
}

X87 Bits(Extended value) {
    X87 bits;
    value.ToX87(bits.top, bits.significand);
    return bits;
}

Extended Make(X87 bits) { return Extended::FromX87(bits.top, bits.significand); }

constexpr std::uint64_t kOne = std::uint64_t{1} << 63;

TEST(MultiplyWide, PortableProductMatchesTheWideOne) {
    struct Row {
        std::uint64_t a, b;
        UInt128 product;
    };
    const Row rows[] = {
        {0, 0xFFFFFFFFFFFFFFFF, {0, 0}},
        {1, 0xFFFFFFFFFFFFFFFF, {0, 0xFFFFFFFFFFFFFFFF}},
        {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, {0xFFFFFFFFFFFFFFFE, 1}},
        {0x100000000, 0x100000000, {1, 0}},
        // Every column carries: (2^64 - 2^32 + 1)^2.
        {0xFFFFFFFF00000001, 0xFFFFFFFF00000001, {0xFFFFFFFE00000002, 0xFFFFFFFE00000001}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MultiplyWidePortable(row.a, row.b), row.product) << row.a << " * " << row.b;
        EXPECT_EQ(MultiplyWide(row.a, row.b), row.product) << row.a << " * " << row.b;
    }
    std::mt19937_64 rng(128);
    for (int i = 0; i < 100'000; ++i) {
        const std::uint64_t a = rng() >> (rng() % 64), b = rng() >> (rng() % 64);
        const UInt128 wide = MultiplyWide(a, b);
        ASSERT_EQ(MultiplyWidePortable(a, b), wide) << a << " * " << b;
        // Checked without either: the low half is the product modulo 2^64.
        ASSERT_EQ(wide.low, a * b);
    }
}

// Results that hold on every machine, written as x87 encodings. 1 is 3FFF:8000000000000000.
struct OperationRow {
    const char* name;
    char operation;
    X87 a, b, expected;
};

void PrintTo(const OperationRow& row, std::ostream* out) { *out << row.name; }

constexpr X87 kPlusOne{0x3FFF, kOne};
constexpr X87 kMinusOne{0xBFFF, kOne};
constexpr X87 kPlusZero{0x0000, 0};
constexpr X87 kMinusZero{0x8000, 0};
constexpr X87 kPlusInfinity{0x7FFF, kOne};
constexpr X87 kMinusInfinity{0xFFFF, kOne};
constexpr X87 kDefaultNaN{0xFFFF, 0xC000000000000000};

const OperationRow kOperationRows[] = {
    // 1 + 2^-64 lies halfway between 1 and 1 + 2^-63: the tie goes to the even 1; with 2^-63
    // more than 1 it goes up. A sticky bit far below decides too.
    {"TieToEvenDown", '+', kPlusOne, {0x3FBF, kOne}, kPlusOne},
    {"TieToEvenUp", '+', {0x3FFF, kOne | 1}, {0x3FBF, kOne}, {0x3FFF, kOne | 2}},
    {"AboveTieByStickyBit", '+', kPlusOne, {0x3FBF, kOne | 1}, {0x3FFF, kOne | 1}},
    {"FarBelowIsLost", '+', kPlusOne, {0x3F00, kOne}, kPlusOne},
    // 1 - (2^-65 + 2^-128) lies just below halfway between 1 - 2^-64 and 1.
    {"StickyBitDecidesBorrow", '-', kPlusOne, {0x3FBE, kOne | 1}, {0x3FFE, 0xFFFFFFFFFFFFFFFF}},
    // (2^64 - 1) 2^-63 + 2^-64 carries out into 2^1.
    {"CarryOut", '+', {0x3FFF, 0xFFFFFFFFFFFFFFFF}, {0x3FBF, kOne}, {0x4000, kOne}},
    {"Cancellation", '-', {0x3FFF, kOne | 1}, kPlusOne, {0x3FC0, kOne}},
    {"ExactZeroIsPositive", '-', kPlusOne, kPlusOne, kPlusZero},
    {"NegativeZeros", '+', kMinusZero, kMinusZero, kMinusZero},
    {"MixedZeros", '+', kMinusZero, kPlusZero, kPlusZero},
    {"ZeroMinusZero", '-', kMinusZero, kPlusZero, kMinusZero},
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1 keeps its top 64 bits, 2^128 - 2^65.
    {"ProductRoundsDown",
     '*',
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     {0x3FFF, 0xFFFFFFFFFFFFFFFF},
     {0x4000, 0xFFFFFFFFFFFFFFFE}},
    {"ProductSign", '*', kMinusOne, kPlusZero, kMinusZero},
    {"InfinityMinusInfinity", '-', kPlusInfinity, kPlusInfinity, kDefaultNaN},
    {"ZeroTimesInfinity", '*', kPlusZero, kMinusInfinity, kDefaultNaN},
    {"InfinityPlusOne", '+', kMinusInfinity, kPlusOne, kMinusInfinity},
    {"NaNIsPassedOn", '*', {0x7FFF, 0xC000000000000123}, kPlusOne, {0x7FFF, 0xC000000000000123}},
    {"LargerNaNWins",
     '+',
     {0x7FFF, 0xC000000000000001},
     {0xFFFF, 0xC000000000000002},
     {0xFFFF, 0xC000000000000002}},
    {"EqualNaNsPositiveWins",
     '+',
     {0xFFFF, 0xC000000000000005},
     {0x7FFF, 0xC000000000000005},
     {0x7FFF, 0xC000000000000005}},
    {"SubtractionKeepsNaNSign",
     '-',
     kPlusOne,
     {0x7FFF, 0xC000000000000001},
     {0x7FFF, 0xC000000000000001}},
};

class ExtendedOperation : public ::testing::TestWithParam<OperationRow> {};

TEST_P(ExtendedOperation, GivesTheX87Bits) {
    const OperationRow& row = GetParam();
    const Extended a = Make(row.a), b = Make(row.b);
    const Extended result = row.operation == '+' ? a + b : row.operation == '-' ? a - b : a * b;
    EXPECT_EQ(Bits(result), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtendedOperation, ::testing::ValuesIn(kOperationRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ExtendedConversion, FloatsRoundTrip) {
    const std::uint32_t patterns[] = {
        0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x00800000, 0x3F800000,
        0x7F7FFFFF, 0xFF800000, 0x7F800000, 0x3E4CCCCD, 0x7FC00000, 0xFFC12345,
    };
    for (const std::uint32_t bits : patterns) {
        const float value = std::bit_cast<float>(bits);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Extended::FromFloat(value).ToFloat()), bits)
            << std::hex << bits;
    }
    // A signalling NaN comes back quiet.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(
                  Extended::FromFloat(std::bit_cast<float>(0x7F800001u)).ToFloat()),
              0x7FC00001u);
}

struct ToFloatRow {
    const char* name;
    X87 value;
    std::uint32_t expected;
};

const ToFloatRow kToFloatRows[] = {
    // 1 + 2^-24 is halfway between 1 and the next float: even is 1. 3 * 2^-24 more goes up.
    {"TieToEvenDown", {0x3FFF, kOne | (std::uint64_t{1} << 39)}, 0x3F800000},
    {"TieToEvenUp", {0x3FFF, kOne | (std::uint64_t{3} << 39)}, 0x3F800002},
    {"AboveTie", {0x3FFF, kOne | (std::uint64_t{1} << 39) | 1}, 0x3F800001},
    // The largest float, then halfway to 2^128 (overflows: the tie goes to the even 2^128).
    {"LargestFloat", {0x407E, 0xFFFFFF0000000000}, 0x7F7FFFFF},
    {"JustBelowOverflow", {0x407E, 0xFFFFFF7FFFFFFFFF}, 0x7F7FFFFF},
    {"HalfwayOverflows", {0xC07E, 0xFFFFFF8000000000}, 0xFF800000},
    {"FarBeyond", {0x4200, kOne}, 0x7F800000},
    // Subnormals: 2^-149 is the smallest; half of it ties to 0, a little more rounds up.
    {"SmallestSubnormal", {0x3F6A, kOne}, 0x00000001},
    {"HalfSmallestTiesToZero", {0xBF69, kOne}, 0x80000000},
    {"AboveHalfSmallest", {0x3F69, kOne | 1}, 0x00000001},
    {"FarBelow", {0x3E00, kOne}, 0x00000000},
    {"SubnormalTie", {0x3F6B, 0xA000000000000000}, 0x00000002}, // 2.5 * 2^-149
    {"SubnormalRoundsToNormal", {0x3F80, 0xFFFFFFFFFFFFFFFF}, 0x00800000},
};

class ExtendedToFloat : public ::testing::TestWithParam<ToFloatRow> {};

TEST_P(ExtendedToFloat, RoundsOnce) {
    const ToFloatRow& row = GetParam();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Make(row.value).ToFloat()), row.expected)
        << std::hex << std::bit_cast<std::uint32_t>(Make(row.value).ToFloat());
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtendedToFloat, ::testing::ValuesIn(kToFloatRows),
                         [](const auto& row) { return std::string(row.param.name); });

struct ToInt64Row {
    const char* name;
    X87 value;
    bool valid;
    std::int64_t expected;
};

const ToInt64Row kToInt64Rows[] = {
    {"HalfTiesToZero", {0x3FFE, kOne}, true, 0},
    {"OneAndHalfTiesToTwo", {0x3FFF, 0xC000000000000000}, true, 2},
    {"MinusThreeEightyTwoAndHalf", {0xC007, 0xBF40000000000000}, true, -382},
    {"JustAboveHalf", {0x3FFE, kOne | 1}, true, 1},
    {"Tiny", {0x0001, kOne}, true, 0},
    {"MinusZero", kMinusZero, true, 0},
    {"LargestBelow2To63", {0x403D, 0xFFFFFFFFFFFFFFFE}, true, INT64_MAX},
    // 2^63 - 1/2 ties to the even 2^63, outside the range; -2^63 is inside.
    {"TiesUpOutOfRange", {0x403D, 0xFFFFFFFFFFFFFFFF}, false, 0},
    {"TwoTo63", {0x403E, kOne}, false, 0},
    {"MinusTwoTo63", {0xC03E, kOne}, true, INT64_MIN},
    {"BelowMinusTwoTo63", {0xC03E, kOne | 1}, false, 0},
    {"Infinity", kMinusInfinity, false, 0},
    {"NaN", kDefaultNaN, false, 0},
};

class ExtendedToInt64 : public ::testing::TestWithParam<ToInt64Row> {};

TEST_P(ExtendedToInt64, RoundsTiesToEvenOrIsInvalid) {
    const ToInt64Row& row = GetParam();
    std::int64_t result = 0;
    ASSERT_EQ(Make(row.value).ToInt64(result), row.valid);
    if (row.valid) {
        EXPECT_EQ(result, row.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtendedToInt64, ::testing::ValuesIn(kToInt64Rows),
                         [](const auto& row) { return std::string(row.param.name); });

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64

// How many seeded operations the hardware comparison runs: the given default, or what a slow
// emulated machine asks.
using pigmavel::test::DifferentialCount;

// The hardware's x87 type, read and written through its encoding.
long double Hardware(X87 bits) {
    long double value = 0;
    std::memcpy(&value, &bits.significand, 8);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.top, 2);
    return value;
}

X87 Bits(long double value) {
    X87 bits;
    std::memcpy(&bits.significand, &value, 8);
    std::memcpy(&bits.top, reinterpret_cast<const char*>(&value) + 8, 2);
    return bits;
}

// Operands for the comparison: mostly finite values whose exponents lie close together (so
// that alignment, carries, cancellation and ties all occur), with significands that are
// random, have few bits or runs of ones, and now and then a zero, an infinity or a NaN.
X87 DrawOperand(std::mt19937_64& rng) {
    const std::uint64_t kind = rng() % 64;
    const std::uint16_t sign = (rng() & 1) != 0 ? 0x8000 : 0;
    if (kind == 0) {
        return {sign, 0};
    }
    if (kind == 1) {
        return {static_cast<std::uint16_t>(sign | 0x7FFF), kOne};
    }
    if (kind == 2) {
        return {static_cast<std::uint16_t>(sign | 0x7FFF),
                0xC000000000000000 | (rng() >> (2 + rng() % 62))};
    }
    std::uint64_t significand = 0;
    switch (rng() % 4) {
    case 0:
        significand = rng();
        break;
    case 1: // a few bits
        significand = (std::uint64_t{1} << (rng() % 64)) | (std::uint64_t{1} << (rng() % 64));
        break;
    case 2: // a run of ones
        significand = ~std::uint64_t{0} >> (rng() % 64);
        break;
    default: // a float's 24 bits
        significand = (rng() & 0xFFFFFF0000000000);
        break;
    }
    significand |= kOne;
    const auto exponent = static_cast<std::uint16_t>(16383 - 80 + static_cast<int>(rng() % 160));
    return {static_cast<std::uint16_t>(sign | exponent), significand};
}

class ExtendedAgainstHardware : public ::testing::Test {
protected:
    // The hardware runs at 64 bits, to nearest, whatever the process started with.
    const detail::DefaultFloatEnvironment environment_;
};

TEST_F(ExtendedAgainstHardware, AddSubtractMultiplyGiveTheSameBits) {
    std::mt19937_64 rng(80);
    const long count = DifferentialCount(3'000'000);
    int mismatches = 0;
    for (long i = 0; i < count && mismatches < 10; ++i) {
        const X87 a = DrawOperand(rng), b = DrawOperand(rng);
        const long double ha = Hardware(a), hb = Hardware(b);
        volatile long double sum = ha + hb, difference = ha - hb, product = ha * hb;
        const X87 expected[] = {Bits(sum), Bits(difference), Bits(product)};
        const X87 got[] = {Bits(Make(a) + Make(b)), Bits(Make(a) - Make(b)),
                           Bits(Make(a) * Make(b))};
        for (int op = 0; op < 3; ++op) {
            if (!(got[op] == expected[op])) {
                ++mismatches;
                ADD_FAILURE() << a << " "
                              << "+-*"[op] << " " << b << ": " << got[op] << ", hardware "
                              << expected[op];
            }
        }
    }
}

TEST_F(ExtendedAgainstHardware, ConversionsGiveTheSameResults) {
    std::mt19937_64 rng(32);
    const long count = DifferentialCount(3'000'000);
    int mismatches = 0;
    for (long i = 0; i < count && mismatches < 10; ++i) {
        // Floats of every kind in; and out, values around the float range's ends and the
        // int64 range, with their last bits random so that ties occur.
        const auto floatBits = static_cast<std::uint32_t>(rng());
        const float single = std::bit_cast<float>(floatBits);
        X87 value = DrawOperand(rng);
        if ((value.top & 0x7FFF) != 0x7FFF && value.significand != 0) {
            const int exponents[] = {16383 + 127, 16383 - 126, 16383 - 150, 16383 + 62,
                                     16383 + 63,  16383 - 1,   16383 + 7};
            const int shift = static_cast<int>(rng() % 8);
            value.top = static_cast<std::uint16_t>((value.top & 0x8000) |
                                                   (exponents[rng() % 7] + shift - 4));
        }
        // Through the hardware: volatile keeps every value in its memory format.
        volatile long double loaded = single;
        volatile float narrowed = static_cast<float>(Hardware(value));
        test::ClearHardwareFlags();
        const long long rounded = std::llrint(Hardware(value));
        const bool valid = !test::HardwareFlagRaised(FE_INVALID);

        const X87 gotLoaded = Bits(Extended::FromFloat(single));
        const float gotNarrowed = Make(value).ToFloat();
        std::int64_t gotRounded = 0;
        const bool gotValid = Make(value).ToInt64(gotRounded);

        const bool same = gotLoaded == Bits(loaded) &&
                          std::bit_cast<std::uint32_t>(gotNarrowed) ==
                              std::bit_cast<std::uint32_t>(static_cast<float>(narrowed)) &&
                          gotValid == valid && (!valid || gotRounded == rounded);
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << std::hex << "float " << floatBits << " loads as " << gotLoaded
                          << ", hardware " << Bits(loaded) << "; " << value << " narrows to "
                          << std::bit_cast<std::uint32_t>(gotNarrowed) << ", hardware "
                          << std::bit_cast<std::uint32_t>(static_cast<float>(narrowed))
                          << "; rounds to " << gotValid << "/" << gotRounded << ", hardware "
                          << valid << "/" << rounded;
        }
    }
}

#endif

} // namespace
} // namespace pigmavel

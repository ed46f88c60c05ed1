// DefaultFloatEnvironment hands the caller's environment back without touching anything else
// the floating-point unit holds: on x86 the x87 register stack may carry the caller's values
// across the guard, pushed before it and popped inside it, or the other way round.
#include "rtl/FloatEnvironment.hpp"
#include "rtl/NumberText.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <ostream>
#include <string>

namespace pigmavel {
namespace {

#if defined(__x86_64__) || defined(__i386__)

// The x87 state the tests look at: the flags, the stack top and the tag word (which registers
// hold a value).
struct X87Stack {
    std::uint16_t flags = 0;
    std::uint16_t top = 0;
    std::uint16_t tags = 0;
    bool operator==(const X87Stack&) const = default;
};

// The 28-byte image of fnstenv: control, status and tag words, each padded to 32 bits, then
// the instruction and operand pointers.
struct X87Image {
    std::uint16_t words[14];
};

X87Stack ReadX87Stack() {
    X87Image image{};
    // fnstenv masks every exception after storing; fldenv puts the stored control word back.
    __asm__ volatile("fnstenv %0\n\tfldenv %0" : "+m"(image) : : "memory");
    return {static_cast<std::uint16_t>(image.words[2] & 0x3F),
            static_cast<std::uint16_t>((image.words[2] >> 11) & 7), image.words[4]};
}

// Sets exactly `flags` among the six x87 exception flags.
void SetX87Flags(std::uint16_t flags) {
    X87Image image{};
    __asm__ volatile("fnstenv %0" : "=m"(image) : : "memory");
    image.words[2] = static_cast<std::uint16_t>((image.words[2] & ~0xFF) | flags);
    __asm__ volatile("fldenv %0" : : "m"(image) : "memory");
}

struct PendingFlags {
    const char* name;
    std::uint16_t flags;
};

// None, inexact alone (what ordinary arithmetic leaves), and all six (invalid with a stack
// fault's companions, denormal, divide by zero, overflow, underflow, inexact).
void PrintTo(const PendingFlags& row, std::ostream* out) { *out << row.name; }

const PendingFlags kPendingFlags[] = {{"None", 0x00}, {"Inexact", 0x20}, {"All", 0x3F}};

class FloatEnvironmentX87 : public testing::TestWithParam<PendingFlags> {
protected:
    void TearDown() override { __asm__ volatile("fnclex" : : : "memory"); }
};

TEST_P(FloatEnvironmentX87, ValuePushedBeforeAndPoppedInsideStaysPopped) {
    SetX87Flags(GetParam().flags);
    const X87Stack before = ReadX87Stack();
    double popped = 0;
    __asm__ volatile("fld1" : : : "memory");
    {
        const detail::DefaultFloatEnvironment environment;
        __asm__ volatile("fstpl %0" : "=m"(popped) : : "memory");
    }
    const X87Stack after = ReadX87Stack();
    EXPECT_EQ(popped, 1.0);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.tags, before.tags);
    EXPECT_EQ(after.flags, before.flags);
}

TEST_P(FloatEnvironmentX87, ValuePushedInsideSurvivesTheGuard) {
    SetX87Flags(GetParam().flags);
    const X87Stack before = ReadX87Stack();
    double popped = 0;
    {
        const detail::DefaultFloatEnvironment environment;
        __asm__ volatile("fld1" : : : "memory");
    }
    __asm__ volatile("fstpl %0" : "=m"(popped) : : "memory");
    const X87Stack after = ReadX87Stack();
    EXPECT_EQ(popped, 1.0); // an empty register would pop as a NaN
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.tags, before.tags);
    EXPECT_EQ(after.flags, before.flags);
}

// A build whose maths runs on the x87 unit loads the power of ten before the guard: every
// call must leave the stack as it found it, or from the eighth register on it overflows and
// the result is a NaN.
TEST_P(FloatEnvironmentX87, RepeatedParsesKeepTheirValue) {
    SetX87Flags(GetParam().flags);
    const X87Stack before = ReadX87Stack();
    for (int call = 0; call < 20; ++call) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(TextToFloat("-4.080")), 0xC01051EB851EB852u)
            << "call " << call;
    }
    EXPECT_EQ(ReadX87Stack(), before);
}

INSTANTIATE_TEST_SUITE_P(PendingFlags, FloatEnvironmentX87, testing::ValuesIn(kPendingFlags),
                         [](const auto& row) { return std::string(row.param.name); });

#endif

} // namespace
} // namespace pigmavel

/*
 * Checks the rule by which ErrorBoxText ends a message with a full stop, run as one test per table
 * row, and the exact what() texts of three exception types.
 */
#include "rtl/Errors.hpp"

#include "support/RowName.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pigmavel {
namespace {

// Rows fill these fields by position, and both texts are strings, so swapping message and shown
// would still compile.
struct BoxTextCase {
    const char* name;
    std::string message;
    std::string shown;
};

// A full stop is added when the last byte is greater than '.' in byte order.
const BoxTextCase kBoxTexts[] = {
    {"Letter", "Floating point overflow", "Floating point overflow."},
    {"ConvertMessage", "'x' is not a valid floating point value",
     "'x' is not a valid floating point value."},
    {"Digit", "Code 7", "Code 7."},
    {"Slash", "a/", "a/."}, // '/' is 47, just above '.'
    {"AlreadyFullStop", "Done.", "Done."},
    {"Hyphen", "a-", "a-"}, // '-' is 45, below '.'
    {"Space", "a ", "a "},
    {"Empty", "", ""},
    {"NonAsciiLastByte", "caf\xC3\xA9", "caf\xC3\xA9."}, // 0xA9 > '.' unsigned
};

class ErrorBoxTextTable : public testing::TestWithParam<BoxTextCase> {};

TEST_P(ErrorBoxTextTable, FullStopRule) {
    EXPECT_EQ(ErrorBoxText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Rule, ErrorBoxTextTable, testing::ValuesIn(kBoxTexts), test::RowName());

TEST(Errors, ClassesShareOneBaseAndCarryExactMessages) {
    // The parameter type makes the shared base a compile-time check: a class not convertible to
    // Exception would not build.
    const auto message = [](const Exception& e) { return std::string(e.what()); };
    EXPECT_EQ(message(EOverflow()), "Floating point overflow");
    EXPECT_EQ(message(EInvalidOp()), "Invalid floating point operation");
    // The spaces and the comma must come back inside the quotes, untrimmed.
    EXPECT_EQ(message(EConvertError(" 0,5 ")), "' 0,5 ' is not a valid floating point value");
    // Binding the temporary to a const reference keeps it alive until the test ends, so what() is
    // still valid below.
    const std::exception& standard = EOverflow();
    EXPECT_STREQ(standard.what(), "Floating point overflow");
}

} // namespace
} // namespace pigmavel

/*
 * Tests the way back from screen colours to red, yellow and blue amounts, at three levels.
 * ParseRgbText is called on single texts, AppendRybLine on ready-made answers, and the whole
 * --to-ryb command through RunWith. Two tests close the circle: they feed the printed amounts to
 * the forward conversion and expect the bytes that the inverse promised. The tests share no state
 * apart from a constant with the start of the usage text.
 */
#include "RunConvert.hpp"
#include "cli/ConvertCommand.hpp"
#include "cli/ToRybLine.hpp"

#include "color/ColorCube.hpp"
#include "rtl/NumberText.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace pigmavel::cli {
namespace {

using test::Outcome;
using test::RunWith;

// Includes the option, so the usage text shown must be the one that starts with --to-ryb, not the
// general one.
const std::string kUsageStart = "Usage: pigmavel-convert --to-ryb";

TEST(ToRybParse, AcceptsBytesAndHex) {
    // TColor keeps red in the lowest byte and blue in the third, the reverse of the order in
    // #rrggbb: 155 116 73 is 9b 74 49 in hex and becomes 0x49749B. Spaces and tabs may be mixed
    // and repeated, and leading zeros are fine up to three digits.
    const struct {
        const char* text;
        TColor color;
    } cases[] = {
        {"155 116 73", 0x49749Bu},  {"#9b7449", 0x49749Bu},     {"#9B7449", 0x49749Bu},
        {"  0\t0   0 ", 0x000000u}, {"255 255 255", 0xFFFFFFu}, {"007 0 0", 0x000007u},
        {"\t#ffffff\t", 0xFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TColor color = 0;
        std::string problem;
        std::size_t fields = 0;
        // ASSERT ends the test at the first refusal, as there is no colour to compare after one.
        ASSERT_TRUE(ParseRgbText(c.text, color, problem, fields)) << problem;
        EXPECT_EQ(color, c.color);
    }
}

TEST(ToRybParse, RefusesWhatIsNoColor) {
    // The reason carries no "error:" and no full stop; those appear in the command's output.
    // "0255" is refused for its four digits although its value fits. A CR inside the line is part
    // of its field, not a separator, and a backslash is doubled so that it cannot be taken for the
    // start of an escape.
    const struct {
        const char* text;
        const char* problem;
        std::size_t fields;
    } cases[] = {
        {"256 0 0", "\"256\" is not a whole number from 0 to 255", 3},
        {"0 -1 0", "\"-1\" is not a whole number from 0 to 255", 3},
        {"0 0 1.5", "\"1.5\" is not a whole number from 0 to 255", 3},
        {"0 0 0255", "\"0255\" is not a whole number from 0 to 255", 3},
        {"#12345", "\"#12345\" is not a colour #rrggbb", 1},
        {"#1234567", "\"#1234567\" is not a colour #rrggbb", 1},
        {"#12345g", "\"#12345g\" is not a colour #rrggbb", 1},
        {"9b7449", "\"9b7449\" is not a colour #rrggbb", 1},
        {"", "Expected R G B or #rrggbb, found 0 fields", 0},
        {"1 2", "Expected R G B or #rrggbb, found 2 fields", 2},
        {"1 2 3 4", "Expected R G B or #rrggbb, found 4 fields", 4},
        // A field repeated in the reason keeps to one line: control bytes become escapes.
        {"#ff\n000", "\"#ff\\n000\" is not a colour #rrggbb", 1},
        {"0 0\r 0", "\"0\\r\" is not a whole number from 0 to 255", 3},
        {"#ff\\000", "\"#ff\\\\000\" is not a colour #rrggbb", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TColor color = 0;
        std::string problem;
        // Starts at a value no row expects, so a refusal that leaves the count unset is noticed,
        // even for the empty text, where 0 is right.
        std::size_t fields = 99;
        EXPECT_FALSE(ParseRgbText(c.text, color, problem, fields));
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(fields, c.fields);
    }
}

TEST(ToRybLine, AmountsWithoutTrailingZeros) {
    // The answer lists the three amounts, whether they are exact, the colour they give and its
    // distance. An exact line leaves out the last two. For a nearest one 0x2D3238 is read from the
    // low byte up, 38 32 2d, and prints as 56 50 45.
    const struct {
        TRybAnswer answer;
        const char* line;
    } cases[] = {
        {{0.5, 0.25, 0.0, true, 0, 0.0}, "0.5 0.25 0 exact"},
        {{1.0, 0.001, 0.1, true, 0, 0.0}, "1 0.001 0.1 exact"},
        {{0.123, 0.01, 0.999, false, 0x2D3238u, 13.994},
         "0.123 0.01 0.999 nearest 56 50 45 dE=13.99"},
        {{0.0, 0.0, 0.0, false, 0x0000FFu, 0.005}, "0 0 0 nearest 255 0 0 dE=0.01"},
    };
    for (const auto& c : cases) {
        std::string line;
        // The 3 is the largest number of decimals; zeros at the end are dropped, so 0.5 stays 0.5.
        // No line feed is added.
        AppendRybLine(c.answer, 3, line);
        EXPECT_EQ(line, c.line);
    }
    std::string six;
    // With six decimals the smallest step still prints as 0.000001, not in exponent form.
    AppendRybLine({0.000001, 0.12345, 1.0, true, 0, 0.0}, 6, six);
    EXPECT_EQ(six, "0.000001 0.12345 1 exact");
}

// Every "exact" line, typed back into the forward direction, gives the colour asked.
// A line of many fields is counted, not stored, whatever its length.
TEST(ToRybParse, CountsManyFields) {
    // Two million characters. The count in the message must be the true one, so the parser may not
    // stop counting at the fourth field.
    std::string text;
    for (int i = 0; i < 1'000'000; ++i) {
        text += "1 ";
    }
    TColor color = 0;
    std::string problem;
    std::size_t fields = 0;
    EXPECT_FALSE(ParseRgbText(text, color, problem, fields));
    EXPECT_EQ(fields, 1'000'000u);
    EXPECT_EQ(problem, "Expected R G B or #rrggbb, found 1000000 fields");
}

TEST(ToRybCommand, ExactLinesConvertBack) {
    // Written in lower case because the forward direction prints its hex that way and the two are
    // compared as text.
    for (const char* color : {"#9b7449", "#ff4000", "#ffffff", "#2a5f99", "#c89660"}) {
        SCOPED_TRACE(color);
        const Outcome inverse = RunWith({"--to-ryb", color});
        ASSERT_EQ(inverse.status, kAllConverted);
        std::istringstream fields(inverse.out);
        std::string red, yellow, blue, word;
        fields >> red >> yellow >> blue >> word;
        ASSERT_EQ(word, "exact");
        // The amounts go back exactly as printed, so this also proves that rounding them for
        // output does not change the colour.
        const Outcome forward = RunWith({red, yellow, blue});
        // A colour is "#" and six digits, seven characters in all.
        EXPECT_EQ(forward.out.substr(forward.out.find('#'), 7), color);
    }
}

TEST(ToRybCommand, ArgumentsAndStatus) {
    const struct {
        const char* name;
        std::vector<std::string_view> arguments;
        std::string out;
        int status;
        bool usage;
    } cases[] = {
        {"ThreeBytes", {"--to-ryb", "255", "64", "0"}, "1 0.5 0 exact\n", kAllConverted, false},
        {"Hex", {"--to-ryb", "#ff4000"}, "1 0.5 0 exact\n", kAllConverted, false},
        {"NotAColour",
         {"--to-ryb", "#ff40"},
         "error: \"#ff40\" is not a colour #rrggbb.\n",
         kSomeFailed,
         false},
        {"ByteOutOfRange",
         {"--to-ryb", "0", "0", "300"},
         "error: \"300\" is not a whole number from 0 to 255.\n",
         kSomeFailed,
         false},
        {"DoubleDashSkipped",
         {"--to-ryb", "--", "255", "64", "0"},
         "1 0.5 0 exact\n",
         kAllConverted,
         false},
        {"LineBreakInArgument",
         {"--to-ryb", "0\n", "0", "0"},
         "error: \"0\\n\" is not a whole number from 0 to 255.\n",
         kSomeFailed,
         false},
        {"TwoArguments", {"--to-ryb", "1", "2"}, "", kUsageError, true},
        {"FourArguments", {"--to-ryb", "1", "2", "3", "4"}, "", kUsageError, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunWith(c.arguments);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.status, c.status);
        // Comparing two truth values checks both ways: the usage text must be there when expected
        // and absent otherwise.
        EXPECT_EQ(outcome.err.rfind(kUsageStart, 0) == 0, c.usage) << outcome.err;
    }
}

TEST(ToRybCommand, StandardInputLines) {
    const struct {
        const char* name;
        std::string input;
        std::string out;
        int status;
        bool usage;
    } cases[] = {
        {"Empty", "", "", kAllConverted, false},
        {"BothForms", "255 64 0\n#ff4000\r\n255\t64\t0",
         "1 0.5 0 exact\n1 0.5 0 exact\n1 0.5 0 exact\n", kAllConverted, false},
        {"GoesOnAfterBadLines", "#zz0000\n255 64 0\n1 2\n#ff4000\n",
         "error: \"#zz0000\" is not a colour #rrggbb.\n1 0.5 0 exact\n"
         "error: Expected R G B or #rrggbb, found 2 fields.\n1 0.5 0 exact\n",
         kUsageError, true},
        {"BlankLinesGiveBlankLines", "\n255 64 0\n \t\r\n#ff4000\n\n",
         "\n1 0.5 0 exact\n\n1 0.5 0 exact\n\n", kAllConverted, false},
        {"BadValueOnly", "255 64 0\n0 0 256\n",
         "1 0.5 0 exact\nerror: \"256\" is not a whole number from 0 to 255.\n", kSomeFailed,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunWith({"--to-ryb"}, c.input);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err.rfind(kUsageStart, 0) == 0, c.usage) << outcome.err;
    }
}

// An unreachable colour: the nearest answer's bytes are what its amounts give, and the
// distance is printed with two decimals.
TEST(ToRybCommand, NearestLineForBlack) {
    // The amounts and distance for black are left open, so the test checks the form of the line
    // and that it agrees with itself.
    const Outcome outcome = RunWith({"--to-ryb", "0", "0", "0"});
    ASSERT_EQ(outcome.status, kAllConverted);
    std::istringstream fields(outcome.out);
    std::string red, yellow, blue, word, r, g, b, distance;
    fields >> red >> yellow >> blue >> word >> r >> g >> b >> distance;
    EXPECT_EQ(word, "nearest");
    // dE= digits, a point, exactly two digits.
    const std::size_t point = distance.find('.');
    // The checks below start at index 3, just past "dE=", so a wrong prefix ends the test here.
    ASSERT_EQ(distance.rfind("dE=", 0), 0u) << distance;
    ASSERT_NE(point, std::string::npos) << distance;
    EXPECT_GT(point, 3u) << distance;
    // For "dE=13.99" the point is at index 5 and the length is 8: the point itself and two digits
    // after it.
    EXPECT_EQ(distance.size(), point + 3) << distance;
    EXPECT_EQ(distance.find_first_not_of("0123456789", 3), point) << distance;
    EXPECT_EQ(distance.find_first_not_of("0123456789", point + 1), std::string::npos) << distance;
    const Outcome forward = RunWith({red, yellow, blue});
    // The bytes printed must be those of the nearest amounts, not the 0 0 0 asked for. The forward
    // line is cut before its hex form to compare the three numbers.
    EXPECT_EQ(forward.out.substr(0, forward.out.find(" #")), r + " " + g + " " + b);
}

} // namespace
} // namespace pigmavel::cli

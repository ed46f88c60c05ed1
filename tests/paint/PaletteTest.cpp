/*
 * Pins down, character by character, the text that colours are written as when saved as a GIMP
 * palette or as CSS custom properties. Amounts become decimal text first, that text goes into
 * entry and property names, and the names go into lines appended to one growing string: header,
 * then entries and comments, then for CSS a footer. The last test sends awkward texts through the
 * writers and through the cleaning routine, which must agree.
 */
#include "paint/Palette.hpp"
#include "paint/AmountText.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace pigmavel::paint {
namespace {

TEST(AmountText, ShortestTextThatReadsBack) {
    struct Row {
        double amount;
        const char* text;
    };
    // Each text is the shortest that reads back as the same double, so 1.0 / 3 needs sixteen
    // digits while 0.7 needs one. Negative zero loses its sign, and a small amount takes an
    // exponent of at least two digits.
    const Row rows[] = {{0.7, "0.7"},
                        {1, "1"},
                        {0, "0"},
                        {-0.0, "0"},
                        {-0.25, "-0.25"},
                        {1e-7, "1e-07"},
                        {1.0 / 3, "0.3333333333333333"},
                        {123456, "123456"}};
    for (const Row& row : rows) {
        EXPECT_EQ(AmountText(row.amount), row.text);
    }
    // Infinity is refused, so it can't end up inside a palette name.
    EXPECT_THROW(AmountText(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_EQ(AmountsText({0.2, 0.5, 0.7}), "0.2 0.5 0.7");
}

TEST(AmountText, RoundedAmountsAreTheDoublesOfTheirDecimals) {
    // The results are compared with ==, so 0.39999999999999997 must become the very double that
    // the literal 0.4 gives, not a neighbour left over from scaling and dividing.
    EXPECT_EQ(RoundedAmounts({0.39999999999999997, 0.12345, -0.0004}, 3),
              (RybAmounts{0.4, 0.123, 0}));
    // 1e300 has no decimals to drop and must come through unchanged, which scaling by a power of
    // ten could spoil.
    EXPECT_EQ(RoundedAmounts({0.0625, 2.5, 1e300}, 1), (RybAmounts{0.1, 2.5, 1e300}));
    // From the decimal text: the doubles nearest 0.1235 and 1.0005 lie below them, that nearest
    // 0.0015 above, and all three are ties that go away from 0.
    EXPECT_EQ(RoundedAmounts({0.1235, 1.0005, 0.0015}, 3), (RybAmounts{0.124, 1.001, 0.002}));
    EXPECT_EQ(RoundedAmounts({-0.1235, 1e-30, 0.00049999999999999999}, 3),
              (RybAmounts{-0.124, 0, 0.001})); // the last reads back as 0.0005
    EXPECT_THROW(RoundedAmounts({0, 0, 0}, 10), std::invalid_argument);
}

TEST(Palette, GimpPaletteText) {
    std::string out;
    AppendGplHeader("Pigmavel triad", 3, out);
    // A TColor keeps red in its lowest byte, so 0x33A800 is red 0, green 168, blue 51. Each
    // channel is padded to three columns.
    AppendGplColor(0x0000FFu, ColorName("", {1, 0, 0}), out);
    AppendGplColor(0x33A800u, ColorName("triad", {0, 1, 1}), out);
    // The line break has to become a space: left as it is, "break" would start a line of its own
    // without the "#" and no longer be a comment.
    AppendGplComment("error: line\nbreak", out);
    EXPECT_EQ(out, "GIMP Palette\n"
                   "Name: Pigmavel triad\n"
                   "Columns: 3\n"
                   "#\n"
                   "255   0   0\tRYB 1 0 0\n"
                   "  0 168  51\ttriad RYB 0 1 1\n"
                   "# error: line break\n");
    // The column count has an upper bound. 3 and 0 are accepted in these tests, 257 is not.
    EXPECT_THROW(AppendGplHeader("x", 257, out), std::invalid_argument);
}

TEST(Palette, CssCustomPropertiesText) {
    std::string out;
    AppendCssHeader("Pigmavel */ complement", out);
    AppendCssColor(0x0000FFu, CssPropertyName("ryb", {1, 0, 0}), "RYB 1 0 0", out);
    // An empty note leaves out the whole trailing comment. The hex digits run red, green, blue,
    // the reverse of the TColor literal: 0x33A800 is written #00a833.
    AppendCssColor(0x33A800u, CssPropertyName("complement", {0, 1, 1}), "", out);
    AppendCssComment("error: \"*/\" is not a colour", out);
    // The footer closes the :root block, so it comes after every property and comment.
    AppendCssFooter(out);
    EXPECT_EQ(out, "/* Pigmavel * / complement */\n"
                   ":root {\n"
                   "  --ryb-1-0-0: #ff0000; /* RYB 1 0 0 */\n"
                   "  --complement-0-1-1: #00a833;\n"
                   "  /* error: \"* /\" is not a colour */\n"
                   "}\n");
}

TEST(Palette, PropertyNamesHoldTheAmounts) {
    struct Row {
        const char* prefix;
        RybAmounts amounts;
        const char* name;
    };
    // A point or a plus sign can't stand in a plain CSS name, so a point becomes "_", a minus sign
    // "m", and an exponent carries no plus: 1e-7 ends up as 1em07 and 1e20 as 1e20. In the prefix
    // a space becomes a hyphen, while quotes and braces are dropped.
    const Row rows[] = {
        {"ryb", {0.7, 0.4, 0.2}, "--ryb-0_7-0_4-0_2"},
        {"complement", {-1, 0.5, 1e-7}, "--complement-m1-0_5-1em07"},
        {"split complement", {0, 0, 1e20}, "--split-complement-0-0-1e20"},
        {"", {0.25, 0, 1}, "--0_25-0-1"},
        {"a\"b{c}", {0, 0, 0}, "--abc-0-0-0"},
        // A hyphen in a role's name is no minus sign.
        {"split-complement", {1, 0, 0.5}, "--split-complement-1-0-0_5"},
        {"split-complement", {-0.5, 0, 1e-7}, "--split-complement-m0_5-0-1em07"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CssPropertyName(row.prefix, row.amounts), row.name);
    }
}

// Names and comments as a palette holds them: one line, valid UTF-8, and a CSS comment that
// only its own "*/" closes.
TEST(Palette, TextsStayOneLineOfUtf8AndCommentsStayClosed) {
    struct Row {
        std::string text;
        std::string gpl; // as a GIMP palette's name
        std::string css; // as a CSS comment's text
    };
    // Each control character turns into one space, so "\r\n" gives two. Each byte that isn't part
    // of valid UTF-8 is spelled out as a backslash, "x" and two hex digits, while valid sequences
    // pass unchanged. The literal after "a\x7f" is split because a hex escape takes in all hex
    // digits that follow, and the "b" is one.
    const Row rows[] = {
        {"plain", "plain", "plain"},
        {"a\x7f"
         "b\tc\r\nd",
         "a b c  d", "a b c  d"},                        // DEL is a control character too
        {"a */ b */ c", "a */ b */ c", "a * / b * / c"}, // every "*/", not the first only
        {"*/*/", "*/*/", "* /* /"},
        {"**/", "**/", "** /"},
        {"/* x", "/* x", "/* x"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa8"},
        {"\xff\xfe", "\\xff\\xfe", "\\xff\\xfe"},
        {"caf\xe9", "caf\\xe9", "caf\\xe9"},                                  // Latin-1, not UTF-8
        {"\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},                             // an overlong "/"
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},               // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"}, // beyond U+10FFFF
        {"\xe2\x82", "\\xe2\\x82", "\\xe2\\x82"},                             // cut short
        {"\x80*\xe2\x82\xac/", "\\x80*\xe2\x82\xac/", "\\x80*\xe2\x82\xac/"},
    };
    for (const Row& row : rows) {
        std::string gpl;
        // The same text goes through each writer that takes free text, so a writer that forgets to
        // clean its input fails here.
        AppendGplHeader(row.text, 0, gpl);
        EXPECT_EQ(gpl, "GIMP Palette\nName: " + row.gpl + "\nColumns: 0\n#\n") << row.text;
        std::string css;
        AppendCssHeader(row.text, css);
        EXPECT_EQ(css, "/* " + row.css + " */\n:root {\n") << row.text;
        std::string comment;
        AppendCssComment(row.text, comment);
        EXPECT_EQ(comment, "  /* " + row.css + " */\n") << row.text;
        std::string entry;
        AppendGplColor(0, row.text, entry);
        EXPECT_EQ(entry, "  0   0   0\t" + row.gpl + "\n") << row.text;

        // Cleaning in place gives the same text, and leaves what comes before alone.
        std::string inPlace = "# " + row.text;
        CleanPaletteText(inPlace, 2, false);
        EXPECT_EQ(inPlace, "# " + row.gpl) << row.text;
        inPlace = "  /* " + row.text;
        CleanPaletteText(inPlace, 5, true);
        EXPECT_EQ(inPlace, "  /* " + row.css) << row.text;
    }
}

} // namespace
} // namespace pigmavel::paint

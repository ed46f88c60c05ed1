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
    EXPECT_THROW(AmountText(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_EQ(AmountsText({0.2, 0.5, 0.7}), "0.2 0.5 0.7");
}

TEST(AmountText, RoundedAmountsAreTheDoublesOfTheirDecimals) {
    EXPECT_EQ(RoundedAmounts({0.39999999999999997, 0.12345, -0.0004}, 3),
              (TRybAmounts{0.4, 0.123, 0}));
    EXPECT_EQ(RoundedAmounts({0.0625, 2.5, 1e300}, 1), (TRybAmounts{0.1, 2.5, 1e300}));
    // From the decimal text: the doubles nearest 0.1235 and 1.0005 lie below them, that nearest
    // 0.0015 above, and all three are ties that go away from 0.
    EXPECT_EQ(RoundedAmounts({0.1235, 1.0005, 0.0015}, 3), (TRybAmounts{0.124, 1.001, 0.002}));
    EXPECT_EQ(RoundedAmounts({-0.1235, 1e-30, 0.00049999999999999999}, 3),
              (TRybAmounts{-0.124, 0, 0.001})); // the last reads back as 0.0005
    EXPECT_THROW(RoundedAmounts({0, 0, 0}, 10), std::invalid_argument);
}

TEST(Palette, GimpPaletteText) {
    std::string out;
    AppendGplHeader("Pigmavel triad", 3, out);
    AppendGplColor(0x0000FFu, ColorName("", {1, 0, 0}), out);
    AppendGplColor(0x33A800u, ColorName("triad", {0, 1, 1}), out);
    AppendGplComment("error: line\nbreak", out);
    EXPECT_EQ(out, "GIMP Palette\n"
                   "Name: Pigmavel triad\n"
                   "Columns: 3\n"
                   "#\n"
                   "255   0   0\tRYB 1 0 0\n"
                   "  0 168  51\ttriad RYB 0 1 1\n"
                   "# error: line break\n");
    EXPECT_THROW(AppendGplHeader("x", 257, out), std::invalid_argument);
}

TEST(Palette, CssCustomPropertiesText) {
    std::string out;
    AppendCssHeader("Pigmavel */ complement", out);
    AppendCssColor(0x0000FFu, CssPropertyName("ryb", {1, 0, 0}), "RYB 1 0 0", out);
    AppendCssColor(0x33A800u, CssPropertyName("complement", {0, 1, 1}), "", out);
    AppendCssComment("error: \"*/\" is not a colour", out);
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
        TRybAmounts amounts;
        const char* name;
    };
    const Row rows[] = {
        {"ryb", {0.7, 0.4, 0.2}, "--ryb-0_7-0_4-0_2"},
        {"complement", {-1, 0.5, 1e-7}, "--complement-m1-0_5-1em07"},
        {"split complement", {0, 0, 1e20}, "--split-complement-0-0-1e20"},
        {"", {0.25, 0, 1}, "--0_25-0-1"},
        {"a\"b{c}", {0, 0, 0}, "--abc-0-0-0"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CssPropertyName(row.prefix, row.amounts), row.name);
    }
}

} // namespace
} // namespace pigmavel::paint

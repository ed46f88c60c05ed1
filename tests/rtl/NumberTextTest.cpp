#include "rtl/NumberText.hpp"
#include "rtl/Errors.hpp"
#include "rtl/ExtendedLimit.hpp"

#include "support/RowName.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pigmavel {
namespace {

std::string Hex(double d) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", d);
    return buffer;
}

// Compares bit for bit, the sign of zero included, and prints both in hexfloat.
void ExpectSameDouble(double got, double expected) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
        << Hex(got) << " != " << Hex(expected);
}

// The decimal separator is process-wide: every test starts from "." and puts it back.
class NumberText : public testing::Test {
protected:
    void SetUp() override { DecimalSeparator = '.'; }
    void TearDown() override { DecimalSeparator = '.'; }
};

struct Accepted {
    const char* name;
    std::string text;
    double value;
};

const Accepted kAccepted[] = {
    {"Plain", "0.5", 0.5},
    {"SpacesAround", " 0.5 ", 0.5},
    {"ManySpaces", "     12     ", 12},
    {"LeadingDot", ".5", 0.5},
    {"TrailingDot", "5.", 5},
    {"LoneSeparator", ".", 0},
    {"LoneSeparatorWithExponent", "-.e7", -0.0},
    {"Plus", "+1.25", 1.25},
    {"Minus", "-1.25", -1.25},
    {"MinusZero", "-0", -0.0},
    {"MinusZeroPointZero", "-0.000", -0.0},
    {"ExponentWithoutDigits", "1e", 1},
    {"ExponentPlusWithoutDigits", "1e+", 1},
    {"ExponentMinusWithoutDigits", "1E-", 1},
    {"UpperCaseExponent", "2.5E3", 2500},
    {"NegativeExponent", "25e-1", 2.5},
    {"ExponentLeadingZeros", "1e0000000000000000000000000002", 100},
    {"LargestExponent", "1e-4999", 0},
    {"ZeroWithHugeExponent", "0e4999", 0},
    {"TypedAmount", "0.33", 0.33},
    {"LeadingZeros", "000000000000000000000000000000000000000000001.5", 1.5},
    {"TrailingSpacesAfterExponent", "1e2  ", 100},
    // Halfway between 1 and the next double, 1 + 2^-53: the tie goes to the even 1.
    {"TieToEven", "1.00000000000000011102230246251565404236316680908203125", 1.0},
    // Just above the tie: the next double up.
    {"AboveTie", "1.00000000000000011102230246251565404236316680908203126", 0x1.0000000000001p0},
    // Just below the tie: 1.
    {"BelowTie", "1.00000000000000011102230246251565404236316680908203124", 1.0},
    {"LargestDouble", "1.7976931348623157e308", 0x1.fffffffffffffp1023},
    {"SmallestSubnormal", "4.9406564584124654e-324", 0x0.0000000000001p-1022},
    // Half the smallest subnormal is a tie between 0 and it: the even 0. A hair above rounds up.
    {"HalfSubnormalTieIsZero",
     "2."
     "470328229206232720882843964341106861825299013071623822127928412503377536351043759326499181808"
     "179961898982823477228588654633283551779698981993873980053909390631503565951557022639229085839"
     "244910518443593180284993653615250031937045767824921936562366986365848075700158576926990370631"
     "192827955855133292783433840935197801553124659726357957462276646527282722005637400648549997709"
     "659947045402082816622623785739345073633900796776193057750674017632467360096895134053553745851"
     "666113422376667860416215968046191446729184030053005753084904876539171138659164623952491262365"
     "388187963623937328042389101867234849766823508986338858792562830275599565752445550725518931369"
     "083625477918694866799496832404970582102851318545139621383772282614543769341253209859132766723"
     "6328125e-324",
     0},
    {"AboveHalfSubnormal", "2.4703282292062328e-324", 0x0.0000000000001p-1022},
    {"NegativeUnderflowKeepsSign", "-1e-400", -0.0},
    // Within 10^-330 of zero the digits are read in full before they underflow, with up to 19
    // digits or with more; the sign stays.
    {"NegativeUnderflowAfterFullReadKeepsSign", "-1e-330", -0.0},
    {"NegativeBelowHalfSubnormalKeepsSign", "-2.4703282292062327e-324", -0.0},
    {"ManyDigitsNegativeUnderflowKeepsSign", "-1.0000000000000000000001e-330", -0.0},
    {"ManyDigitsNegativeBelowHalfSubnormalKeepsSign", "-2.47032822920623272088e-324", -0.0},
    {"ExactDecimalStaysExact", "123456789012345678", 123456789012345678.0},
    // 19 digits whose product with the truncated power of five leaves the integer step unable
    // to round: the exact path answers.
    {"UndecidedByIntegers", "9782740569521650461e-121", 0x1.1875723e35496p-339},
    {"UndecidedByIntegersNegative", "-9734559530549076843e-224", -0x1.f40cc3e2e6f62p-682},
    {"UndecidedByIntegersSubnormal", "9495784171365944765e-329", 0x0.0117aee443e0cp-1022},
};

class NumberTextAccepted : public NumberText, public testing::WithParamInterface<Accepted> {};

TEST_P(NumberTextAccepted, Value) {
    ExpectSameDouble(TextToFloat(GetParam().text), GetParam().value);
    double value = 1.5;
    EXPECT_EQ(TextToFloat(GetParam().text, value), TextError::None) << "without exceptions";
    ExpectSameDouble(value, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Grammar, NumberTextAccepted, testing::ValuesIn(kAccepted),
                         test::RowName());

struct Rejected {
    const char* name;
    std::string text;
};

const Rejected kRejected[] = {
    {"Empty", ""},
    {"OnlySpaces", "   "},
    {"Comma", "0,5"},
    {"LeadingTab", "\t0.5"},
    {"TrailingTab", "0.5\t"},
    {"NoBreakSpace", "\xC2\xA0"
                     "0.5"},
    {"LineBreak", "0.5\n"},
    {"LonePlus", "+"},
    {"LoneMinus", "-"},
    {"SpaceAfterSign", "- 1"},
    {"TwoSigns", "+-1"},
    {"SpaceBeforeExponent", "1 e5"},
    {"SpaceInExponent", "1e 5"},
    {"SecondSeparator", "1.2.3"},
    {"ExponentWithoutMantissa", "e5"},
    {"ExponentTwoSigns", "1e+-5"},
    {"Letters", "abc"},
    {"TrailingLetter", "1x"},
    {"Hex", "0x10"},
    {"Infinity", "INF"},
    {"NotANumber", "NAN"},
    {"ThousandsSeparator", "1,000"},
    {"Underscore", "1_000"},
    {"EmbeddedNul", std::string("1\0"
                                "2",
                                3)},
    // Reading stops at 500: the fourth digit of 5000 is left over.
    {"ExponentFiveThousand", "1e5000"},
    {"ExponentMinusFiveThousand", "1e-5000"},
    {"ZeroExponentFiveThousand", "0e5000"},
    {"ExponentWithLeadingZerosThenFiveThousand", "1e0005000"},
    // Beyond the extended range (about 1.19e4932).
    {"BeyondExtendedRange", "1e4999"},
    {"BeyondExtendedRangeNegative", "-2e4932"},
};

class NumberTextRejected : public NumberText, public testing::WithParamInterface<Rejected> {};

TEST_P(NumberTextRejected, MessageRepeatsWholeText) {
    const std::string& text = GetParam().text;
    try {
        const double value = TextToFloat(text);
        FAIL() << "accepted as " << Hex(value);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
    }
    double value = 1.5;
    EXPECT_EQ(TextToFloat(text, value), TextError::NotANumber) << "without exceptions";
    ExpectSameDouble(value, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Grammar, NumberTextRejected, testing::ValuesIn(kRejected),
                         test::RowName());

TEST_F(NumberText, EmptyTextShowsTwoApostrophes) {
    try {
        (void)TextToFloat("");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
    }
}

TEST_F(NumberText, BeyondDoubleRangeOverflows) {
    for (const char* text : {"1e400", "-1e309", "1.7976931348623159e308", "1e4931"}) {
        SCOPED_TRACE(text);
        try {
            (void)TextToFloat(text);
            FAIL() << "no error";
        } catch (const EOverflow& e) {
            EXPECT_EQ(e.Message(), "Floating point overflow");
        }
    }
}

TEST_F(NumberText, OtherSeparator) {
    DecimalSeparator = ',';
    ExpectSameDouble(TextToFloat("0,5"), 0.5);
    ExpectSameDouble(TextToFloat(","), 0.0);
    EXPECT_THROW((void)TextToFloat("0.5"), EConvertError);
}

// Leading spaces are skipped before the separator is looked for, even when the separator is a
// space: " 5" is 5, not 0.5, and "5 25" is 5.25.
TEST_F(NumberText, SpaceAsSeparator) {
    DecimalSeparator = ' ';
    ExpectSameDouble(TextToFloat(" 5"), 5.0);
    ExpectSameDouble(TextToFloat("5 25"), 5.25);
    ExpectSameDouble(TextToFloat("-5 "), -5.0);
}

TEST_F(NumberText, IndependentOfCLocale) {
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            switched = true;
            break;
        }
    }
    if (!switched) {
        GTEST_SKIP() << "no locale with a comma as decimal point is installed";
    }
    ExpectSameDouble(TextToFloat("0.5"), 0.5);
    EXPECT_THROW((void)TextToFloat("0,5"), EConvertError);
    std::setlocale(LC_ALL, saved.c_str());
}

// The extended limit L = (2^65 - 1) * 2^16319, halfway between the largest finite extended
// value and 2^16384, has 4933 digits; the tie overflows. Each check comes in three: one below
// the limit, the limit itself, one above.
class ExtendedLimit : public NumberText {
protected:
    static std::string Limit() { return std::string(detail::ExtendedLimitDigits()); }
    static std::string Adjusted(int delta) {
        std::string digits = Limit();
        // The limit ends in ...8, so the last digit moves by one without a carry.
        digits.back() = static_cast<char>(digits.back() + delta);
        return digits;
    }
};

TEST_F(ExtendedLimit, DigitsOfTheLimit) {
    const std::string limit = Limit();
    EXPECT_EQ(limit.size(), 4933u);
    EXPECT_EQ(limit.substr(0, 21), "118973149535723176505"); // 1.18973149535723176505e4932
    EXPECT_EQ(limit.back(), '8');
}

TEST_F(ExtendedLimit, MantissaAloneBeyondRangeIsInvalid) {
    // A 4933-digit mantissa with a huge negative exponent: the value is about 1.19, but the
    // mantissa alone must stay within the extended range.
    EXPECT_NO_THROW((void)TextToFloat(Adjusted(-1) + "e-4932"));
    EXPECT_THROW((void)TextToFloat(Limit() + "e-4932"), EConvertError);
    EXPECT_THROW((void)TextToFloat(Adjusted(+1) + "e-4932"), EConvertError);
    // 4934 significant digits are always too many; leading zeros don't count.
    EXPECT_THROW((void)TextToFloat("1" + std::string(4933, '0') + "e-4999"), EConvertError);
    EXPECT_NO_THROW((void)TextToFloat(std::string(5000, '0') + "1"));
    EXPECT_NO_THROW((void)TextToFloat("0." + std::string(5000, '0') + "1"));
}

TEST_F(ExtendedLimit, ValueBeyondRangeIsInvalidBelowItOverflows) {
    // The value 0.<digits>e4933: below the limit it is a valid text beyond the double range.
    EXPECT_THROW((void)TextToFloat("0." + Adjusted(-1) + "e4933"), EOverflow);
    EXPECT_THROW((void)TextToFloat("0." + Limit() + "e4933"), EConvertError);
    EXPECT_THROW((void)TextToFloat("0." + Adjusted(+1) + "e4933"), EConvertError);
    EXPECT_THROW((void)TextToFloat("1.1e4932"), EOverflow);
    EXPECT_THROW((void)TextToFloat("1.2e4932"), EConvertError);
}

// Ten megabytes are read once, never quadratically, and never recurse.
class LongText : public NumberText {
protected:
    static constexpr std::size_t kLength = 10 * 1024 * 1024;
};

TEST_F(LongText, DigitsAreRejectedWithTheWholeText) {
    const std::string text(kLength, '7');
    try {
        (void)TextToFloat(text);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
    }
    // Trailing zeros are mantissa digits too: far more than the extended range holds.
    EXPECT_THROW((void)TextToFloat("1." + std::string(kLength, '0')), EConvertError);
}

TEST_F(LongText, ZerosSpacesAndTinyValuesAreAccepted) {
    ExpectSameDouble(TextToFloat(std::string(kLength, '0')), 0.0);
    ExpectSameDouble(TextToFloat(std::string(kLength, ' ') + "1" + std::string(kLength, ' ')), 1.0);
    ExpectSameDouble(TextToFloat("-0." + std::string(kLength, '0') + "1e4999"), -0.0);
}

TEST_F(NumberText, OverflowWithoutExceptions) {
    for (const char* text : {"1e309", "-1.8e308", "1.7976931348623159e308", "1e4900"}) {
        double value = 1.5;
        EXPECT_EQ(TextToFloat(text, value), TextError::Overflow) << text;
        ExpectSameDouble(value, 1.5);
    }
}

// Runs are read eight bytes at a time with the last few one by one: every length around a
// multiple of eight, for zeros before the point, zeros after it, significant digits across the
// 19 read as an integer, and zeros in the exponent. Each value is checked against from_chars.
TEST_F(NumberText, RunsOfEveryLengthAroundEightByteSteps) {
    const auto expectAsFromChars = [](const std::string& text) {
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        SCOPED_TRACE(text);
        ExpectSameDouble(TextToFloat(text), expected);
    };
    const std::string digits = "98765432109876543210987654321";
    for (std::size_t length = 0; length <= 27; ++length) {
        const std::string zeros(length, '0');
        expectAsFromChars(zeros + "1.5");
        expectAsFromChars("0." + zeros + "15");
        expectAsFromChars(zeros + "." + zeros + "3");
        expectAsFromChars(digits.substr(0, length + 1));
        expectAsFromChars("0." + digits.substr(0, length + 1) + "e5");
        expectAsFromChars(digits.substr(0, length / 2 + 1) + "." + digits.substr(0, length / 2));
        ExpectSameDouble(TextToFloat("2.5e" + zeros + "3"), 2500.0);
        ExpectSameDouble(TextToFloat(std::string(length, ' ') + "-0.25" + zeros + "  "), -0.25);
        EXPECT_THROW((void)TextToFloat(zeros + "1" + zeros + "x"), EConvertError);
        EXPECT_THROW((void)TextToFloat("1e" + zeros + "5000"), EConvertError);
    }
}

// A sign and up to 19 digits around the separator are read in one pass and rounded there; 20
// digits and any other form take the full reading. Digits that round up, ties between two
// doubles (2^53 + 1, 2^54 + 2 and their neighbours) and the most digits the one pass takes, with
// the separator at every place and either sign, through both overloads, against from_chars.
TEST_F(NumberText, PlainAmountsAtEveryPlaceOfTheSeparatorAreAsFromChars) {
    const std::string kDigits[] = {
        "9999999999999999999", "1000000000000000001", "9007199254740993",     "9007199254740995",
        "18014398509481986",   "18014398509481990",   "12345678901234567890", "5",
        "100000000000000000",  "4503599627370497",
    };
    for (const std::string& digits : kDigits) {
        for (std::size_t point = 0; point <= digits.size(); ++point) {
            for (const std::string sign : {"", "-"}) {
                std::string text = sign + digits;
                text.insert(sign.size() + point, 1, '.');
                double expected = 0;
                std::from_chars(text.data(), text.data() + text.size(), expected);
                SCOPED_TRACE(text);
                ExpectSameDouble(TextToFloat(text), expected);
                double value = 0;
                EXPECT_EQ(TextToFloat(text, value), TextError::None);
                ExpectSameDouble(value, expected);
            }
        }
    }
}

// Amounts of up to three decimals in the cube are looked up, not worked out: every one of them,
// written the ways a painter types it, against from_chars, and the first values past the looked
// up ones on every side (more decimals, more than 1, a padded zero, exponents).
TEST_F(NumberText, EveryAmountOfUpToThreeDecimalsIsAsFromChars) {
    const auto expectAsFromChars = [](const std::string& text, const std::string& plain) {
        double expected = 0;
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        SCOPED_TRACE(text);
        ExpectSameDouble(TextToFloat(text), expected);
    };
    for (int decimals = 0; decimals <= 4; ++decimals) {
        int scale = 1;
        for (int i = 0; i < decimals; ++i) {
            scale *= 10;
        }
        for (int w = 0; w <= scale + 1; ++w) {
            std::string text = std::to_string(w / scale);
            if (decimals > 0) {
                const std::string fraction = std::to_string(scale + w % scale).substr(1);
                text += "." + fraction;
            }
            expectAsFromChars(text, text);
            expectAsFromChars("-" + text, "-" + text);
            expectAsFromChars("+" + text, text);
            expectAsFromChars(text + (decimals > 0 ? "0" : ".0"), text);
            expectAsFromChars(" " + text + " ", text);
            expectAsFromChars(text + "e0", text);
            if (decimals > 0 && w < scale) {
                expectAsFromChars(text.substr(1), "0" + text.substr(1)); // ".125"
            }
        }
    }
}

// Three amounts on a line read in one pass: taken only when every field is a plain amount, and
// then each value is TextToFloat's of its field; any other line is left to the full reading.
TEST_F(NumberText, PlainAmountsOfALineAreTextToFloatsOrLeftAlone) {
    const std::string digits19 = "1234567890123456789";
    struct Line {
        std::string text;
        bool taken;
    } const lines[] = {
        {"0.5\t0.25\t1", true},
        {"-0.5\t+.5\t5.", true},
        {"0\t-0\t0.000", true},
        {"255\t0.001\t1.0005", true},
        {digits19 + "\t." + digits19 + "\t-" + digits19 + ".", true},
        {digits19 + "0\t0\t0", false}, // 20 digits
        {"0.5\t0.5", false},           // too few fields
        {"0.5\t0.5\t0.5\t", false},    // too many
        {"0.5\t0.5\t0.5\t1", false},
        {"0.5\t\t0.5", false},
        {"\t0\t0", false},
        {" 0.5\t0.5\t0.5", false}, // spaces, exponents and lone signs or separators are read
        {"0.5 \t0.5\t0.5", false}, // the full way
        {"1e5\t0\t0", false},
        {"0\t0\t1e", false},
        {"-\t0\t0", false},
        {".\t0\t0", false},
        {"0\t0\t--1", false},
        {"1.2.3\t0\t0", false},
        {"0,5\t0\t0", false},
        {std::string(1 << 20, '7') + "\t0\t0", false},
        {"0\t0\t" + std::string(1 << 20, '7'), false},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text.substr(0, 60));
        double values[3] = {-7, -7, -7};
        ASSERT_EQ(PlainAmountsToFloats(line.text, '\t', values), line.taken);
        if (line.taken) {
            std::string_view rest = line.text;
            for (const double value : values) {
                const std::string_view field = rest.substr(0, rest.find('\t'));
                ExpectSameDouble(value, TextToFloat(field));
                rest.remove_prefix(std::min(rest.size(), field.size() + 1));
            }
        }
    }
    // The separator of the fields is never the decimal one.
    DecimalSeparator = ',';
    double values[3] = {};
    EXPECT_TRUE(PlainAmountsToFloats("0,5\t1\t0,25", '\t', values));
    ExpectSameDouble(values[2], 0.25);
    EXPECT_FALSE(PlainAmountsToFloats("0,5,1,0,25", ',', values));
    DecimalSeparator = '\t';
    EXPECT_FALSE(PlainAmountsToFloats("0\t5\t1\t0\t25", '\t', values));
}

// Many lines of three amounts read in one pass: the lines from the start that end in LF (or CR
// LF) and hold plain amounts only, each value TextToFloat's of its field; the first line of
// another form, or one whose LF is not there yet, ends the reading, and so does `values` full.
TEST_F(NumberText, PlainAmountLinesReadWholeLinesUpToTheFirstOther) {
    const std::string digits19 = "1234567890123456789";
    struct Case {
        std::string text;
        std::size_t room; // lines `values` has room for
        std::size_t lines;
        std::size_t bytes;
    } const cases[] = {
        {"0.5\t0.25\t1\n-0.5\t+.5\t5.\r\n", 8, 2, 24},
        {"0\t-0\t0.000\n" + digits19 + "\t." + digits19 + "\t-" + digits19 + ".\n", 8, 2, 74},
        {"0.5\t0.5\t0.5", 8, 0, 0},            // no LF yet: the line may go on
        {"0.5\t0.5\t0.5\r", 8, 0, 0},          // nor after its CR
        {"0.5\t0.5\t0.5\n0.5\t0.5", 8, 1, 12}, // the second line is not complete
        {"0.5\t0.5\t0.5\r\r\n", 8, 0, 0},      // one CR is the line end's, the other the amount's
        {"0.5\t0.5\t0.5\rx\n", 8, 0, 0},
        {"0\t0\t0\n1\t1\t1\nx\t0\t0\n0\t0\t0\n", 8, 2, 12},
        {"0\t0\t0\n\n0\t0\t0\n", 8, 1, 6}, // an empty line is not three amounts
        {"0\t0\t0\n1\t1\t1\n", 1, 1, 6},   // room for one line only
        {"0\t0\t0\n", 0, 0, 0},
        {"0.5\t0.5\n", 8, 0, 0},
        {"0.5\t0.5\t0.5\t\n", 8, 0, 0},
        {"0.5\t\t0.5\n", 8, 0, 0},
        {" 0.5\t0.5\t0.5\n", 8, 0, 0},
        {"0.5\t0.5\t0.5 \n", 8, 0, 0},
        {"0\t0\t1e\n", 8, 0, 0},
        {"0\t0\t.\n", 8, 0, 0},
        {"0\t0\t0\0\n", 8, 0, 0},
        {digits19 + "0\t0\t0\n", 8, 0, 0}, // 20 digits
        {"0\t0\t" + std::string(1 << 20, '7') + "\n", 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 80)));
        std::vector<double> values(c.room * 3, -7.0);
        std::size_t bytes = 99;
        ASSERT_EQ(PlainAmountLines(c.text, '\t', 3, values, bytes), c.lines);
        EXPECT_EQ(bytes, c.bytes);
        std::string_view rest = std::string_view(c.text).substr(0, c.bytes);
        for (std::size_t i = 0; i < c.lines * 3; ++i) {
            const std::size_t end = rest.find_first_of(i % 3 == 2 ? "\r\n" : "\t");
            ExpectSameDouble(values[i], TextToFloat(rest.substr(0, end)));
            rest.remove_prefix(rest.find_first_of(i % 3 == 2 ? "\n" : "\t") + 1);
        }
        EXPECT_TRUE(rest.empty());
    }
    // The separator of the fields is never the decimal one, nor a line end.
    std::vector<double> values(6);
    std::size_t bytes = 0;
    DecimalSeparator = ',';
    EXPECT_EQ(PlainAmountLines("0,5\t1\t0,25\n", '\t', 3, values, bytes), 1u);
    ExpectSameDouble(values[2], 0.25);
    EXPECT_EQ(PlainAmountLines("0,5,1,0,25\n", ',', 3, values, bytes), 0u);
    DecimalSeparator = '.';
    EXPECT_EQ(PlainAmountLines("0\n5\n1\n", '\n', 3, values, bytes), 0u);
    EXPECT_EQ(bytes, 0u);
}

// Past the extended limit's 4933 significant digits the text is rejected however it goes on,
// with the same message as any other invalid text: the whole text, even what was not read.
TEST_F(ExtendedLimit, TooManyDigitsAreRejectedWhateverFollows) {
    for (const char* tail : {"", "x", "e-4999", ".5", " 1"}) {
        for (const std::string& text :
             {"1" + std::string(4933, '0') + tail, "0.00" + std::string(4934, '9') + tail,
              std::string(4000, '1') + "." + std::string(934, '2') + tail}) {
            try {
                (void)TextToFloat(text);
                FAIL() << text.size();
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
            }
        }
    }
    // Below the limit the mantissa is accepted, the separator anywhere in it.
    EXPECT_NO_THROW(
        (void)TextToFloat(std::string(4000, '1') + "." + std::string(933, '2') + "e-4999"));
    EXPECT_NO_THROW((void)TextToFloat("0.00" + std::string(4932, '9') + "e-4999"));
}

TEST(IntToText, PlainDecimal) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(7), "7");
    EXPECT_EQ(IntToText(255), "255");
    EXPECT_EQ(IntToText(-1), "-1");
    EXPECT_EQ(IntToText(LLONG_MIN), "-9223372036854775808");
}

} // namespace
} // namespace pigmavel

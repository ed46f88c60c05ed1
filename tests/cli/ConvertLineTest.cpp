#include "cli/ConvertLine.hpp"

#include "rtl/NumberText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace pigmavel::cli {
namespace {

struct LineCase {
    const char* name;
    std::string_view line;
    std::string_view output;
    LineOutcome result;
};

// One input line each, with the exact output line the program writes for it.
constexpr LineCase kLineCases[] = {
    // The window's own examples, with the hex that follows from the bytes.
    {"Mean", "0.5\t0.5\t0.5", "155 116 73 #9b7449", LineOutcome::Converted},
    {"WorkedExample", "1\t0.5\t0", "255 64 0 #ff4000", LineOutcome::Converted},
    {"White", "0\t0\t0", "255 255 255 #ffffff", LineOutcome::Converted},
    {"DarkBrown", "1\t1\t1", "51 24 0 #331800", LineOutcome::Converted},
    {"BlueCorner", "0\t0\t1", "42 95 153 #2a5f99", LineOutcome::Converted},
    {"PurpleTieToEven", "1\t0\t1", "128 0 128 #800080", LineOutcome::Converted},
    // -382.5 rounds to the even -382, whose low byte is 130.
    {"NegativeWraps", "-1\t1\t0", "255 130 0 #ff8200", LineOutcome::Converted},
    {"SmallHexDigitsKeepTheirZero", "2\t0\t0", "255 251 251 #fffbfb", LineOutcome::Converted},
    // Spaces belong to the amount, and an amount may have them on both sides.
    {"SpacesAroundAmounts", " 0.5 \t  .5\t5e-1  ", "155 116 73 #9b7449", LineOutcome::Converted},
    {"LoneSeparatorIsZero", ".\t.\t.", "255 255 255 #ffffff", LineOutcome::Converted},
    {"MissingExponentDigits", "1e\t1e+\t1e-", "51 24 0 #331800", LineOutcome::Converted},
    {"BelowFloatRange", "1e-46\t1e-46\t1e-46", "255 255 255 #ffffff", LineOutcome::Converted},

    // Failures carry the error box's text, full stop included.
    {"Comma", "0,5\t0\t0", "error: '0,5' is not a valid floating point value.",
     LineOutcome::Failed},
    {"EmptyFields", "\t\t", "error: '' is not a valid floating point value.", LineOutcome::Failed},
    {"EmptyBlueOnly", "0\t0\t", "error: '' is not a valid floating point value.",
     LineOutcome::Failed},
    {"OnlyFirstBadAmountIsNamed", "0\tx\ty", "error: 'x' is not a valid floating point value.",
     LineOutcome::Failed},
    {"SpaceInsideNumber", "1 e5\t0\t0", "error: '1 e5' is not a valid floating point value.",
     LineOutcome::Failed},
    {"SignAlone", "-\t0\t0", "error: '-' is not a valid floating point value.",
     LineOutcome::Failed},
    {"ExponentTooLong", "1e5000\t0\t0", "error: '1e5000' is not a valid floating point value.",
     LineOutcome::Failed},
    {"DoubleOverflowBeforeLaterFieldsAreRead", "1e400\tx\ty", "error: Floating point overflow.",
     LineOutcome::Failed},
    {"ModelOverflow", "1e5\t1e5\t1e5", "error: Floating point overflow.", LineOutcome::Failed},
    {"InvalidOperation", "100\t100\t100", "error: Invalid floating point operation.",
     LineOutcome::Failed},

    // A tab can only separate, so anything but exactly three fields is a wrong line.
    {"EmptyLine", "", "error: Expected 3 tab-separated amounts, found 1.", LineOutcome::Misshapen},
    {"SpacesInsteadOfTabs", "0.5 0.5 0.5", "error: Expected 3 tab-separated amounts, found 1.",
     LineOutcome::Misshapen},
    {"TwoFields", "0.5\t0.5", "error: Expected 3 tab-separated amounts, found 2.",
     LineOutcome::Misshapen},
    {"TrailingTab", "0.5\t0.5\t0.5\t", "error: Expected 3 tab-separated amounts, found 4.",
     LineOutcome::Misshapen},
    {"DoubledTab", "0.5\t\t0.5\t0.5", "error: Expected 3 tab-separated amounts, found 4.",
     LineOutcome::Misshapen},
};

class ConvertLineTest : public ::testing::TestWithParam<LineCase> {
protected:
    void SetUp() override { DecimalSeparator = '.'; }
};

TEST_P(ConvertLineTest, WritesExactLine) {
    const LineCase& c = GetParam();
    std::string out = "kept:";
    const LineOutcome result = AppendLineConversion(c.line, out);
    EXPECT_EQ(out, "kept:" + std::string(c.output));
    EXPECT_EQ(result, c.result);
}

// Every row in one batch, errors among colours, then the same batch again after Clear in the
// opposite order: each answer is the row's own.
TEST(ConversionBatch, AnswersEveryRowAsAppendLineConversionDoes) {
    DecimalSeparator = '.';
    ConversionBatch batch;
    for (const bool reversed : {false, true}) {
        batch.Clear();
        std::vector<const LineCase*> rows;
        for (const LineCase& c : kLineCases) {
            rows.push_back(&c);
        }
        if (reversed) {
            std::reverse(rows.begin(), rows.end());
        }
        for (const LineCase* c : rows) {
            batch.Add(c->line);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::string out = "kept:";
            const LineOutcome result = batch.Answer(i, out);
            EXPECT_EQ(out, "kept:" + std::string(rows[i]->output)) << rows[i]->name;
            EXPECT_EQ(result, rows[i]->result) << rows[i]->name;
        }
    }
}

// Runs of lines taken straight from the input's text: whole lines of three plain amounts only,
// at most `most`, each answered as AppendLineConversion answers it, with an LF, colours that the
// model cannot convert among them; the lines Added before and after keep their own answers.
TEST(ConversionBatch, RunsTakeWholePlainLinesAndAnswerAsOneLineAtATime) {
    DecimalSeparator = '.';
    const struct {
        std::string_view text;
        std::size_t most;
        std::size_t lines;
    } cases[] = {
        {"0.5\t0.5\t0.5\n1\t0.5\t0\r\n100\t100\t100\n100000\t100000\t100000\n0\t0\t0\n", 9, 5},
        {"0\t0\t0\n1\t1\t1\n0\t0\t1\n", 2, 2},
        {"0\t0\t0\nx\t0\t0\n0\t0\t0\n", 9, 1},
        {"0\t0\t0\n \t \n", 9, 1},
        {"0\t0\t0\n0\t0\t0", 9, 1},
        {" 0\t0\t0\n", 9, 0},
        {"0\t0\n", 9, 0},
        {"\n", 9, 0},
    };
    ConversionBatch batch;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        batch.Clear();
        batch.Add("1e5\t1e5\t1e5");
        std::size_t lines = 99;
        const std::size_t bytes = batch.AddRun(c.text, c.most, lines);
        ASSERT_EQ(lines, c.lines);
        batch.Add("x\t0\t0");

        std::string expected = "kept:";
        LineOutcome worst = LineOutcome::Converted;
        std::string_view taken = c.text.substr(0, bytes);
        for (std::size_t i = 0; i < lines; ++i) {
            const std::size_t lf = taken.find('\n');
            ASSERT_NE(lf, std::string_view::npos);
            std::string_view line = taken.substr(0, lf);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            if (AppendLineConversion(line, expected) != LineOutcome::Converted) {
                worst = LineOutcome::Failed;
            }
            expected += '\n';
            taken.remove_prefix(lf + 1);
        }
        EXPECT_TRUE(taken.empty());

        std::string out;
        EXPECT_EQ(batch.Answer(0, out), LineOutcome::Failed);
        EXPECT_EQ(out, "error: Floating point overflow.");
        if (lines > 0) {
            out = "kept:";
            EXPECT_EQ(batch.AnswerRun(0, out), worst);
            EXPECT_EQ(out, expected);
        }
        out.clear();
        EXPECT_EQ(batch.Answer(1, out), LineOutcome::Failed);
        EXPECT_EQ(out, "error: 'x' is not a valid floating point value.");
    }
}

// An input that hands out its text in pieces of the given sizes, in turn, as a pipe does: lines,
// CR LF line ends among them, are cut at every place between reads.
class InPieces : public std::streambuf {
public:
    InPieces(std::string text, std::vector<std::size_t> sizes)
        : text_(std::move(text)), sizes_(std::move(sizes)) {}

protected:
    int_type underflow() override {
        if (at_ == text_.size()) {
            return traits_type::eof();
        }
        const std::size_t size = std::min(sizes_[next_++ % sizes_.size()], text_.size() - at_);
        char* const piece = text_.data() + at_;
        at_ += size;
        setg(piece, piece, piece + size);
        return traits_type::to_int_type(*piece);
    }
    std::streamsize showmanyc() override { return 0; }

private:
    std::string text_;
    std::vector<std::size_t> sizes_;
    std::size_t at_ = 0;
    std::size_t next_ = 0;
};

// A stream of many more lines than one batch holds, every kind of line and blank ones among
// them: the same bytes, status and usage message as converting one line at a time, whether the
// input is there at once or comes in pieces.
TEST(ConversionBatch, StreamGivesTheAnswersOfOneLineAtATime) {
    DecimalSeparator = '.';
    std::string input;
    for (std::size_t i = 0; i < 3 * kBatchLines + 17; ++i) {
        const LineCase& c = kLineCases[(i * 7) % std::size(kLineCases)];
        input += i % 13 == 0 ? std::string(" \t ") : std::string(c.line);
        input += i % 5 == 0 ? "\r\n" : "\n";
    }
    input += "0.25\t0.5\t1"; // a last line without its line end
    const std::vector<std::size_t> pieces[] = {{}, {1, 2, 3, 5, 8, 13, 21, 4000, 70000}};
    for (const auto& sizes : pieces) {
        SCOPED_TRACE(sizes.size());
        const auto run = [&input, &sizes](auto&& convert) {
            std::istringstream whole(input);
            InPieces piecewise(input, sizes);
            std::streambuf* const source = whole.rdbuf();
            std::istream in(sizes.empty() ? source : &piecewise);
            std::ostringstream out;
            std::ostringstream err;
            const int status = ConvertLines(in, out, err, "usage\n", convert);
            return std::tuple(status, out.str(), err.str());
        };
        ConversionBatch batch;
        const LineConverter oneAtATime = AppendLineConversion;
        EXPECT_EQ(run(batch), run(oneAtATime));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ConvertLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ConvertLine, ErrorRepeatsTheTextWithItsBlanksAndEscapedTabs) {
    DecimalSeparator = '.';
    std::string out;
    EXPECT_FALSE(AppendConversion(" \t0.5 ", " 1 ", "", out));
    EXPECT_EQ(out, "error: ' \\t0.5 ' is not a valid floating point value.");
}

// An answer is one line whatever the text: control characters and the backslash become escapes
// that read back unambiguously; other bytes, UTF-8 included, stay as they are.
TEST(ConvertLine, EscapesKeepAnAnswerOnOneLine) {
    const struct {
        std::string_view text;
        std::string_view escaped;
    } cases[] = {
        {"0.5", "0.5"},
        {"0.5\n", "0.5\\n"},
        {"\r\n", "\\r\\n"},
        {"\t", "\\t"},
        {"a\\nb", "a\\\\nb"},
        {std::string_view("\0\x01\x1f", 3), "\\x00\\x01\\x1f"},
        {"\x1b[31m", "\\x1b[31m"},
        {"\x7f", "\\x7f"},
        {" ~", " ~"},
        {"\xc3\xa9\xe2\x82\xac\x80\xff", "\xc3\xa9\xe2\x82\xac\x80\xff"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        std::string out = "kept ";
        AppendEscaped(c.text, out);
        EXPECT_EQ(out, "kept " + std::string(c.escaped));
    }
}

TEST(ConvertLine, FailedLineLeavesNoTraceInTheNext) {
    DecimalSeparator = '.';
    std::string out;
    EXPECT_FALSE(AppendConversion("100", "100", "100", out));
    out.clear();
    EXPECT_TRUE(AppendConversion("0", "0", "0", out));
    EXPECT_EQ(out, "255 255 255 #ffffff");
}

TEST(ConvertLine, FollowsTheProcessDecimalSeparator) {
    // The command sets "." itself; the routine only reads the process-wide setting.
    DecimalSeparator = ',';
    std::string out;
    EXPECT_TRUE(AppendConversion("0,5", "0,5", "0,5", out));
    EXPECT_EQ(out, "155 116 73 #9b7449");
    DecimalSeparator = '.';
}

TEST(ConvertLine, SplitKeepsEmptyFieldsAndCountsAll) {
    const auto fields = SplitAtTabs("a\t\tc\td\te");
    EXPECT_EQ(fields.count, 5u);
    EXPECT_EQ(fields.field[0], "a");
    EXPECT_EQ(fields.field[1], "");
    EXPECT_EQ(fields.field[2], "c");
}

// Tabs end a field each, empty fields included; blanks (spaces and tabs) separate runs, so
// leading, trailing and repeated blanks make no field.
TEST(Fields, EachSeparatorReadsEveryField) {
    struct Case {
        std::string_view text;
        Separator separator;
        std::vector<std::string_view> fields;
    };
    const Case cases[] = {
        {"", Separator::Tab, {""}},
        {"\t", Separator::Tab, {"", ""}},
        {"1\t2\t3\t", Separator::Tab, {"1", "2", "3", ""}},
        {" 1 \t2", Separator::Tab, {" 1 ", "2"}},
        {"", Separator::Blanks, {}},
        {" \t ", Separator::Blanks, {}},
        {" 255\t 64  0 ", Separator::Blanks, {"255", "64", "0"}},
        {"#ff4000", Separator::Blanks, {"#ff4000"}},
    };
    for (const Case& c : cases) {
        FieldReader reader(c.text, c.separator);
        std::vector<std::string_view> read;
        for (std::string_view field; reader.Next(field);) {
            read.push_back(field);
        }
        EXPECT_EQ(read, c.fields) << '[' << c.text << ']';
        std::string_view after = "stale";
        EXPECT_FALSE(reader.Next(after));
        EXPECT_TRUE(after.empty());
        const auto first = SplitFields<2>(c.text, c.separator);
        EXPECT_EQ(first.count, c.fields.size()) << '[' << c.text << ']';
        for (std::size_t i = 0; i < std::min<std::size_t>(2, c.fields.size()); ++i) {
            EXPECT_EQ(first.field[i], c.fields[i]) << '[' << c.text << ']';
        }
    }
}

TEST(ConvertLine, ColorLineFromBytes) {
    struct {
        TColor color;
        std::string_view line;
    } const cases[] = {
        {0x000000u, "0 0 0 #000000"},
        {0x0000FF07u, "7 255 0 #07ff00"},
        {0x00FFFFFFu, "255 255 255 #ffffff"},
        {0x00493A9Bu, "155 58 73 #9b3a49"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string out;
        AppendColorLine(c.color, out);
        EXPECT_EQ(out, c.line);
    }
}

// Every byte in every place of the line, beside others of one, two and three digits, against
// the printf form of the same line.
TEST(ConvertLine, ColorLineHasEveryByteInEveryPlace) {
    for (unsigned byte = 0; byte < 256; ++byte) {
        const unsigned others[] = {0, 9, 10, 99, 100, 255, (byte * 7 + 3) % 256};
        for (const unsigned other : others) {
            const unsigned lines[][3] = {
                {byte, other, other}, {other, byte, other}, {other, other, byte}};
            for (const auto& rgb : lines) {
                char expected[32];
                std::snprintf(expected, sizeof expected, "%u %u %u #%02x%02x%02x", rgb[0], rgb[1],
                              rgb[2], rgb[0], rgb[1], rgb[2]);
                std::string out = "kept:";
                AppendColorLine(static_cast<TColor>(rgb[0] | rgb[1] << 8 | rgb[2] << 16), out);
                EXPECT_EQ(out, std::string("kept:") + expected);
            }
        }
    }
}

} // namespace
} // namespace pigmavel::cli

#include "cli/ConvertCommand.hpp"
#include "RunConvert.hpp"
#include "cli/LineStream.hpp"

#include "rtl/NumberText.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <random>

#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace pigmavel::cli {
namespace {

const std::string kUsageStart = "Usage: pigmavel-convert RED YELLOW BLUE";

using test::Outcome;
using test::RunWith;

int LineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

struct StreamCase {
    const char* name;
    std::string input;
    std::string output;
    int status;
    bool usageShown;
};

const StreamCase kStreamCases[] = {
    {"Empty", "", "", kAllConverted, false},
    {"OneLine", "0.5\t0.5\t0.5\n", "155 116 73 #9b7449\n", kAllConverted, false},
    {"LastLineWithoutNewline", "0\t0\t0\n1\t0.5\t0", "255 255 255 #ffffff\n255 64 0 #ff4000\n",
     kAllConverted, false},
    {"CrLfLineEnds", "0\t0\t0\r\n1\t1\t1\r\n", "255 255 255 #ffffff\n51 24 0 #331800\n",
     kAllConverted, false},
    {"GoesOnAfterFailedLines", "100\t100\t100\n0\t0\t0\n0,5\t0\t0\n1e5\t1e5\t1e5\n0.5\t0.5\t0.5\n",
     "error: Invalid floating point operation.\n255 255 255 #ffffff\n"
     "error: '0,5' is not a valid floating point value.\nerror: Floating point overflow.\n"
     "155 116 73 #9b7449\n",
     kSomeFailed, false},
    {"MisshapenKeepsLinesInStep", "0\t0\t0\n0.5 0.5 0.5\n1\t1\t1\nx\n",
     "255 255 255 #ffffff\nerror: Expected 3 tab-separated amounts, found 1.\n51 24 0 #331800\n"
     "error: Expected 3 tab-separated amounts, found 1.\n",
     kUsageError, true},
    {"UsageErrorOutranksFailedLine", "x\t0\t0\n0\t0\n0\t0\t0\n",
     "error: 'x' is not a valid floating point value.\n"
     "error: Expected 3 tab-separated amounts, found 2.\n255 255 255 #ffffff\n",
     kUsageError, true},
    {"FailedLineAfterUsageErrorKeepsStatus2", "0\t0\n x\t0\t0\n",
     "error: Expected 3 tab-separated amounts, found 2.\n"
     "error: ' x' is not a valid floating point value.\n",
     kUsageError, true},
    // Only the trailing CR of the line end goes; one inside an amount is the amount's, and the
    // message writes it as an escape, so the answer stays one line.
    {"CrInsideAmount", "0\r\t0\t0\n", "error: '0\\r' is not a valid floating point value.\n",
     kSomeFailed, false},
    {"ControlCharactersEscaped", "\x1b[0m\\\t0\t0\n",
     "error: '\\x1b[0m\\\\' is not a valid floating point value.\n", kSomeFailed, false},
    {"FinalCrWithoutLineFeed", "0\t0\t0\n1\t1\t1\r", "255 255 255 #ffffff\n51 24 0 #331800\n",
     kAllConverted, false},
    // A blank line, empty or only spaces and tabs, gives a blank line and no error, as does the
    // empty last line many files end with.
    {"BlankLinesGiveBlankLines", "\n0\t0\t0\n \t \n\r\n1\t1\t1\n\n",
     "\n255 255 255 #ffffff\n\n\n51 24 0 #331800\n\n", kAllConverted, false},
    {"BlankLineKeepsAFailure", "x\t0\t0\n\n", "error: 'x' is not a valid floating point value.\n\n",
     kSomeFailed, false},
};

class ConvertStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ConvertStreamTest, ExactOutputAndStatus) {
    const StreamCase& c = GetParam();
    const Outcome run = RunWith({}, c.input);
    EXPECT_EQ(run.out, c.output);
    EXPECT_EQ(run.status, c.status);
    if (c.usageShown) {
        EXPECT_EQ(run.err.rfind(kUsageStart, 0), 0u) << run.err;
        EXPECT_EQ(LineCount(run.err), 1) << "the usage line is shown once: " << run.err;
    } else {
        EXPECT_EQ(run.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Stdin, ConvertStreamTest, ::testing::ValuesIn(kStreamCases),
                         [](const auto& p) { return std::string(p.param.name); });

struct ArgumentCase {
    const char* name;
    std::vector<std::string_view> arguments;
    std::string output;
    int status;
};

const ArgumentCase kArgumentCases[] = {
    {"OneColour", {"0.5", "0.5", "0.5"}, "155 116 73 #9b7449\n", kAllConverted},
    {"NegativeAmountIsNotAnOption", {"-1", "1", "0"}, "255 130 0 #ff8200\n", kAllConverted},
    {"DoubleDashEndsOptions", {"--", "-1", "1", "0"}, "255 130 0 #ff8200\n", kAllConverted},
    {"SpacesAndTabsKeptInAmount",
     {" 0.5 ", "\t0.5", "0.5"},
     "error: '\\t0.5' is not a valid floating point value.\n",
     kSomeFailed},
    {"LineBreakInAmountStaysOnOneLine",
     {"0.5\n", "0", "0"},
     "error: '0.5\\n' is not a valid floating point value.\n",
     kSomeFailed},
    {"HelpAmongAmountsIsAnAmount",
     {"--help", "0", "0"},
     "error: '--help' is not a valid floating point value.\n",
     kSomeFailed},
    {"Overflow", {"1e400", "0", "0"}, "error: Floating point overflow.\n", kSomeFailed},
};

class ConvertArgumentsTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ConvertArgumentsTest, ExactOutputAndStatus) {
    const ArgumentCase& c = GetParam();
    const Outcome run = RunWith(c.arguments, "0\t0\t0\n"); // stdin is not read
    EXPECT_EQ(run.out, c.output);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, ConvertArgumentsTest, ::testing::ValuesIn(kArgumentCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ConvertCommand, WrongArgumentCountsShowOnlyTheUsageLine) {
    const std::vector<std::vector<std::string_view>> cases = {
        {"0.5"}, {"0.5", "0.5"}, {"0", "0", "0", "0"},
        {"-h"},  {"--", "0"},    {"--help", "--version"}};
    for (const auto& arguments : cases) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Outcome run = RunWith(arguments, "0\t0\t0\n");
        EXPECT_EQ(run.status, kUsageError);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(kUsageStart, 0), 0u) << run.err;
        EXPECT_EQ(LineCount(run.err), 1);
    }
}

TEST(ConvertCommand, HelpAndVersion) {
    const Outcome help = RunWith({"--help"});
    EXPECT_EQ(help.status, kAllConverted);
    EXPECT_EQ(help.out.rfind(kUsageStart, 0), 0u);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const Outcome version = RunWith({"--version"});
    EXPECT_EQ(version.status, kAllConverted);
    EXPECT_EQ(version.out.rfind("pigmavel-convert ", 0), 0u);
    EXPECT_EQ(LineCount(version.out), 1);
}

TEST(ConvertCommand, SetsTheDecimalSeparator) {
    DecimalSeparator = ',';
    const Outcome run = RunWith({"0.5", "0.5", "0.5"});
    EXPECT_EQ(run.out, "155 116 73 #9b7449\n");
    EXPECT_EQ(DecimalSeparator, '.');
}

// Random streams built from pieces that matter: amounts, bad texts, spaces, CRs, empty fields
// and wrong field counts. Whatever the mix, each input line gives one output line, a colour
// line equals what the three amounts give as arguments, and the status follows the lines.
TEST(ConvertCommand, RandomStreamsKeepLinesInStep) {
    const std::vector<std::string> pieces = {
        "0.5", " 1 ", ".",  "-1", "1e-46",  "100", "1e400",  "1e5",    "0,5", "",
        " ",   "x",   "\r", "+",  "2.5e-1", "7",   "-0.25 ", "1e5000", "0.33"};
    std::mt19937 rng(20261215);
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    for (int round = 0; round < 300; ++round) {
        std::string input;
        std::vector<std::vector<std::string>> lines(1 + pick(8));
        for (auto& fields : lines) {
            fields.resize(pick(10) < 8 ? 3 : pick(5)); // mostly three, sometimes 0 to 4
            if (fields.empty()) {
                fields.emplace_back(); // an empty line still holds one (empty) field
            }
            for (auto& field : fields) {
                field = pieces[pick(pieces.size())];
            }
            for (std::size_t i = 0; i < fields.size(); ++i) {
                input += (i ? "\t" : "") + fields[i];
            }
            input += '\n';
        }
        SCOPED_TRACE(testing::PrintToString(input));
        const Outcome run = RunWith({}, input);

        std::istringstream output(run.out);
        std::string line;
        int expectedStatus = kAllConverted;
        for (const auto& fields : lines) {
            ASSERT_TRUE(std::getline(output, line)) << "fewer output lines than input lines";
            // A CR at the very end of a line belongs to the line end, not to the last amount.
            std::vector<std::string> amounts = fields;
            if (!amounts.back().empty() && amounts.back().back() == '\r') {
                amounts.back().pop_back();
            }
            if (std::all_of(amounts.begin(), amounts.end(), [](const std::string& amount) {
                    return amount.find_first_not_of(' ') == std::string::npos;
                })) {
                EXPECT_EQ(line, "") << "a blank line gives a blank line";
                continue;
            }
            if (amounts.size() != 3) {
                EXPECT_EQ(line, "error: Expected 3 tab-separated amounts, found " +
                                    std::to_string(amounts.size()) + ".");
                expectedStatus = kUsageError;
                continue;
            }
            const Outcome single = RunWith({amounts[0], amounts[1], amounts[2]});
            EXPECT_EQ(line + "\n", single.out);
            if (single.status == kSomeFailed && expectedStatus == kAllConverted) {
                expectedStatus = kSomeFailed;
            }
        }
        EXPECT_FALSE(std::getline(output, line)) << "more output lines than input lines";
        EXPECT_EQ(run.status, expectedStatus);
    }
}

// Ten megabytes in one line: the parser is linear, and the message repeats the whole text.
TEST(ConvertCommand, TenMegabyteLines) {
    const std::string padding(10'000'000, ' ');
    const std::string zeros(10'000'000, '0');
    const std::string digits(10'000'000, '7');
    const std::string input = padding + "0.5\t0.5\t0.5" + padding + "\n" + // spaces are allowed
                              "0." + zeros + "1\t0\t0\n" +                 // far below range: 0
                              digits + "\t0\t0\n" +                        // beyond 80-bit range
                              padding + "x\n";                             // no tab: one field
    const Outcome run = RunWith({}, input);
    EXPECT_EQ(run.status, kUsageError);
    const std::string expected = "155 116 73 #9b7449\n255 255 255 #ffffff\nerror: '" + digits +
                                 "' is not a valid floating point value.\n"
                                 "error: Expected 3 tab-separated amounts, found 1.\n";
    EXPECT_TRUE(run.out == expected) << "output of " << run.out.size() << " bytes differs";
}

// An input that hands out one piece at a time, like a caller who writes and then waits, and
// checks before each new piece that the answers to every complete line handed out so far have
// reached the output device: a caller that writes a line, or a line and the start of the next,
// and waits for its answer must not deadlock.
class OnePieceAtATime : public std::streambuf {
public:
    OnePieceAtATime(std::vector<std::string> pieces, const std::string& delivered)
        : pieces_(std::move(pieces)), delivered_(delivered) {}
    int answeredBeforeRead = 0;

protected:
    int_type underflow() override {
        if (next_ == pieces_.size()) {
            return traits_type::eof();
        }
        if (LineCount(delivered_) == completeLines_) {
            ++answeredBeforeRead;
        }
        current_ = pieces_[next_++];
        completeLines_ += LineCount(current_);
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }
    std::streamsize showmanyc() override { return 0; }

private:
    std::vector<std::string> pieces_;
    std::size_t next_ = 0;
    int completeLines_ = 0;
    std::string current_;
    const std::string& delivered_;
};

// An output device that only sees what is flushed.
class FlushedOnly : public std::streambuf {
public:
    std::string delivered;

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            pending_ += traits_type::to_char_type(c);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        delivered += pending_;
        pending_.clear();
        return 0;
    }

private:
    std::string pending_;
};

TEST(ConvertCommand, AnswersEachLineBeforeWaitingForTheNext) {
    const std::vector<std::vector<std::string>> callers = {
        {"0\t0\t0\n", "x\t0\t0\n", "1\t1\t1\n"},
        // Writing ahead: each piece ends inside the next line.
        {"0\t0\t0\n1", "\t1\t1\nx\t0", "\t0\n"},
        {"0\t0\t0\n1\t1\t1\nx", "\t0\t0", "\n"},
    };
    for (const auto& pieces : callers) {
        SCOPED_TRACE(testing::PrintToString(pieces));
        FlushedOnly device;
        OnePieceAtATime source(pieces, device.delivered);
        std::istream in(&source);
        std::ostream out(&device);
        std::ostringstream err;
        const int status = RunConvert({}, in, out, err);
        EXPECT_EQ(status, kSomeFailed);
        EXPECT_EQ(source.answeredBeforeRead, 3);
    }
}

// An input that hands out `text` and then fails as a read error or lack of memory would.
template <class Failure> class FailingAfter : public std::streambuf {
public:
    explicit FailingAfter(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override { throw Failure(); }

private:
    std::string text_;
};

struct ReadFailure : std::ios_base::failure {
    ReadFailure() : std::ios_base::failure("read error") {}
};

template <class Failure> Outcome RunFailingAfter(const std::string& text) {
    FailingAfter<Failure> source(text);
    std::istream in(&source);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunConvert({}, in, out, err);
    return {status, out.str(), err.str()};
}

TEST(ConvertCommand, ReadErrorAndLackOfMemoryAreNamedAndKeepTheAnswers) {
    const std::string lines = "0\t0\t0\n1\t1\t1\n0.5\t0.5";
    const std::string answers = "255 255 255 #ffffff\n51 24 0 #331800\n";

    const Outcome memory = RunFailingAfter<std::bad_alloc>(lines);
    EXPECT_EQ(memory.status, kSomeFailed);
    EXPECT_EQ(memory.out, answers);
    EXPECT_EQ(memory.err, "pigmavel-convert: out of memory\n");

    const Outcome read = RunFailingAfter<ReadFailure>(lines);
    EXPECT_EQ(read.status, kSomeFailed);
    EXPECT_EQ(read.out, answers);
    EXPECT_EQ(read.err, "pigmavel-convert: cannot read the input\n");

    const Outcome afterUsage = RunFailingAfter<std::bad_alloc>("0\t0\n");
    EXPECT_EQ(afterUsage.status, kUsageError);
}

// An output device that refuses every byte, like a full disk.
class Refusing : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(ConvertCommand, OutputThatCannotBeWrittenFails) {
    Refusing device;
    std::ostream out(&device);
    std::istringstream in("0\t0\t0\n0\t0\t0\n");
    std::ostringstream err;
    EXPECT_EQ(RunConvert({}, in, out, err), kSomeFailed);
    EXPECT_EQ(err.str(), "pigmavel-convert: cannot write the output\n");

    std::ostream refused(&device);
    const std::vector<std::string_view> color = {"0", "0", "0"};
    std::ostringstream err2;
    EXPECT_EQ(RunConvert(color, in, refused, err2), kSomeFailed);
    EXPECT_EQ(err2.str(), "pigmavel-convert: cannot write the output\n");
}

// Once a write fails, no more lines are worked out: a full disk or a reader gone must not
// cost the rest of a long batch (an unreachable colour takes a millisecond or more).
TEST(ConvertCommand, StopsConvertingAtTheFirstFailedWrite) {
    std::string lines;
    for (int i = 0; i < 10'000; ++i) {
        lines += "0\t0\t0\n";
    }
    Refusing device;
    std::ostream out(&device);
    std::istringstream in(lines); // all there at once: the first batch holds 4,096 lines
    std::ostringstream err;
    int converted = 0;
    const LineConverter convert = [&converted](std::string_view, std::string& answer) {
        ++converted;
        answer.append(1000, 'a');
        return LineOutcome::Converted;
    };
    EXPECT_EQ(ConvertLines(in, out, err, "usage\n", convert), kSomeFailed);
    // Answers go out in blocks of 64 KiB, so the first write, which fails, follows 66 lines.
    EXPECT_LE(converted, 100);
    EXPECT_EQ(err.str(), "pigmavel-convert: cannot write the output\n");
}

} // namespace
} // namespace pigmavel::cli

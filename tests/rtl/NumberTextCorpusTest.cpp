// TextToFloat against a public decimal-to-double corpus: every line's text and the bits of
// its correctly rounded double, or the overflow error.
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace pigmavel {
namespace {

// Runs TextToFloat over corpus files and compares results bit for bit, so even a last-bit error or
// a lost sign of zero fails. The tests on two-column files go through CheckTsv, which reports
// mismatches itself and returns a line count for the test to compare with the expected size.
// Rejected exponents carry no expected bits and are read in their own loop. The constant, positive
// infinity's pattern, stands for EOverflow of either sign, so the expected column must hold it for
// negative overflows too.
constexpr std::uint64_t kOverflowBits = 0x7FF0000000000000;

// Checks every `text<TAB>hex-bits` line of a file; returns the number of lines read.
std::size_t CheckTsv(const std::filesystem::path& path) {
    std::ifstream in(path);
    // Not fatal: an unopened file yields no lines, so the returned 0 fails the caller's count as
    // well.
    EXPECT_TRUE(in) << "cannot open " << path;
    std::string line;
    std::size_t lines = 0;
    int failures = 0;
    // Stopping after 20 failures bounds the output; the returned count can then fall short of the
    // file's size.
    while (std::getline(in, line) && failures < 20) {
        ++lines;
        const std::size_t tab = line.rfind('\t');
        const std::string text = line.substr(0, tab);
        const std::uint64_t expected = std::stoull(line.substr(tab + 1), nullptr, 16);
        std::uint64_t got = 0;
        try {
            got = std::bit_cast<std::uint64_t>(TextToFloat(text));
        } catch (const EOverflow&) {
            got = kOverflowBits;
        } catch (const Exception& e) {
            ADD_FAILURE() << path.filename() << ":" << lines << " " << e.what();
            ++failures;
            continue;
        }
        if (got != expected) {
            // The message needs 4 + 16 + 11 + 16 characters and a terminator, 48 in all.
            char detail[80];
            std::snprintf(detail, sizeof detail, "got %016llX, expected %016llX",
                          static_cast<unsigned long long>(got),
                          static_cast<unsigned long long>(expected));
            ADD_FAILURE() << path.filename() << ":" << lines << " " << text.substr(0, 200) << ": "
                          << detail;
            ++failures;
        }
    }
    return lines;
}

const std::filesystem::path kData = PIGMAVEL_TEST_DATA "/corpus";

TEST(NumberTextCorpus, Sample) { EXPECT_EQ(CheckTsv(kData / "corpus-5k.tsv"), 5000u); }

TEST(NumberTextCorpus, GeneratedHalfwayCases) {
    EXPECT_EQ(CheckTsv(kData / "generated-halfway.tsv"), 3141u);
}

TEST(NumberTextCorpus, ExponentFiveThousandOrMoreIsRejected) {
    std::ifstream in(kData / "corpus-exp-rejected.txt");
    ASSERT_TRUE(in);
    std::string text;
    std::size_t lines = 0;
    while (std::getline(in, text)) {
        ++lines;
        EXPECT_THROW((void)TextToFloat(text), EConvertError) << text;
    }
    // Without the count, an empty or truncated file would pass.
    EXPECT_EQ(lines, 188u);
}

// The full corpus lives beside the checkout, not in it.
TEST(NumberTextCorpus, FullCorpus) {
    const std::filesystem::path full = PIGMAVEL_SHARED_CORPUS "/corpus.tsv";
    if (!std::filesystem::exists(full)) {
        GTEST_SKIP() << "the full corpus is not beside this checkout (" << full.string()
                     << "); the sample above still ran";
    }
    EXPECT_EQ(CheckTsv(full), 880874u);
}

} // namespace
} // namespace pigmavel

// libFuzzer target for TextToFloat. Any byte string is a text; for each one:
//  - the text is accepted exactly when an acceptor written here, apart from the parser, says
//    it matches the grammar and neither its value nor the integer of its mantissa digits
//    overflows the 80-bit extended format (strtold decides that);
//  - an accepted text gives the double strtod gives for a normalised copy (digits and a plain
//    exponent, "C" locale), sign of zero included, or EOverflow where strtod overflows;
//  - a rejected text gives EConvertError whose message repeats the text byte for byte;
//  - trailing spaces, leading zeros, and moving the separator with a matching exponent change
//    never change the outcome.
// A disagreement prints both sides and aborts, which libFuzzer reports as a crash.

#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using pigmavel::EConvertError;
using pigmavel::EOverflow;
using pigmavel::TextToFloat;

// A text the grammar accepts, taken apart: sign, every mantissa digit in order, how many of
// them stand before the separator, whether there is a separator, and the exponent's value.
struct Parts {
    bool negative = false;
    std::string digits;
    std::size_t beforePoint = 0;
    bool point = false;
    long exponent = 0;
};

constexpr std::string_view kDigits = "0123456789";

std::size_t RunOf(std::string_view text, std::string_view set) {
    const std::size_t end = text.find_first_not_of(set);
    return end == std::string_view::npos ? text.size() : end;
}

// The grammar, read independently of the parser:
//   " "* [+-]? (D+ ("." D*)? | "." D*) ([eE] [+-]? D*)? " "*
// where the exponent's digits, leading zeros aside, must be at most 4999: the parser reads
// them one by one only while the exponent is below 500, so a fourth significant digit is read
// only after three that make less than 500, and a fifth never.
std::optional<Parts> Accept(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(0, last + 1);
    text.remove_prefix(text.find_first_not_of(' '));

    Parts parts;
    if (text.front() == '+' || text.front() == '-') {
        parts.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t whole = RunOf(text, kDigits);
    parts.digits.assign(text.substr(0, whole));
    parts.beforePoint = whole;
    text.remove_prefix(whole);
    if (!text.empty() && text.front() == '.') {
        parts.point = true;
        text.remove_prefix(1);
        const std::size_t fraction = RunOf(text, kDigits);
        parts.digits.append(text.substr(0, fraction));
        text.remove_prefix(fraction);
    }
    if (whole == 0 && !parts.point) {
        return std::nullopt;
    }
    if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
        text.remove_prefix(1);
        bool negative = false;
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            negative = text.front() == '-';
            text.remove_prefix(1);
        }
        std::string_view digits = text.substr(0, RunOf(text, kDigits));
        text.remove_prefix(digits.size());
        digits.remove_prefix(RunOf(digits, "0"));
        if (digits.size() > 4 || (digits.size() == 4 && digits >= "5000")) {
            return std::nullopt;
        }
        for (const char c : digits) {
            parts.exponent = parts.exponent * 10 + (c - '0');
        }
        if (negative) {
            parts.exponent = -parts.exponent;
        }
    }
    if (!text.empty()) {
        return std::nullopt;
    }
    return parts;
}

// "d1...dk e<n>": the significant digits and the exponent that gives the same value.
std::string Normalised(const Parts& parts, std::string* integer) {
    std::string_view digits = parts.digits;
    const std::size_t zeros = RunOf(digits, "0");
    digits.remove_prefix(zeros);
    const long scale = parts.exponent - static_cast<long>(parts.digits.size() - parts.beforePoint);
    *integer = std::string(digits.empty() ? "0" : digits);
    return (parts.negative ? "-" : "") + *integer + "e" + std::to_string(scale);
}

// The "C" locale, whatever the process's own: "." is the only decimal point strtod reads here.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    return c;
}

bool OverflowsExtended(const std::string& text) {
    errno = 0;
    const long double value = strtold_l(text.c_str(), nullptr, CLocale());
    return errno == ERANGE && std::isinf(value);
}

enum class Kind { Value, Rejected, Overflow };

struct Outcome {
    Kind kind = Kind::Value;
    std::uint64_t bits = 0;
    std::string message;
};

std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

Outcome Parse(std::string_view text) {
    try {
        return {Kind::Value, Bits(TextToFloat(text)), {}};
    } catch (const EConvertError& error) {
        return {Kind::Rejected, 0, error.Message()};
    } catch (const EOverflow& error) {
        return {Kind::Overflow, 0, error.Message()};
    }
}

// What the text must give, worked out without the parser.
Outcome Expected(std::string_view text) {
    const std::optional<Parts> parts = Accept(text);
    if (!parts) {
        return {Kind::Rejected, 0, {}};
    }
    std::string integer;
    const std::string normalised = Normalised(*parts, &integer);
    const std::string magnitude = parts->negative ? normalised.substr(1) : normalised;
    if (OverflowsExtended(integer) || OverflowsExtended(magnitude)) {
        return {Kind::Rejected, 0, {}};
    }
    errno = 0;
    const double value = strtod_l(normalised.c_str(), nullptr, CLocale());
    if (errno == ERANGE && std::isinf(value)) {
        return {Kind::Overflow, 0, {}};
    }
    return {Kind::Value, Bits(value), {}};
}

const char* Name(Kind kind) {
    switch (kind) {
    case Kind::Value:
        return "value";
    case Kind::Rejected:
        return "EConvertError";
    case Kind::Overflow:
        return "EOverflow";
    }
    return "?";
}

[[noreturn]] void Fail(const char* what, std::string_view text, const Outcome& got,
                       const Outcome& want) {
    std::fprintf(stderr,
                 "%s\n  text (%zu bytes): \"%.*s\"\n  got:  %s 0x%016llx \"%s\"\n"
                 "  want: %s 0x%016llx \"%s\"\n",
                 what, text.size(), static_cast<int>(std::min<std::size_t>(text.size(), 300)),
                 text.data(), Name(got.kind), static_cast<unsigned long long>(got.bits),
                 got.message.c_str(), Name(want.kind), static_cast<unsigned long long>(want.bits),
                 want.message.c_str());
    std::abort();
}

std::string RejectedMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

// Parses `text`, checks it against the reference, and returns the outcome.
Outcome Check(std::string_view text) {
    const Outcome got = Parse(text);
    Outcome want = Expected(text);
    if (want.kind == Kind::Rejected) {
        want.message = RejectedMessage(text);
    } else if (want.kind == Kind::Overflow) {
        want.message = "Floating point overflow";
    }
    if (got.kind != want.kind || got.bits != want.bits || got.message != want.message) {
        Fail("TextToFloat disagrees with the reference", text, got, want);
    }
    return got;
}

// A variant of a text must give the same kind and value (its own message, naturally).
void CheckSame(const char* change, const Outcome& outcome, const std::string& variant) {
    const Outcome other = Check(variant);
    if (other.kind != outcome.kind || other.bits != outcome.bits) {
        Fail(change, variant, other, outcome);
    }
}

// The text rebuilt from its parts, with `zeros` more leading zeros and the separator placed
// after `at` of the digits; the exponent absorbs the move.
std::optional<std::string> Rebuilt(const Parts& parts, std::size_t zeros, std::size_t at) {
    const long exponent =
        parts.exponent + static_cast<long>(parts.beforePoint + zeros) - static_cast<long>(at);
    if (exponent > 4999 || exponent < -4999) {
        return std::nullopt;
    }
    const std::string digits = std::string(zeros, '0') + parts.digits;
    return std::string(parts.negative ? "-" : "") + digits.substr(0, at) + "." + digits.substr(at) +
           "e" + std::to_string(exponent);
}

} // namespace

// A line that PlainAmountsToFloats reads in one pass has three tab-separated fields, each of
// which TextToFloat reads as the same double.
void CheckLineOfThree(std::string_view line) {
    double values[3] = {};
    if (!pigmavel::PlainAmountsToFloats(line, '\t', values)) {
        return;
    }
    std::string_view rest = line;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t tab = rest.find('\t');
        if ((i < 2) == (tab == std::string_view::npos)) {
            std::fprintf(stderr, "read in one pass, but not three fields: [%.*s]\n",
                         static_cast<int>(line.size()), line.data());
            std::abort();
        }
        const std::string_view field = rest.substr(0, tab);
        double expected = 0;
        try {
            expected = TextToFloat(field);
        } catch (...) {
            std::fprintf(stderr, "read in one pass, but field %zu is refused: [%.*s]\n", i,
                         static_cast<int>(line.size()), line.data());
            std::abort();
        }
        if (std::memcmp(&expected, &values[i], sizeof expected) != 0) {
            std::fprintf(stderr, "field %zu read in one pass as %a, alone as %a: [%.*s]\n", i,
                         values[i], expected, static_cast<int>(line.size()), line.data());
            std::abort();
        }
        rest.remove_prefix(std::min(rest.size(), field.size() + 1));
    }
}

// Lines that PlainAmountLines reads at once are, each without its line end, lines that
// PlainAmountsToFloats reads, to the same doubles; and it stops only where it must: at a line
// that PlainAmountsToFloats does not read, or one whose LF is missing.
void CheckLinesOfThree(std::string_view text) {
    std::vector<double> values(3 * (text.size() + 1));
    std::size_t bytes = 0;
    const std::size_t lines = pigmavel::PlainAmountLines(text, '\t', 3, values, bytes);
    std::string_view rest = text;
    for (std::size_t i = 0; i <= lines; ++i) {
        const std::size_t lf = rest.find('\n');
        if (lf == std::string_view::npos) {
            if (i < lines) {
                std::fprintf(stderr, "line %zu read at once without its LF: [%.*s]\n", i,
                             static_cast<int>(text.size()), text.data());
                std::abort();
            }
            break; // the last line, without an LF, is never taken
        }
        std::string_view line = rest.substr(0, lf);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        double alone[3] = {};
        const bool plain = pigmavel::PlainAmountsToFloats(line, '\t', alone);
        if (plain != (i < lines)) {
            std::fprintf(stderr, "line %zu %s at once but %s alone: [%.*s]\n", i,
                         i < lines ? "read" : "not read", plain ? "read" : "not read",
                         static_cast<int>(text.size()), text.data());
            std::abort();
        }
        if (i < lines && std::memcmp(alone, &values[3 * i], sizeof alone) != 0) {
            std::fprintf(stderr, "line %zu read at once to other doubles: [%.*s]\n", i,
                         static_cast<int>(text.size()), text.data());
            std::abort();
        }
        if (i == lines) {
            break;
        }
        rest.remove_prefix(lf + 1);
    }
    if (const std::size_t taken = text.size() - rest.size(); bytes != taken) {
        std::fprintf(stderr, "read %zu lines of %zu bytes, not %zu: [%.*s]\n", lines, bytes, taken,
                     static_cast<int>(text.size()), text.data());
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = Check(text);

    CheckLineOfThree(text);
    CheckLinesOfThree(text);
    CheckSame("trailing spaces changed the outcome", outcome, std::string(text) + "   ");
    CheckSame("leading spaces changed the outcome", outcome, "  " + std::string(text));

    const std::optional<Parts> parts = Accept(text);
    if (!parts) {
        return 0;
    }
    const std::size_t n = parts->digits.size();
    const std::pair<std::size_t, std::size_t> moves[] = {
        {0, parts->beforePoint}, // the same digits and point, written with an exponent
        {3, parts->beforePoint + 3}, {0, 0}, {0, n}, {2, 1}, {0, n / 2},
    };
    for (const auto& [zeros, at] : moves) {
        if (const auto variant = Rebuilt(*parts, zeros, at)) {
            CheckSame("leading zeros or moving the separator changed the outcome", outcome,
                      *variant);
        }
    }
    return 0;
}

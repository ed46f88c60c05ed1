#include "rtl/NumberText.hpp"

#include "rtl/Errors.hpp"
#include "rtl/ExtendedLimit.hpp"
#include "rtl/FloatEnvironment.hpp"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace pigmavel {

char DecimalSeparator = '.';

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The pieces of an accepted text. The mantissa's digits are two runs of the text, `whole`
// before the separator and `fraction` after it. Its significant digits d1 ... dk are those from
// the first non-zero one on; the value is 0.d1 d2 ... dk * 10^valuePoint.
struct Scanned {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
    std::int64_t exponent = 0;
    std::int64_t count = 0;      // k
    std::int64_t valuePoint = 0; // exponent + significant whole digits - fraction's leading zeros
    std::uint64_t leading = 0;   // the integer d1 ... dm of the first m = min(k, 19) digits
};

constexpr std::int64_t kExactDigits = 19; // 10^19 - 1 < 2^64
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// Long runs are passed over eight bytes at a time, with fast_float's loads and digit test
// (read as one 64-bit integer, in the same byte order on every machine); the last few bytes one
// at a time.
std::size_t SkipRepeated(std::string_view text, std::size_t i, char c) {
    const std::uint64_t eight = 0x0101010101010101u * static_cast<unsigned char>(c);
    while (text.size() - i >= 8 && fast_float::read_u64(text.data() + i) == eight) {
        i += 8;
    }
    while (i < text.size() && text[i] == c) {
        ++i;
    }
    return i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (text.size() - i >= 8 && fast_float::is_made_of_eight_digits_fast(text.data() + i)) {
        i += 8;
    }
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return i;
}

// Reads `text` by the grammar; false when it does not match. The significant digits are
// gathered on the way, so a typed amount is read once. A mantissa of more significant digits
// than the extended limit has makes the text invalid whatever follows, so the scan says so as
// soon as it has counted them, without reading the rest.
bool Scan(std::string_view text, Scanned& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    std::int64_t shift = 0; // significant digits before the separator, less the zeros after it
    bool overLimit = false;
    const auto takeDigits = [&](bool afterSeparator) {
        const std::size_t begin = i;
        if (out.count == 0) { // zeros before the first significant digit only move the point
            i = SkipRepeated(text, i, '0');
            if (afterSeparator) {
                shift -= static_cast<std::int64_t>(i - begin);
            }
        }
        const std::size_t significant = i;
        std::int64_t room = kExactDigits - out.count;
        for (; room >= 8 && n - i >= 8 && fast_float::is_made_of_eight_digits_fast(text.data() + i);
             room -= 8, i += 8) {
            out.leading = out.leading * 100'000'000 +
                          fast_float::parse_eight_digits_unrolled(text.data() + i);
        }
        for (; room > 0 && i < n && IsDigit(text[i]); --room, ++i) {
            out.leading = out.leading * 10 + static_cast<std::uint64_t>(text[i] - '0');
        }
        // Past the limit's number of digits the text is invalid: read no further.
        // (The count so far is within the limit, so `limit` is at least 1, and the loops above
        // took fewer digits than that.)
        const auto limit = static_cast<std::size_t>(detail::kExtendedLimitDigits - out.count) + 1;
        i = SkipDigits(text.substr(0, significant + std::min(limit, n - significant)), i);
        if (i - significant == limit) {
            overLimit = true;
        }
        out.count += static_cast<std::int64_t>(i - significant);
        if (!afterSeparator) {
            shift += static_cast<std::int64_t>(i - significant);
        }
        return text.substr(begin, i - begin);
    };

    i = SkipRepeated(text, i, ' ');
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        out.negative = text[i] == '-';
        ++i;
    }
    out.whole = takeDigits(false);
    if (overLimit) {
        return false;
    }
    bool separator = false;
    if (i < n && text[i] == DecimalSeparator) {
        separator = true;
        ++i;
        out.fraction = takeDigits(true);
    }
    if (overLimit || (out.whole.empty() && !separator)) {
        return false;
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        i = SkipRepeated(text, i, '0'); // leading zeros leave the exponent 0
        // Reading stops once the exponent reaches 500, so it never exceeds 4999.
        while (i < n && IsDigit(text[i]) && out.exponent < 500) {
            out.exponent = out.exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent) {
            out.exponent = -out.exponent;
        }
    }
    i = SkipRepeated(text, i, ' ');
    out.valuePoint = out.exponent + shift;
    return i == n;
}

} // namespace

namespace {

// The double of w * 10^q from integers alone, or false when it cannot be decided so; w below
// 10^19. fast_float's Eisel-Lemire step multiplies w by a 128-bit power of five from its table
// and rounds to nearest even, or says that it cannot decide (power2 < 0), which is rare; the
// exact path then answers. Nothing here is a floating-point instruction, so the caller's
// rounding mode, masks and flags neither change the result nor are touched. The library's own
// from_chars is not used: it first tries a multiplication in floating point, which rounds in
// the caller's mode and raises the inexact flag. Exponents beyond the table give 0 (below half
// the smallest subnormal) or the overflow error.
// An overflow is reported through `overflow` with the result true.
bool IntegerDouble(std::uint64_t w, std::int64_t q, bool negative, std::uint64_t& bits,
                   bool& overflow) {
    using Binary = fast_float::binary_format<double>;
    const fast_float::adjusted_mantissa rounded = fast_float::compute_float<Binary>(q, w);
    if (rounded.power2 < 0) {
        return false;
    }
    if (rounded.power2 == Binary::infinite_power()) {
        overflow = true;
        return true;
    }
    const std::uint64_t sign = negative ? kSignBit : 0;
    bits = sign | rounded.mantissa |
           (static_cast<std::uint64_t>(rounded.power2) << Binary::mantissa_explicit_bits());
    return true;
}

// The doubles of w / 10^k for k of 0 to 3 and w from 0 to 10^k: the amounts in the cube with
// at most three decimals, which are what painters type ("0.5", "0.25", "0.125") and what a
// million-line input mostly holds. IntegerDouble works each out once, at the first amount read
// (about 1,100 of them, microseconds), so a table entry is that step's answer by construction;
// one it cannot decide is left to the caller's path. A lookup costs a fraction of the 128-bit
// product it saves.
constexpr std::size_t kShortDecimalStart[] = {0, 2, 13, 114};
constexpr std::uint64_t kShortDecimalLimit[] = {1, 10, 100, 1000};
constexpr std::uint64_t kUndecided = ~std::uint64_t{0}; // no double has these bits here

const std::array<std::uint64_t, 1115>& ShortDecimals() {
    static const std::array<std::uint64_t, 1115> table = [] {
        std::array<std::uint64_t, 1115> doubles{};
        for (std::size_t k = 0; k < std::size(kShortDecimalStart); ++k) {
            for (std::uint64_t w = 0; w <= kShortDecimalLimit[k]; ++w) {
                std::uint64_t bits = 0;
                bool overflow = false;
                doubles[kShortDecimalStart[k] + static_cast<std::size_t>(w)] =
                    IntegerDouble(w, -static_cast<std::int64_t>(k), false, bits, overflow)
                        ? bits
                        : kUndecided;
            }
        }
        return doubles;
    }();
    return table;
}

// Where a plain amount stops: at one byte, the fields' separator (or a NUL, which the full scan
// is left to read), or at a line's end.
struct StopAt {
    char stop;
    bool operator()(char c) const { return c == stop; }
};
struct StopAtLineEnd {
    bool operator()(char c) const { return c == '\n' || c == '\r'; }
};

// The commonest typed amount, a sign and at most 19 digits around one separator with nothing
// else ("0.125", "-3."), in one pass from `p` up to `end` or the first byte that `isStop` takes,
// where `p` is left; false for any other text, which the full scan reads. A space is never taken
// for the separator here: the scan skips leading spaces first. Never overflows: 19 digits stay
// below 10^19.
template <typename IsStop>
[[gnu::always_inline]] inline bool PlainAmountAt(const char*& p, const char* const end,
                                                 IsStop isStop, std::uint64_t& bits) {
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) {
        ++p;
    }
    // The digits before the separator, then those after it, each run in a loop of its own.
    std::uint64_t w = 0;
    const char* const whole = p;
    for (; p != end && IsDigit(*p); ++p) {
        w = w * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    std::int64_t fraction = 0;
    const bool separator = p != end && !isStop(*p);
    if (separator) {
        if (*p != DecimalSeparator || *p == ' ') {
            return false;
        }
        const char* const first = ++p;
        for (; p != end && IsDigit(*p); ++p) {
            w = w * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        if (p != end && !isStop(*p)) {
            return false;
        }
        fraction = p - first;
    }
    const std::int64_t digits = (p - whole) - std::int64_t{separator};
    if (digits == 0 || digits > kExactDigits) {
        return false;
    }
    const std::uint64_t sign = negative ? kSignBit : 0;
    if (w == 0) {
        bits = sign;
        return true;
    }
    if (fraction <= 3 && w <= kShortDecimalLimit[fraction]) {
        const std::uint64_t known =
            ShortDecimals()[kShortDecimalStart[fraction] + static_cast<std::size_t>(w)];
        if (known != kUndecided) {
            bits = sign | known;
            return true;
        }
    }
    // IntegerDouble's step inline, on what it leaves here: w of 1 to 10^19 - 1 and a power of
    // ten of 0 to -19, so the value is neither beyond the double range nor subnormal.
    using Binary = fast_float::binary_format<double>;
    const fast_float::adjusted_mantissa rounded = fast_float::compute_float<Binary>(-fraction, w);
    if (rounded.power2 < 0 || rounded.power2 == Binary::infinite_power()) {
        return false;
    }
    bits = sign | rounded.mantissa |
           (static_cast<std::uint64_t>(rounded.power2) << Binary::mantissa_explicit_bits());
    return true;
}

// PlainAmountAt on no more than a sign, 19 digits and the separator from `p`, so that a long
// field costs the full scan alone.
template <typename IsStop>
[[gnu::always_inline]] inline bool PlainAmountWithin(const char*& p, const char* const end,
                                                     IsStop isStop, std::uint64_t& bits) {
    const std::size_t longest = static_cast<std::size_t>(kExactDigits) + 3;
    const char* const stop = static_cast<std::size_t>(end - p) > longest ? p + longest : end;
    return PlainAmountAt(p, stop, isStop, bits);
}

[[gnu::always_inline]] inline bool PlainAmount(std::string_view text, std::uint64_t& bits) {
    if (text.size() > static_cast<std::size_t>(kExactDigits) + 2) { // a sign, 19 digits, "."
        return false;
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    // The amount must run to the end: one that stops at a NUL is left to the full scan.
    return PlainAmountAt(p, end, StopAt{'\0'}, bits) && p == end;
}

} // namespace

namespace {

// The bits of TextToFloat's double for a text that is not a plain amount. The value is carried
// as an integer all the way to the caller: a double held in a variable is copied through the
// x87 unit in a build with x87 maths, and loading a subnormal there raises the caller's
// denormal flag. Kept out of line, so that a plain amount's path does not set up its frame.
[[gnu::noinline]] TextError FullTextToBits(std::string_view text, std::uint64_t& result) {
    bool overflow = false;
    Scanned scanned;
    if (!Scan(text, scanned)) {
        return TextError::NotANumber;
    }

    const std::uint64_t zero = scanned.negative ? kSignBit : 0;
    result = zero;
    const std::int64_t count = scanned.count;
    if (count == 0) {
        return TextError::None;
    }
    // The integer of the mantissa digits (k digits) and the value must both stay below the
    // extended limit, an integer of kExtendedLimitDigits digits: only the same number of digits
    // needs a closer look.
    const std::int64_t valuePoint = scanned.valuePoint;
    if (count > detail::kExtendedLimitDigits || valuePoint > detail::kExtendedLimitDigits) {
        return TextError::NotANumber;
    }

    // Up to 19 significant digits from integers alone, unless the step cannot decide; values of
    // 10^4932 or more need the extended limit's closer look below.
    if (std::uint64_t bits = 0;
        count <= kExactDigits && valuePoint < detail::kExtendedLimitDigits &&
        IntegerDouble(scanned.leading, valuePoint - count, scanned.negative, bits, overflow)) {
        result = bits;
        return overflow ? TextError::Overflow : TextError::None;
    }

    // The significant digits d1 ... dk as text.
    std::string_view whole = scanned.whole;
    std::string_view fraction = scanned.fraction;
    const auto firstNonZero = [](std::string_view digits) {
        const std::size_t at = digits.find_first_not_of('0');
        return at == std::string_view::npos ? digits.size() : at;
    };
    whole.remove_prefix(firstNonZero(whole));
    if (whole.empty()) {
        fraction.remove_prefix(firstNonZero(fraction));
    }

    // The significant digits, then "e" and the power of ten, in one piece for from_chars: on
    // the stack for typed amounts, on the heap for long mantissas (at most 4933 digits here).
    std::string heap;
    char stack[64];
    const std::size_t size = static_cast<std::size_t>(count) + 24;
    char* const normalised = size <= sizeof stack ? stack : (heap.resize(size), heap.data());
    char* end = std::copy(fraction.begin(), fraction.end(),
                          std::copy(whole.begin(), whole.end(), normalised));
    const std::string_view digits(normalised, static_cast<std::size_t>(count));
    if ((count == detail::kExtendedLimitDigits || valuePoint == detail::kExtendedLimitDigits) &&
        !detail::BelowExtendedLimit(digits)) {
        return TextError::NotANumber;
    }

    // 10^309 > DBL_MAX and 10^-330 is far below half the smallest subnormal.
    if (valuePoint > 309) {
        return TextError::Overflow;
    }
    if (valuePoint < -330) {
        return TextError::None;
    }

    *end++ = 'e';
    end = std::to_chars(end, normalised + size, valuePoint - count).ptr; // digits * 10^(p - k)

    double magnitude = 0.0;
#if defined(__wasm__)
    // WebAssembly's C++ library has no floating-point from_chars; fast_float's reads any number
    // of digits exactly too, and WebAssembly has one rounding mode and no flags to protect.
    const fast_float::from_chars_result parsed = fast_float::from_chars(normalised, end, magnitude);
    if (parsed.ec == std::errc{} && std::isinf(magnitude)) {
        return TextError::Overflow;
    }
#else
    std::from_chars_result parsed{};
    {
        // libstdc++ rounds in the current rounding mode: make it the default one.
        const detail::DefaultFloatEnvironment environment;
        parsed = std::from_chars(normalised, end, magnitude);
    }
#endif
    if (parsed.ec == std::errc::result_out_of_range) {
        // GCC's from_chars leaves the value unset on underflow to 0 as on overflow.
        return valuePoint > 0 ? TextError::Overflow : TextError::None;
    }
    if (parsed.ec != std::errc{} || parsed.ptr != end) {
        throw std::logic_error("TextToFloat: normalised digits not read whole");
    }
    // The sign goes on as a bit, for the same reason: negating would load the value.
    result = std::bit_cast<std::uint64_t>(magnitude) | zero;
    return TextError::None;
}

// FullTextToBits' bits, or the error it finds thrown.
[[gnu::noinline]] std::uint64_t FullTextToBitsOrThrow(std::string_view text) {
    std::uint64_t bits = 0;
    switch (FullTextToBits(text, bits)) {
    case TextError::None:
        break;
    case TextError::NotANumber:
        throw EConvertError(text);
    case TextError::Overflow:
        throw EOverflow();
    }
    return bits;
}

} // namespace

double TextToFloat(std::string_view text) {
    std::uint64_t bits = 0;
    if (!PlainAmount(text, bits)) {
        bits = FullTextToBitsOrThrow(text);
    }
    return std::bit_cast<double>(bits);
}

TextError TextToFloat(std::string_view text, double& value) {
    std::uint64_t bits = 0;
    const TextError error = PlainAmount(text, bits) ? TextError::None : FullTextToBits(text, bits);
    if (error == TextError::None) {
        value = std::bit_cast<double>(bits);
    }
    return error;
}

bool PlainAmountsToFloats(std::string_view text, char separator,
                          std::span<double> values) noexcept {
    if (separator == DecimalSeparator || separator == '\0') {
        return false;
    }
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            if (p == end || *p != separator) {
                return false;
            }
            ++p;
        }
        std::uint64_t bits = 0;
        if (!PlainAmountWithin(p, end, StopAt{separator}, bits)) {
            return false;
        }
        values[i] = std::bit_cast<double>(bits);
    }
    return p == end;
}

std::size_t PlainAmountLines(std::string_view text, char separator, std::size_t perLine,
                             std::span<double> values, std::size_t& bytes) noexcept {
    bytes = 0;
    if (separator == DecimalSeparator || separator == '\0' || separator == '\n' ||
        separator == '\r' || perLine == 0) {
        return 0;
    }
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* line = begin; // the start of the line being read
    const std::size_t most = values.size() / perLine;
    double* value = values.data();
    std::size_t lines = 0;
    for (; lines < most; ++lines) {
        const char* p = line;
        bool plain = true;
        for (std::size_t i = 1; plain && i < perLine; ++i) {
            std::uint64_t bits = 0;
            plain =
                PlainAmountWithin(p, end, StopAt{separator}, bits) && p != end && *p == separator;
            p += plain ? 1 : 0;
            value[i - 1] = std::bit_cast<double>(bits);
        }
        std::uint64_t bits = 0;
        plain = plain && PlainAmountWithin(p, end, StopAtLineEnd{}, bits);
        if (plain && p != end && *p == '\r') {
            ++p;
        }
        if (!plain || p == end || *p != '\n') {
            break; // the values of this line are left unspecified
        }
        value[perLine - 1] = std::bit_cast<double>(bits);
        value += perLine;
        line = p + 1;
    }
    bytes = static_cast<std::size_t>(line - begin);
    return lines;
}

std::string IntToText(long long value) {
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

} // namespace pigmavel

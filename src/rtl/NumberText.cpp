#include "rtl/NumberText.hpp"

#include "rtl/Errors.hpp"
#include "rtl/ExtendedLimit.hpp"
#include "rtl/FloatEnvironment.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace pigmavel {

char DecimalSeparator = '.';

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The pieces of an accepted text. The mantissa's digits are two runs of the text, `whole`
// before the separator and `fraction` after it.
struct Scanned {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
    std::int64_t exponent = 0;
};

// Reads `text` by the grammar; false when it does not match.
bool Scan(std::string_view text, Scanned& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto skipDigits = [&] {
        const std::size_t begin = i;
        while (i < n && IsDigit(text[i])) {
            ++i;
        }
        return text.substr(begin, i - begin);
    };

    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        out.negative = text[i] == '-';
        ++i;
    }
    out.whole = skipDigits();
    bool separator = false;
    if (i < n && text[i] == DecimalSeparator) {
        separator = true;
        ++i;
        out.fraction = skipDigits();
    }
    if (out.whole.empty() && !separator) {
        return false;
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        // Reading stops once the exponent reaches 500, so it never exceeds 4999.
        while (i < n && IsDigit(text[i]) && out.exponent < 500) {
            out.exponent = out.exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (negativeExponent) {
            out.exponent = -out.exponent;
        }
    }
    while (i < n && text[i] == ' ') {
        ++i;
    }
    return i == n;
}

} // namespace

double TextToFloat(std::string_view text) {
    Scanned scanned;
    if (!Scan(text, scanned)) {
        throw EConvertError(text);
    }

    // The significant digits d1 ... dk: the mantissa digits from the first non-zero one on.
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
    const auto count = static_cast<std::int64_t>(whole.size() + fraction.size());
    const double zero = scanned.negative ? -0.0 : 0.0;
    if (count == 0) {
        return zero;
    }
    // The value is 0.d1 d2 ... dk * 10^valuePoint. The integer of the mantissa digits (k digits)
    // and the value must both stay below the extended limit, an integer of
    // kExtendedLimitDigits digits: only the same number of digits needs a closer look.
    const std::int64_t valuePoint =
        whole.empty() ? scanned.exponent -
                            static_cast<std::int64_t>(scanned.fraction.size() - fraction.size())
                      : scanned.exponent + static_cast<std::int64_t>(whole.size());
    if (count > detail::kExtendedLimitDigits || valuePoint > detail::kExtendedLimitDigits) {
        throw EConvertError(text);
    }

    // Typed amounts take Clinger's fast path: at most 15 digits are exact in a double, so are
    // the powers of ten up to 10^22, and one multiplication or division of exact operands
    // rounds once, correctly, to nearest even.
    if (const std::int64_t scale = valuePoint - count; count <= 15 && scale >= -22 && scale <= 22) {
        std::uint64_t mantissa = 0;
        for (const char digit : whole) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        for (const char digit : fraction) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        const double power = kPowersOfTen[scale < 0 ? -scale : scale];
        double magnitude = static_cast<double>(mantissa);
        {
            const detail::DefaultFloatEnvironment environment;
            detail::Pin(magnitude);
            magnitude = scale < 0 ? magnitude / power : magnitude * power;
            detail::Pin(magnitude);
        }
        return scanned.negative ? -magnitude : magnitude;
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
        throw EConvertError(text);
    }

    // 10^309 > DBL_MAX and 10^-330 is far below half the smallest subnormal.
    if (valuePoint > 309) {
        throw EOverflow();
    }
    if (valuePoint < -330) {
        return zero;
    }

    *end++ = 'e';
    end = std::to_chars(end, normalised + size, valuePoint - count).ptr; // digits * 10^(p - k)

    double magnitude = 0.0;
    std::from_chars_result parsed{};
    {
        // libstdc++ rounds in the current rounding mode: make it the default one.
        const detail::DefaultFloatEnvironment environment;
        parsed = std::from_chars(normalised, end, magnitude);
    }
    if (parsed.ec == std::errc::result_out_of_range) {
        // GCC's from_chars leaves the value unset on underflow to 0 as on overflow.
        if (valuePoint > 0) {
            throw EOverflow();
        }
        return zero;
    }
    if (parsed.ec != std::errc{} || parsed.ptr != end) {
        throw std::logic_error("TextToFloat: normalised digits not read whole");
    }
    return scanned.negative ? -magnitude : magnitude;
}

std::string IntToText(long long value) {
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

} // namespace pigmavel

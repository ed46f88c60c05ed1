#include "rtl/NumberText.hpp"

#include "rtl/Errors.hpp"
#include "rtl/ExtendedLimit.hpp"
#include "rtl/FloatEnvironment.hpp"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <system_error>

namespace pigmavel {

char DecimalSeparator = '.';

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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
        whole.empty() ? scanned.exponent - static_cast<std::int64_t>(scanned.fraction.size() -
                                                                    fraction.size())
                      : scanned.exponent + static_cast<std::int64_t>(whole.size());
    if (count > detail::kExtendedLimitDigits || valuePoint > detail::kExtendedLimitDigits) {
        throw EConvertError(text);
    }

    std::string digits;
    digits.reserve(static_cast<std::size_t>(count) + 8);
    digits.append(whole);
    digits.append(fraction);
    if ((count == detail::kExtendedLimitDigits && !detail::BelowExtendedLimit(digits)) ||
        (valuePoint == detail::kExtendedLimitDigits && !detail::BelowExtendedLimit(digits))) {
        throw EConvertError(text);
    }

    // 10^309 > DBL_MAX and 10^-330 is far below half the smallest subnormal.
    if (valuePoint > 309) {
        throw EOverflow();
    }
    if (valuePoint < -330) {
        return zero;
    }

    const std::int64_t scale = valuePoint - count; // value = digits * 10^scale
    digits += 'e';
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, scale);
    digits.append(buffer, written.ptr);

    double magnitude = 0.0;
    std::from_chars_result parsed{};
    {
        const detail::DefaultFloatEnvironment environment;
        parsed = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    }
    if (parsed.ec == std::errc::result_out_of_range) {
        // GCC's from_chars leaves the value unset on underflow to 0 as on overflow.
        if (valuePoint > 0) {
            throw EOverflow();
        }
        return zero;
    }
    if (parsed.ec != std::errc{} || parsed.ptr != digits.data() + digits.size()) {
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

/*
 * Writes amounts as text and rounds them by that text rather than by their binary value.
 * RoundedAmounts passes finite amounts to detail::DecimalRounded, so its arithmetic is the exact
 * one of Dyadic.cpp.
 */
#include "paint/AmountText.hpp"

#include "paint/Dyadic.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace pigmavel::paint {

std::string AmountText(double amount) {
    // True for -0.0 too, which std::to_chars would write as "-0".
    if (amount == 0.0) {
        return "0";
    }
    if (!std::isfinite(amount)) {
        throw std::invalid_argument("an amount is not a finite number");
    }
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, amount);
    if (error != std::errc{}) {
        throw std::invalid_argument("an amount is not a finite number");
    }
    return std::string(text, end);
}

std::string AmountsText(const RybAmounts& amounts) {
    return AmountText(amounts.red) + ' ' + AmountText(amounts.yellow) + ' ' +
           AmountText(amounts.blue);
}

RybAmounts RoundedAmounts(const RybAmounts& amounts, int decimals) {
    detail::RequireDecimals(decimals);
    const auto rounded = [decimals](double amount) {
        // DecimalRounded parses digits and an exponent, which the text of an infinity or a NaN
        // lacks.
        if (!std::isfinite(amount)) {
            return amount;
        }
        return detail::DecimalRounded(amount, decimals);
    };
    return RybAmounts{rounded(amounts.red), rounded(amounts.yellow), rounded(amounts.blue)};
}

} // namespace pigmavel::paint

#include "paint/AmountText.hpp"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace pigmavel::paint {
namespace {

double Rounded(double amount, double scale) {
    const double scaled = amount * scale;
    // Beyond 2^52 every double is a whole number: no decimals to drop.
    if (!(std::abs(scaled) < 0x1p52)) {
        return amount;
    }
    const double rounded = std::round(scaled) / scale; // k / 10^d, correctly rounded
    return rounded == 0.0 ? 0.0 : rounded;
}

} // namespace

std::string AmountText(double amount) {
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

std::string AmountsText(const TRybAmounts& amounts) {
    return AmountText(amounts.Red) + ' ' + AmountText(amounts.Yellow) + ' ' +
           AmountText(amounts.Blue);
}

TRybAmounts RoundedAmounts(const TRybAmounts& amounts, int decimals) {
    if (decimals < 0 || decimals > 9) {
        throw std::invalid_argument("decimals must be 0 to 9");
    }
    const double scale = std::pow(10.0, decimals);
    return TRybAmounts{Rounded(amounts.Red, scale), Rounded(amounts.Yellow, scale),
                       Rounded(amounts.Blue, scale)};
}

} // namespace pigmavel::paint

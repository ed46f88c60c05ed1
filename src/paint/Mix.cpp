#include "paint/Mix.hpp"

#include <cmath>
#include <stdexcept>

namespace pigmavel::paint {

TRybAmounts Mix(std::span<const TMixPart> parts) {
    if (parts.empty()) {
        throw std::invalid_argument("nothing to mix");
    }
    long double total = 0.0L;
    long double red = 0.0L;
    long double yellow = 0.0L;
    long double blue = 0.0L;
    for (const TMixPart& part : parts) {
        if (!std::isfinite(part.Weight) || part.Weight < 0.0) {
            throw std::invalid_argument("a weight must be a finite number, 0 or more");
        }
        const TRybAmounts& a = part.Amounts;
        if (!std::isfinite(a.Red) || !std::isfinite(a.Yellow) || !std::isfinite(a.Blue)) {
            throw std::domain_error("an amount is not a finite number");
        }
        // Doubles times doubles stay far inside the range of a 15-bit exponent, so nothing
        // here overflows, and the mean of finite amounts lies between them.
        const long double weight = part.Weight;
        total += weight;
        red += weight * a.Red;
        yellow += weight * a.Yellow;
        blue += weight * a.Blue;
    }
    if (total == 0.0L) {
        throw std::invalid_argument("the weights add up to 0");
    }
    return TRybAmounts{static_cast<double>(red / total), static_cast<double>(yellow / total),
                       static_cast<double>(blue / total)};
}

} // namespace pigmavel::paint

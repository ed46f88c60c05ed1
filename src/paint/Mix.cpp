#include "paint/Mix.hpp"

#include "paint/Dyadic.hpp"

#include <cmath>
#include <stdexcept>

namespace pigmavel::paint {
namespace {

using detail::Dyadic;

// Each amount's sum(weight * amount) over the parts, and sum(weight): exact, since products
// and sums of doubles are binary fractions, and finished by `finish` with one rounding.
template <typename Finish> TRybAmounts Mixed(std::span<const TMixPart> parts, Finish finish) {
    if (parts.empty()) {
        throw std::invalid_argument("nothing to mix");
    }
    Dyadic total;
    Dyadic red;
    Dyadic yellow;
    Dyadic blue;
    for (const TMixPart& part : parts) {
        if (!std::isfinite(part.Weight) || part.Weight < 0.0) {
            throw std::invalid_argument("a weight must be a finite number, 0 or more");
        }
        const TRybAmounts& a = part.Amounts;
        if (!std::isfinite(a.Red) || !std::isfinite(a.Yellow) || !std::isfinite(a.Blue)) {
            throw std::domain_error("an amount is not a finite number");
        }
        const Dyadic weight(part.Weight);
        total = total + weight;
        red = red + weight * Dyadic(a.Red);
        yellow = yellow + weight * Dyadic(a.Yellow);
        blue = blue + weight * Dyadic(a.Blue);
    }
    if (total.IsZero()) {
        throw std::invalid_argument("the weights add up to 0");
    }
    return TRybAmounts{finish(red, total), finish(yellow, total), finish(blue, total)};
}

} // namespace

TRybAmounts Mix(std::span<const TMixPart> parts) { return Mixed(parts, Dyadic::RoundedQuotient); }

TRybAmounts Mix(std::span<const TMixPart> parts, int decimals) {
    detail::RequireDecimals(decimals);
    return Mixed(parts, [decimals](const Dyadic& numerator, const Dyadic& denominator) {
        return detail::RoundedToDecimals(numerator, denominator, decimals);
    });
}

} // namespace pigmavel::paint

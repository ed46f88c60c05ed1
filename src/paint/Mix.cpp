#include "paint/Mix.hpp"

#include "paint/Dyadic.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pigmavel::paint {
namespace {

using detail::Dyadic;

// Each amount's sum(weight * amount) over the parts, and sum(weight): exact, since products
// and sums of doubles are binary fractions, and finished by `finish` with one rounding. With
// `decimal`, each weight and amount is its decimal text instead, as a whole number of units of
// 10^-places, the same places for all weights and for all amounts.
template <typename Finish>
TRybAmounts Mixed(std::span<const TMixPart> parts, bool decimal, Finish finish) {
    if (parts.empty()) {
        throw std::invalid_argument("nothing to mix");
    }
    int weightPlaces = 0;
    int amountPlaces = 0;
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
        if (decimal) {
            weightPlaces = std::max(weightPlaces, detail::DecimalPlaces(part.Weight));
            amountPlaces =
                std::max({amountPlaces, detail::DecimalPlaces(a.Red),
                          detail::DecimalPlaces(a.Yellow), detail::DecimalPlaces(a.Blue)});
        }
    }
    const auto exact = [&](double value, int places) {
        return decimal ? detail::DecimalUnits(value, places) : Dyadic(value);
    };
    for (const TMixPart& part : parts) {
        const Dyadic weight = exact(part.Weight, weightPlaces);
        total = total + weight;
        red = red + weight * exact(part.Amounts.Red, amountPlaces);
        yellow = yellow + weight * exact(part.Amounts.Yellow, amountPlaces);
        blue = blue + weight * exact(part.Amounts.Blue, amountPlaces);
    }
    if (total.IsZero()) {
        throw std::invalid_argument("the weights add up to 0");
    }
    const Dyadic denominator = decimal ? total * detail::PowerOfTen(amountPlaces) : total;
    return TRybAmounts{finish(red, denominator), finish(yellow, denominator),
                       finish(blue, denominator)};
}

} // namespace

TRybAmounts Mix(std::span<const TMixPart> parts) {
    return Mixed(parts, false, Dyadic::RoundedQuotient);
}

TRybAmounts Mix(std::span<const TMixPart> parts, int decimals) {
    detail::RequireDecimals(decimals);
    return Mixed(parts, true, [decimals](const Dyadic& numerator, const Dyadic& denominator) {
        return detail::RoundedToDecimals(numerator, denominator, decimals);
    });
}

} // namespace pigmavel::paint

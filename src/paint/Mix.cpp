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
RybAmounts Mixed(std::span<const TMixPart> parts, bool decimal, Finish finish) {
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
        if (!std::isfinite(part.weight) || part.weight < 0.0) {
            throw std::invalid_argument("a weight must be a finite number, 0 or more");
        }
        const RybAmounts& a = part.amounts;
        if (!std::isfinite(a.red) || !std::isfinite(a.yellow) || !std::isfinite(a.blue)) {
            throw std::domain_error("an amount is not a finite number");
        }
        if (decimal) {
            weightPlaces = std::max(weightPlaces, detail::DecimalPlaces(part.weight));
            amountPlaces =
                std::max({amountPlaces, detail::DecimalPlaces(a.red),
                          detail::DecimalPlaces(a.yellow), detail::DecimalPlaces(a.blue)});
        }
    }
    const auto exact = [&](double value, int places) {
        return decimal ? detail::DecimalUnits(value, places) : Dyadic(value);
    };
    for (const TMixPart& part : parts) {
        const Dyadic weight = exact(part.weight, weightPlaces);
        total = total + weight;
        red = red + weight * exact(part.amounts.red, amountPlaces);
        yellow = yellow + weight * exact(part.amounts.yellow, amountPlaces);
        blue = blue + weight * exact(part.amounts.blue, amountPlaces);
    }
    if (total.IsZero()) {
        throw std::invalid_argument("the weights add up to 0");
    }
    const Dyadic denominator = decimal ? total * detail::PowerOfTen(amountPlaces) : total;
    return RybAmounts{finish(red, denominator), finish(yellow, denominator),
                      finish(blue, denominator)};
}

} // namespace

RybAmounts Mix(std::span<const TMixPart> parts) {
    return Mixed(parts, false, Dyadic::RoundedQuotient);
}

RybAmounts Mix(std::span<const TMixPart> parts, int decimals) {
    detail::RequireDecimals(decimals);
    return Mixed(parts, true, [decimals](const Dyadic& numerator, const Dyadic& denominator) {
        return detail::RoundedToDecimals(numerator, denominator, decimals);
    });
}

} // namespace pigmavel::paint

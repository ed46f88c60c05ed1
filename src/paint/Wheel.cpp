#include "paint/Wheel.hpp"

#include "paint/Dyadic.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pigmavel::paint {
namespace {

using detail::Dyadic;

constexpr int kSextantDegrees = 60;

// Which amount moves in each sextant, and which are largest and smallest there.
enum Channel { kRed, kYellow, kBlue };
struct SextantShape {
    Channel largest, smallest, moving;
    bool rising;
};
constexpr SextantShape kShapes[6] = {
    {kRed, kBlue, kYellow, true},  // red -> orange
    {kYellow, kBlue, kRed, false}, // orange -> yellow
    {kYellow, kRed, kBlue, true},  // yellow -> green
    {kBlue, kRed, kYellow, false}, // green -> blue
    {kBlue, kYellow, kRed, true},  // blue -> purple
    {kRed, kYellow, kBlue, false}, // purple -> red
};

double& At(RybAmounts& amounts, Channel channel) {
    return channel == kRed ? amounts.red : channel == kYellow ? amounts.yellow : amounts.blue;
}

void RequireFinite(const RybAmounts& amounts) {
    if (!std::isfinite(amounts.red) || !std::isfinite(amounts.yellow) ||
        !std::isfinite(amounts.blue)) {
        throw std::domain_error("an amount is not a finite number");
    }
}

bool IsGrey(const RybAmounts& a) { return a.red == a.yellow && a.yellow == a.blue; }

// The sextant of amounts that are not all equal. Ties go to the sextant where the tie is the
// start, so each corner lies at fraction 0 of its own sextant: orange (1, 1, 0) is sextant 1
// at 0, not sextant 0 at 1.
int SextantOf(const RybAmounts& a) {
    const double r = a.red;
    const double y = a.yellow;
    const double b = a.blue;
    if (r > y && y >= b) {
        return 0;
    }
    if (y >= r && r > b) {
        return 1;
    }
    if (y > b && b >= r) {
        return 2;
    }
    if (b >= y && y > r) {
        return 3;
    }
    if (b > r && r >= y) {
        return 4;
    }
    return 5; // r >= b > y
}

Dyadic Whole(int value) { return Dyadic::FromInteger(value); }

// The sextant's amounts around the moving one, which is numerator / denominator exactly and is
// finished by `finish`; the largest and the smallest are placed as they are.
template <typename Finish>
RybAmounts Placed(int sextant, double largest, double smallest, const Dyadic& numerator,
                  const Dyadic& denominator, Finish finish) {
    const SextantShape& shape = kShapes[sextant];
    RybAmounts amounts;
    At(amounts, shape.largest) = largest;
    At(amounts, shape.smallest) = smallest;
    At(amounts, shape.moving) = finish(numerator, denominator);
    return amounts;
}

// Largest and smallest of the three amounts.
double LargestOf(const RybAmounts& a) { return std::fmax(a.red, std::fmax(a.yellow, a.blue)); }
double SmallestOf(const RybAmounts& a) { return std::fmin(a.red, std::fmin(a.yellow, a.blue)); }

// A cyclic move of the amounts by `steps` thirds of a turn: red's amount goes to yellow,
// yellow's to blue, blue's to red for each step.
RybAmounts Cycled(RybAmounts a, int steps) {
    for (int i = 0; i < steps; ++i) {
        a = RybAmounts{a.blue, a.red, a.yellow};
    }
    return a;
}

} // namespace

TRybWheel RybToWheel(RybAmounts amounts) {
    RequireFinite(amounts);
    const double largest = LargestOf(amounts);
    if (IsGrey(amounts)) {
        return TRybWheel{0.0, 0.0, largest};
    }
    if (!(largest > 0.0)) {
        throw std::domain_error("no saturation: the largest amount is not above 0");
    }
    // Inside sextant k the hue is 60 (k + along / span), along being how far the moving amount
    // has come from where the sextant starts: one exact quotient, rounded once.
    const int sextant = SextantOf(amounts);
    const SextantShape& shape = kShapes[sextant];
    const Dyadic top(largest);
    const Dyadic bottom(SmallestOf(amounts));
    const Dyadic moving(At(amounts, shape.moving));
    const Dyadic span = top - bottom;
    const Dyadic along = shape.rising ? moving - bottom : top - moving;
    double hue =
        Dyadic::RoundedQuotient(Whole(kSextantDegrees) * (Whole(sextant) * span + along), span);
    if (hue >= 360.0) {
        hue = 0.0;
    }
    return TRybWheel{hue, Dyadic::RoundedQuotient(span, top), largest};
}

RybAmounts WheelToRyb(TRybWheel wheel) {
    if (!std::isfinite(wheel.hue) || !std::isfinite(wheel.saturation) ||
        !std::isfinite(wheel.value)) {
        throw std::domain_error("a wheel coordinate is not a finite number");
    }
    const double largest = wheel.value;
    if (wheel.saturation == 0.0) {
        return RybAmounts{largest, largest, largest};
    }
    if (wheel.saturation < 0.0 || !(largest > 0.0)) {
        throw std::domain_error("a saturation must be 0 or more, and above 0 only with a value "
                                "above 0");
    }
    const Dyadic top(largest);
    const double smallest = (top - top * Dyadic(wheel.saturation)).Rounded();
    if (!std::isfinite(smallest)) {
        throw std::domain_error("the smallest amount, value - value * saturation, is beyond the "
                                "range of a double");
    }
    if (smallest == largest) {
        return RybAmounts{largest, largest, largest};
    }
    // The hue brought into 0 <= hue < 360 exactly: fmod's remainder is exact, and a negative
    // one stands for remainder + 360. The sextant's start, 60 k (or 60 k - 360 for a negative
    // remainder), is a double too, so comparing and subtracting it are exact.
    const double remainder = std::fmod(wheel.hue, 360.0);
    const double turnStart = remainder < 0.0 ? -360.0 : 0.0;
    int sextant = 5;
    while (remainder < turnStart + kSextantDegrees * sextant) {
        --sextant;
    }
    const Dyadic degrees = Dyadic(remainder) - Dyadic(turnStart + kSextantDegrees * sextant);
    // The moving amount is smallest + span * degrees / 60 where it rises, largest - that where
    // it falls.
    const Dyadic bottom(smallest);
    const Dyadic travelled = (top - bottom) * degrees;
    const Dyadic numerator = kShapes[sextant].rising ? Whole(kSextantDegrees) * bottom + travelled
                                                     : Whole(kSextantDegrees) * top - travelled;
    return Placed(sextant, largest, smallest, numerator, Whole(kSextantDegrees),
                  Dyadic::RoundedQuotient);
}

namespace {

// The amounts and the turn as exact numbers: the doubles' own values (scales 1), or, for
// amounts a painter reads with few decimals, their decimal texts as whole numbers of units of
// 10^-places (each scale 10^places).
struct ExactTurnInputs {
    Dyadic largest, smallest, moving, turn;
    Dyadic amountScale, turnScale;
};

// The turn, the moving amount finished by `finish`, the others by `place`.
template <typename Finish, typename Place>
RybAmounts Turned(RybAmounts amounts, double degrees, bool decimal, Finish finish, Place place) {
    RequireFinite(amounts);
    if (!std::isfinite(degrees)) {
        throw std::domain_error("the turn is not a finite number");
    }
    const auto placeAll = [&](const RybAmounts& a) {
        return RybAmounts{place(a.red), place(a.yellow), place(a.blue)};
    };
    if (IsGrey(amounts)) {
        return placeAll(amounts);
    }
    const int sextant = SextantOf(amounts);
    const SextantShape& shape = kShapes[sextant];
    const double largest = LargestOf(amounts);
    const double smallest = SmallestOf(amounts);
    const double moving = At(amounts, shape.moving);

    // The turn brought into -360 < turn < 360: fmod's remainder is exact. A decimal turn is
    // reduced as a decimal, by the nearest whole number of turns (beyond 2^53 degrees every
    // double is a whole number and fmod's remainder is used as it is).
    ExactTurnInputs in{Dyadic(largest), Dyadic(smallest),
                       Dyadic(moving),  Dyadic(std::fmod(degrees, 360.0)),
                       Whole(1),        Whole(1)};
    if (decimal) {
        const int places =
            std::max({detail::DecimalPlaces(largest), detail::DecimalPlaces(smallest),
                      detail::DecimalPlaces(moving)});
        in.largest = detail::DecimalUnits(largest, places);
        in.smallest = detail::DecimalUnits(smallest, places);
        in.moving = detail::DecimalUnits(moving, places);
        in.amountScale = detail::PowerOfTen(places);
        if (std::abs(degrees) < 0x1p53) {
            const int turnPlaces = detail::DecimalPlaces(degrees);
            in.turnScale = detail::PowerOfTen(turnPlaces);
            const Dyadic fullTurn = Whole(360) * in.turnScale;
            const Dyadic turn = detail::DecimalUnits(degrees, turnPlaces);
            std::int64_t turns = 0;
            Dyadic::RoundedHalfAwayQuotient(turn, fullTurn, turns);
            in.turn = turn - Dyadic::FromInteger(turns) * fullTurn;
        }
    }
    // Whole thirds of a turn move the amounts round without arithmetic.
    for (const int thirds : {-2, -1, 0, 1, 2}) {
        if (Compare(in.turn, Whole(120 * thirds) * in.turnScale) == 0) {
            return placeAll(Cycled(amounts, (thirds + 3) % 3));
        }
    }
    // The colour sits `along` / span of the way through its sextant k; turned, it sits at
    // P = k + along / span + turn / 60 sextants, which is X / (60 span) with
    // X = 60 k span + 60 along + turn span. With j the whole number with j <= P < j + 1, the
    // turned colour lies in sextant j mod 6, (X - 60 j span) / (60 span) of the way through,
    // so its moving amount is smallest + (X - 60 j span) / 60 where it rises, or largest minus
    // that where it falls: span cancels, and the one division is the last step. With the
    // turn in units of 1 / turnScale, X is kept times turnScale.
    const Dyadic span = in.largest - in.smallest;
    const Dyadic along = shape.rising ? in.moving - in.smallest : in.largest - in.moving;
    const Dyadic sixty = Whole(kSextantDegrees) * in.turnScale;
    const Dyadic sixtySpan = sixty * span;
    const Dyadic position =
        Whole(sextant) * sixtySpan + sixty * along + in.turn * span; // X; -6 < P < 12
    // j from an estimate of P in doubles, then made exact.
    double fraction = (shape.rising ? moving - smallest : largest - moving) / (largest - smallest);
    if (!(fraction >= 0.0 && fraction <= 1.0)) { // the span overflowed
        fraction = 0.0;
    }
    const double estimate =
        std::floor(sextant + fraction + std::fmod(degrees, 360.0) / kSextantDegrees);
    int whole = std::clamp(static_cast<int>(estimate), -6, 11);
    while (Compare(position, Whole(whole) * sixtySpan) < 0) {
        --whole;
    }
    while (Compare(position, Whole(whole + 1) * sixtySpan) >= 0) {
        ++whole;
    }
    const Dyadic into = position - Whole(whole) * sixtySpan;
    const int turned = (whole % 6 + 6) % 6;
    const Dyadic numerator =
        kShapes[turned].rising ? sixty * in.smallest + into : sixty * in.largest - into;
    return Placed(turned, place(largest), place(smallest), numerator, sixty * in.amountScale,
                  finish);
}

double Kept(double amount) { return amount; }

} // namespace

RybAmounts TurnHue(RybAmounts amounts, double degrees) {
    return Turned(amounts, degrees, false, Dyadic::RoundedQuotient, Kept);
}

RybAmounts TurnHue(RybAmounts amounts, double degrees, int decimals) {
    detail::RequireDecimals(decimals);
    return Turned(
        amounts, degrees, true,
        [decimals](const Dyadic& numerator, const Dyadic& denominator) {
            return detail::RoundedToDecimals(numerator, denominator, decimals);
        },
        [decimals](double amount) { return detail::DecimalRounded(amount, decimals); });
}

} // namespace pigmavel::paint

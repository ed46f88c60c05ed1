#include "paint/Wheel.hpp"

#include <cmath>
#include <stdexcept>

namespace pigmavel::paint {
namespace {

// The hue as a sextant (0 red-orange, 1 orange-yellow, 2 yellow-green, 3 green-blue,
// 4 blue-purple, 5 purple-red) and the fraction 0 <= f <= 1 of the way through it. Inside
// sextant k the largest amount, the smallest and the one that moves are fixed; the moving one
// rises from the smallest to the largest in the even sextants and falls back in the odd ones.
// The fraction is carried with a 64-bit significand (or more) so that the one rounding to a
// double at the end decides the result.
struct Position {
    int sextant = 0;
    long double fraction = 0.0L;
};

constexpr double kSextantDegrees = 60.0;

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

double& At(TRybAmounts& amounts, Channel channel) {
    return channel == kRed ? amounts.Red : channel == kYellow ? amounts.Yellow : amounts.Blue;
}
double At(const TRybAmounts& amounts, Channel channel) {
    return channel == kRed ? amounts.Red : channel == kYellow ? amounts.Yellow : amounts.Blue;
}

void RequireFinite(const TRybAmounts& amounts) {
    if (!std::isfinite(amounts.Red) || !std::isfinite(amounts.Yellow) ||
        !std::isfinite(amounts.Blue)) {
        throw std::domain_error("an amount is not a finite number");
    }
}

bool IsGrey(const TRybAmounts& a) { return a.Red == a.Yellow && a.Yellow == a.Blue; }

// The sextant of amounts that are not all equal. Ties go to the sextant where the tie is the
// start, so each corner lies at fraction 0 of its own sextant: orange (1, 1, 0) is sextant 1
// at 0, not sextant 0 at 1.
int SextantOf(const TRybAmounts& a) {
    const double r = a.Red;
    const double y = a.Yellow;
    const double b = a.Blue;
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

Position PositionOf(const TRybAmounts& amounts) {
    Position position;
    position.sextant = SextantOf(amounts);
    const SextantShape& shape = kShapes[position.sextant];
    const long double largest = At(amounts, shape.largest);
    const long double smallest = At(amounts, shape.smallest);
    const long double moving = At(amounts, shape.moving);
    const long double span = largest - smallest;
    position.fraction = shape.rising ? (moving - smallest) / span : (largest - moving) / span;
    return position;
}

// The amounts at `position` between `largest` and `smallest`; those two are placed as they
// are, and the moving amount is rounded once and kept between them.
TRybAmounts AmountsAt(const Position& position, double largest, double smallest) {
    const SextantShape& shape = kShapes[position.sextant];
    const long double span = static_cast<long double>(largest) - smallest;
    const long double step = span * position.fraction;
    double moving = static_cast<double>(shape.rising ? smallest + step : largest - step);
    moving = std::fmin(std::fmax(moving, smallest), largest);
    TRybAmounts amounts;
    At(amounts, shape.largest) = largest;
    At(amounts, shape.smallest) = smallest;
    At(amounts, shape.moving) = moving;
    return amounts;
}

// `position` moved on by `sextants` (any finite number of sextants, reduced modulo 6).
Position Moved(Position position, long double sextants) {
    long double place = std::fmod(position.sextant + position.fraction + sextants, 6.0L);
    if (place < 0) {
        place += 6.0L;
    }
    long double whole = std::floor(place);
    if (whole >= 6.0L) { // place rounded up to 6
        whole = 0.0L;
        place = 0.0L;
    }
    position.sextant = static_cast<int>(whole);
    position.fraction = place - whole;
    return position;
}

// Largest and smallest of the three amounts.
double LargestOf(const TRybAmounts& a) { return std::fmax(a.Red, std::fmax(a.Yellow, a.Blue)); }
double SmallestOf(const TRybAmounts& a) { return std::fmin(a.Red, std::fmin(a.Yellow, a.Blue)); }

// A cyclic move of the amounts by `steps` thirds of a turn: red's amount goes to yellow,
// yellow's to blue, blue's to red for each step.
TRybAmounts Cycled(TRybAmounts a, int steps) {
    for (int i = 0; i < steps; ++i) {
        a = TRybAmounts{a.Blue, a.Red, a.Yellow};
    }
    return a;
}

} // namespace

TRybWheel RybToWheel(TRybAmounts amounts) {
    RequireFinite(amounts);
    const double largest = LargestOf(amounts);
    if (IsGrey(amounts)) {
        return TRybWheel{0.0, 0.0, largest};
    }
    if (!(largest > 0.0)) {
        throw std::domain_error("no saturation: the largest amount is not above 0");
    }
    const Position position = PositionOf(amounts);
    // Formed with a 64-bit significand, so the hue lies within little more than its own
    // rounding to double of the exact one.
    double hue = static_cast<double>((position.sextant + position.fraction) * kSextantDegrees);
    if (hue >= 360.0) {
        hue = 0.0;
    }
    const long double span = static_cast<long double>(largest) - SmallestOf(amounts);
    return TRybWheel{hue, static_cast<double>(span / largest), largest};
}

TRybAmounts WheelToRyb(TRybWheel wheel) {
    if (!std::isfinite(wheel.Hue) || !std::isfinite(wheel.Saturation) ||
        !std::isfinite(wheel.Value)) {
        throw std::domain_error("a wheel coordinate is not a finite number");
    }
    const double largest = wheel.Value;
    if (wheel.Saturation == 0.0) {
        return TRybAmounts{largest, largest, largest};
    }
    if (wheel.Saturation < 0.0 || !(largest > 0.0)) {
        throw std::domain_error("a saturation must be 0 or more, and above 0 only with a value "
                                "above 0");
    }
    const double smallest = static_cast<double>(static_cast<long double>(largest) -
                                                static_cast<long double>(largest) *
                                                    static_cast<long double>(wheel.Saturation));
    if (smallest == largest) {
        return TRybAmounts{largest, largest, largest};
    }
    const Position position =
        Moved(Position{}, static_cast<long double>(wheel.Hue) / kSextantDegrees);
    return AmountsAt(position, largest, smallest);
}

TRybAmounts TurnHue(TRybAmounts amounts, double degrees) {
    RequireFinite(amounts);
    if (!std::isfinite(degrees)) {
        throw std::domain_error("the turn is not a finite number");
    }
    if (IsGrey(amounts)) {
        return amounts;
    }
    long double turn = std::fmod(static_cast<long double>(degrees), 360.0L);
    if (turn < 0) {
        turn += 360.0L;
    }
    // Whole thirds of a turn move the amounts round; half a turn mirrors each amount between
    // the largest and the smallest. Both keep every amount a plain copy where they can.
    const int sixths = std::fmod(turn, 60.0L) == 0.0L ? static_cast<int>(turn / 60.0L) : -1;
    if (sixths >= 0) {
        TRybAmounts result = amounts;
        if (sixths % 2 == 1) {
            const long double sum = static_cast<long double>(LargestOf(amounts)) +
                                    static_cast<long double>(SmallestOf(amounts));
            const auto mirror = [&](double amount) {
                if (amount == LargestOf(amounts)) {
                    return SmallestOf(amounts);
                }
                if (amount == SmallestOf(amounts)) {
                    return LargestOf(amounts);
                }
                return static_cast<double>(sum - amount);
            };
            result = TRybAmounts{mirror(amounts.Red), mirror(amounts.Yellow), mirror(amounts.Blue)};
        }
        // An odd number of sixths is half a turn (the mirror) and then (sixths - 3) / 2 thirds.
        const int thirds = sixths % 2 == 0 ? sixths / 2 : ((sixths - 3) / 2 + 3) % 3;
        return Cycled(result, thirds);
    }
    const Position position = Moved(PositionOf(amounts), turn / kSextantDegrees);
    return AmountsAt(position, LargestOf(amounts), SmallestOf(amounts));
}

} // namespace pigmavel::paint

// The painter's wheel on any amounts: TurnHue keeps the largest and the smallest amount, the
// wheel's round trip stays within five units in the last place of the value, and a colour
// mixed with itself is itself. Input: four doubles (red, yellow, blue, turn), raw bytes.
#include "paint/Mix.hpp"
#include "paint/Wheel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

using pigmavel::paint::TRybAmounts;

void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

double Largest(const TRybAmounts& a) { return std::max({a.Red, a.Yellow, a.Blue}); }
double Smallest(const TRybAmounts& a) { return std::min({a.Red, a.Yellow, a.Blue}); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double values[4] = {};
    std::memcpy(values, data, std::min(size, sizeof values));
    const TRybAmounts amounts{values[0], values[1], values[2]};
    const double turn = values[3];
    const bool finite =
        std::isfinite(amounts.Red) && std::isfinite(amounts.Yellow) && std::isfinite(amounts.Blue);
    if (!finite || !std::isfinite(turn)) {
        try {
            pigmavel::paint::TurnHue(amounts, turn);
            Require(false);
        } catch (const std::domain_error&) {
        }
        return 0;
    }

    const TRybAmounts turned = pigmavel::paint::TurnHue(amounts, turn);
    Require(Largest(turned) == Largest(amounts));
    Require(Smallest(turned) == Smallest(amounts));

    const double weights[] = {std::abs(turn), 1.0};
    const pigmavel::paint::TMixPart parts[] = {{amounts, weights[0]}, {amounts, weights[1]}};
    Require(pigmavel::paint::Mix(parts) == amounts);

    // The round trip, for amounts from 0 up with a normal value.
    if (Smallest(amounts) >= 0.0 && Largest(amounts) >= 0x1p-1000) {
        const pigmavel::paint::TRybWheel wheel = pigmavel::paint::RybToWheel(amounts);
        Require(wheel.Hue >= 0.0 && wheel.Hue < 360.0);
        Require(wheel.Saturation >= 0.0 && wheel.Saturation <= 1.0);
        const TRybAmounts back = pigmavel::paint::WheelToRyb(wheel);
        Require(Largest(back) == wheel.Value);
        const double ulp = std::nextafter(wheel.Value, INFINITY) - wheel.Value;
        for (const auto& [was, is] :
             {std::pair{amounts.Red, back.Red}, std::pair{amounts.Yellow, back.Yellow},
              std::pair{amounts.Blue, back.Blue}}) {
            Require(std::abs(was - is) <= 5 * ulp);
        }
    }
    return 0;
}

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

using pigmavel::RybAmounts;

void Require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

double Largest(const RybAmounts& a) { return std::max({a.red, a.yellow, a.blue}); }
double Smallest(const RybAmounts& a) { return std::min({a.red, a.yellow, a.blue}); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double values[4] = {};
    std::memcpy(values, data, std::min(size, sizeof values));
    const RybAmounts amounts{values[0], values[1], values[2]};
    const double turn = values[3];
    const bool finite =
        std::isfinite(amounts.red) && std::isfinite(amounts.yellow) && std::isfinite(amounts.blue);
    if (!finite || !std::isfinite(turn)) {
        try {
            pigmavel::paint::TurnHue(amounts, turn);
            Require(false);
        } catch (const std::domain_error&) {
        }
        return 0;
    }

    const RybAmounts turned = pigmavel::paint::TurnHue(amounts, turn);
    Require(Largest(turned) == Largest(amounts));
    Require(Smallest(turned) == Smallest(amounts));

    const double weights[] = {std::abs(turn), 1.0};
    const pigmavel::paint::TMixPart parts[] = {{amounts, weights[0]}, {amounts, weights[1]}};
    Require(pigmavel::paint::Mix(parts) == amounts);

    // The round trip, for amounts from 0 up with a normal value.
    if (Smallest(amounts) >= 0.0 && Largest(amounts) >= 0x1p-1000) {
        const pigmavel::paint::TRybWheel wheel = pigmavel::paint::RybToWheel(amounts);
        Require(wheel.hue >= 0.0 && wheel.hue < 360.0);
        Require(wheel.saturation >= 0.0 && wheel.saturation <= 1.0);
        const RybAmounts back = pigmavel::paint::WheelToRyb(wheel);
        Require(Largest(back) == wheel.value);
        const double ulp = std::nextafter(wheel.value, INFINITY) - wheel.value;
        for (const auto& [was, is] :
             {std::pair{amounts.red, back.red}, std::pair{amounts.yellow, back.yellow},
              std::pair{amounts.blue, back.blue}}) {
            Require(std::abs(was - is) <= 5 * ulp);
        }
    }
    return 0;
}

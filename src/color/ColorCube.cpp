// The single call: the fast run of one colour on the vector unit in use (ColorLanes.cpp), and
// where it is unsure the steps with the 64-bit significand (ColorSteps.cpp), whose answer it is.
// Colours of amounts in tenths are remembered once known (ColorTenths.hpp).

#include "color/ColorCube.hpp"
#include "color/ColorLanes.hpp"
#include "color/ColorSteps.hpp"
#include "color/ColorTenths.hpp"

#include "rtl/FloatEnvironment.hpp"

namespace pigmavel {

namespace detail {
std::array<std::atomic<std::uint32_t>, kTenthsColors> tenthsColors{};
} // namespace detail

namespace {

// The single call, inlined into both its forms: on 32-bit x86 a double passed on to a further
// call may be copied through the x87 unit before that call's environment guard, where a caller's
// precision control would round it.
[[gnu::always_inline]] inline ColorError ConvertOne(double red, double yellow, double blue,
                                                    TColor& color) noexcept {
    // The amounts' bits are read as integers, before any floating-point operation.
    const int tenths = detail::TenthsIndex(red, yellow, blue);
    if (tenths >= 0 && detail::KnownTenthsColor(tenths, color)) {
        return ColorError::None;
    }
    ColorError error = ColorError::None;
    {
        const detail::DoubleFloatEnvironment environment;
        detail::Pin(red);
        detail::Pin(yellow);
        detail::Pin(blue);
        color = 0;
        if (!detail::FastRybColorToRgbLanes(red, yellow, blue, color)) {
            error = detail::RybColorToRgbStepByStep(red, yellow, blue, color);
        }
        detail::Pin(color);
    }
    // Tenths lie in the cube, where no step fails.
    if (tenths >= 0 && error == ColorError::None) {
        detail::RememberTenthsColor(tenths, color);
    }
    return error;
}

} // namespace

ColorError RybColorToRgb(double red, double yellow, double blue, TColor& color) noexcept {
    return ConvertOne(red, yellow, blue, color);
}

TColor RybColorToRgb(double red, double yellow, double blue) {
    TColor color = 0;
    detail::ThrowColorError(ConvertOne(red, yellow, blue, color));
    return color;
}

} // namespace pigmavel

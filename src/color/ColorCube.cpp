// The single call: the fast run of one colour on the vector unit in use (ColorLanes.cpp), and
// where it is unsure the steps with the 64-bit significand (ColorSteps.cpp), whose answer it is.

#include "color/ColorCube.hpp"
#include "color/ColorLanes.hpp"
#include "color/ColorSteps.hpp"

#include "rtl/FloatEnvironment.hpp"

namespace pigmavel {
namespace {

// The single call, inlined into both its forms: on 32-bit x86 a double passed on to a further
// call may be copied through the x87 unit before that call's environment guard, where a caller's
// precision control would round it.
[[gnu::always_inline]] inline ColorError ConvertOne(double red, double yellow, double blue,
                                                    TColor& color) noexcept {
#if defined(__x86_64__) && defined(__SSE2_MATH__)
    // Most amounts are converted without switching the environment (on AVX-512); the doubles
    // arrive in SSE registers, so nothing needs pinning on this side of a switch.
    if (detail::FastRybColorToRgbInAnyEnvironment(red, yellow, blue, color)) {
        return ColorError::None;
    }
#endif
    const detail::DoubleFloatEnvironment environment;
    detail::Pin(red);
    detail::Pin(yellow);
    detail::Pin(blue);
    color = 0;
    ColorError error = ColorError::None;
    if (!detail::FastRybColorToRgbLanes(red, yellow, blue, color)) {
        error = detail::RybColorToRgbStepByStep(red, yellow, blue, color);
    }
    detail::Pin(color);
    return error;
}

} // namespace

ColorError RybColorToRgb(double red, double yellow, double blue, TColor& color) noexcept {
    return ConvertOne(red, yellow, blue, color);
}

TColor RybColorToRgb(double red, double yellow, double blue) {
    TColor color = 0;
    if (const ColorError error = ConvertOne(red, yellow, blue, color); error != ColorError::None)
        [[unlikely]] {
        detail::ThrowColorError(error);
    }
    return color;
}

} // namespace pigmavel

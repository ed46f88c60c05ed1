// The batch converter: the fast run over the whole batch on the vector unit in use
// (ColorLanes.cpp), which settles most colours its first run leaves unsure on the lanes too,
// then, for each colour still unsure, the single call's own two runs.

#include "color/ColorBatch.hpp"
#include "color/ColorCube.hpp"
#include "color/ColorLanes.hpp"

#include "rtl/FloatEnvironment.hpp"

#include <cstddef>
#include <stdexcept>

namespace pigmavel {

std::size_t RybColorsToRgb(std::span<const RybAmounts> amounts, std::span<TColor> colors,
                           std::span<ColorError> errors) {
    if (colors.size() != amounts.size() || errors.size() != amounts.size()) {
        throw std::invalid_argument("RybColorsToRgb: amounts, colors and errors differ in length");
    }
    const detail::DoubleFloatEnvironment environment;
    std::size_t failed = 0;
    if (detail::FastRybColorsToRgbLanes(amounts, colors, errors) != 0) {
        for (std::size_t i = 0; i < amounts.size(); ++i) {
            if (errors[i] != detail::kUnsure) {
                continue;
            }
            errors[i] = ColorError::None;
            // The single call's run first: it shows round amounts' blends exact.
            if (detail::FastRybColorToRgbLanes(amounts[i].red, amounts[i].yellow, amounts[i].blue,
                                               colors[i])) {
                continue;
            }
            errors[i] = detail::RybColorToRgbStepByStep(amounts[i].red, amounts[i].yellow,
                                                        amounts[i].blue, colors[i]);
            failed += errors[i] != ColorError::None;
        }
    }
    return failed;
}

} // namespace pigmavel

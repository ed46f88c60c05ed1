/*
 * Converts a batch of amounts in one call and turns the converter's per-colour error codes into
 * exceptions.
 */
#include "paint/PictureColors.hpp"

#include "color/ColorBatch.hpp"
#include "rtl/Errors.hpp"

#include <stdexcept>
#include <vector>

namespace pigmavel::paint {

void ColorsOf(std::span<const RybAmounts> amounts, std::span<TColor> colors) {
    if (colors.size() != amounts.size()) {
        throw std::invalid_argument("as many colours as amounts are needed");
    }
    std::vector<ColorError> errors(amounts.size());
    if (RybColorsToRgb(amounts, colors, errors) != 0) {
        // Scanned in input order, so with Overflow at 2 and InvalidOp at 5 it is EOverflow that is
        // thrown.
        for (const ColorError error : errors) {
            if (error == ColorError::Overflow) {
                throw EOverflow();
            }
            if (error == ColorError::InvalidOp) {
                throw EInvalidOp();
            }
        }
    }
}

} // namespace pigmavel::paint

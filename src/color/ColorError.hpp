#pragma once

#include <cstdint>

namespace pigmavel {

// What became of one colour: converted, or the error RybColorToRgb throws for it.
enum class ColorError : std::uint8_t {
    None,      // converted
    Overflow,  // RybColorToRgb throws EOverflow ("Floating point overflow")
    InvalidOp, // RybColorToRgb throws EInvalidOp ("Invalid floating point operation")
};

} // namespace pigmavel

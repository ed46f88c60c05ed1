#pragma once

// The fast run on the processor's vectors (ColorLanes.cpp), for the single call and the batch:
// the vector unit chosen at run time, the same answers as the run on doubles. Internal to the
// core: no environment switch here, the callers make it (FastRybColorToRgbInAnyEnvironment
// needs none).

#include "color/ColorError.hpp"
#include "color/RybAmounts.hpp"
#include "color/TColor.hpp"

#include <cstddef>
#include <span>

namespace pigmavel::detail {

// A batch colour the fast run leaves to the step-by-step run; never returned to a caller.
inline constexpr auto kUnsure = static_cast<ColorError>(0xFF);

// The fast run on doubles of one colour (FastRybColorToRgb) with the processor's vectors where
// it has them, the same answers: true with the colour, or false when some step is unsure.
bool FastRybColorToRgbLanes(double red, double yellow, double blue, TColor& color) noexcept;

// The same in any floating-point environment, which it neither depends on nor changes, on
// vector units that can (AVX-512): true with the colour; false where the caller must switch to
// the default environment and ask FastRybColorToRgbLanes (a round amount, unless the colour is
// a remembered one of tenths; an amount whose float is 0, subnormal or not finite; a step
// unsure; or no such unit).
bool FastRybColorToRgbInAnyEnvironment(double red, double yellow, double blue,
                                       TColor& color) noexcept;

// The fast run over a batch of one length: each colour's error None, or kUnsure where the
// step-by-step run must answer. Returns how many colours are unsure.
std::size_t FastRybColorsToRgbLanes(std::span<const RybAmounts> amounts, std::span<TColor> colors,
                                    std::span<ColorError> errors);

// The vector units the fast runs can use on this processor, best first; the last has no vectors
// or only the build's baseline ones. The best is used unless a test chooses another.
std::size_t VectorUnitCount() noexcept;
const char* VectorUnitName(std::size_t index) noexcept;
void UseVectorUnit(std::size_t index) noexcept;

// What an x86 processor and its system offer the vector units, asked of the processor itself
// (cpuid and xgetbv) once, the first time a unit is chosen: SSSE3 with SSE4.1 and 4.2; AVX,
// AVX2, BMI1, BMI2 and FMA, with the system saving the 256-bit registers; AVX-512 F, VL, DQ and
// BW, with the system saving the 512-bit and mask registers. Each implies the one before. All
// false on other processors.
struct ProcessorUnits {
    bool sse4 = false;
    bool avx2 = false;
    bool avx512 = false;
};
ProcessorUnits OfferedUnits() noexcept;

} // namespace pigmavel::detail

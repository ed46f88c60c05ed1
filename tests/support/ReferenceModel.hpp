#pragma once

// A plainly written reference of RybColorToRgb for the differential test and the fuzz target.
// It follows the model's arithmetic step by step, with the 64-bit significand on the x87 unit
// where the hardware has one (else on the software type the x87 machines check against their
// hardware), and it finds the errors the way the hardware reports them: the overflow flag after
// each rounding to float (an infinite value counts as beyond the float range too), the invalid
// flag after rounding v * 255 to int64 (raised for a NaN as well as for a value out of range),
// instead of the model's explicit range checks. It reads the corners from the model's table.

#include "color/TColor.hpp"

namespace pigmavel::test {

enum class ReferenceOutcome { Color, Overflow, InvalidOp };

struct ReferenceResult {
    ReferenceOutcome outcome = ReferenceOutcome::Color;
    TColor color = 0;
    friend bool operator==(const ReferenceResult&, const ReferenceResult&) = default;
};

// Thrown by the steps below when the hardware reports the error.
struct ReferenceError {
    ReferenceOutcome outcome;
};

// a + t^2 (3 - 2t) (b - a) with the 64-bit significand, rounded once to float; throws
// ReferenceError{Overflow} when that rounding overflows. Call it in the default environment.
float ReferenceStep(float t, float a, float b);

// The colour of the amounts, or the error RybColorToRgb must throw for them. Runs in round to
// nearest with the x87 unit at 64 bits, whatever the caller's environment.
ReferenceResult ReferenceColor(double red, double yellow, double blue);

} // namespace pigmavel::test

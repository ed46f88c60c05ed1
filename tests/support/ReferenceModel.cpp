/*
 * Computes the expected colour, or the expected error, for three amounts, so that the model can be
 * compared with it. The amounts are narrowed to float, blended per channel over the eight cube
 * corners, first along blue, then yellow, then red, and scaled to a byte. A failing step throws
 * ReferenceError, which ReferenceColor catches and turns into a result. The steps depend on the
 * floating-point environment that ReferenceColor sets up first, and those that read the status
 * flags clear them just before the operation they judge.
 */
#include "support/ReferenceModel.hpp"

#include "color/CubeCorners.hpp"
#include "rtl/Extended.hpp"
#include "rtl/FloatEnvironment.hpp"
#include "support/HardwareFlags.hpp"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace pigmavel::test {
namespace {

float Narrow(double x) {
    test::ClearHardwareFlags();
    // The volatile store makes the rounding to float happen here, between clearing the flag and
    // reading it. The isinf test is needed too: an infinite input converts exactly and raises no
    // overflow. A NaN passes both tests and fails later in Scale.
    volatile float narrowed = static_cast<float>(x);
    if (test::HardwareFlagRaised(FE_OVERFLOW) || std::isinf(narrowed)) {
        throw ReferenceError{ReferenceOutcome::Overflow};
    }
    return narrowed;
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
long long Scale(float v) {
    test::ClearHardwareFlags();
    // llrint rounds in the current mode, under ReferenceColor to nearest with ties to even: 0.5
    // gives 127.5 and so 128.
    const long long rounded = std::llrint(static_cast<long double>(v) * 255.0L);
    if (test::HardwareFlagRaised(FE_INVALID)) {
        throw ReferenceError{ReferenceOutcome::InvalidOp};
    }
    return rounded;
}
#else
long long Scale(float v) {
    std::int64_t rounded = 0;
    if (!(Extended::FromFloat(v) * Extended::FromFloat(255)).ToInt64(rounded)) {
        throw ReferenceError{ReferenceOutcome::InvalidOp};
    }
    return rounded;
}
#endif

} // namespace

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The steps on the x87 unit itself, whose long double has the 64-bit significand; the model's
// steps are software, so this compares the two.
float ReferenceStep(float t, float a, float b) {
    const long double T = t;
    const long double weight = T * T * (3.0L - 2.0L * T);
    test::ClearHardwareFlags();
    // weight is 0 at t = 0, 0.5 at t = 0.5 and 1 at t = 1; a t outside that range is not clamped
    // and can drive the result past float.
    volatile float result = static_cast<float>(a + weight * (static_cast<long double>(b) - a));
    if (test::HardwareFlagRaised(FE_OVERFLOW) || std::isinf(result)) {
        throw ReferenceError{ReferenceOutcome::Overflow};
    }
    return result;
}
#else
// No x87 unit: the steps on the software type, which the x87 machines compare with their
// hardware operation by operation. This still checks the model's fast run on doubles.
float ReferenceStep(float t, float a, float b) {
    const Extended T = Extended::FromFloat(t);
    const Extended weight = T * T * (Extended::FromFloat(3) - Extended::FromFloat(2) * T);
    const Extended A = Extended::FromFloat(a);
    const float result = (A + weight * (Extended::FromFloat(b) - A)).ToFloat();
    if (std::isinf(result)) {
        throw ReferenceError{ReferenceOutcome::Overflow};
    }
    return result;
}
#endif

ReferenceResult ReferenceColor(double red, double yellow, double blue) {
    const detail::DefaultFloatEnvironment environment;
    using detail::kCorner;
    try {
        const float r = Narrow(red);
        const float y = Narrow(yellow);
        const float b = Narrow(blue);
        std::uint8_t bytes[3];
        for (std::size_t channel = 0; channel < 3; ++channel) {
            float alongBlue[4];
            for (int ry = 0; ry < 4; ++ry) { // (red, yellow) = (0,0), (0,1), (1,0), (1,1)
                alongBlue[ry] = ReferenceStep(b, kCorner[ry / 2][ry % 2][0][channel],
                                              kCorner[ry / 2][ry % 2][1][channel]);
            }
            const float f0 = ReferenceStep(y, alongBlue[0], alongBlue[1]);
            const float f1 = ReferenceStep(y, alongBlue[2], alongBlue[3]);
            const long long rounded = Scale(ReferenceStep(r, f0, f1));
            // The cast keeps the low eight bits, so a result outside 0..255 wraps instead of
            // saturating: 256 gives 0 and -1 gives 255.
            bytes[channel] = static_cast<std::uint8_t>(static_cast<unsigned long long>(rounded));
        }
        return {ReferenceOutcome::Color, MakeColor(bytes[0], bytes[1], bytes[2])};
    } catch (const ReferenceError& e) {
        return {e.outcome, 0};
    }
}

} // namespace pigmavel::test

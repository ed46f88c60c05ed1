// libFuzzer target for RybColorToRgb and CubicInterpolate. The input is one byte that picks a
// floating-point environment, then two triples of doubles (missing bytes are zero). Each
// triple goes to RybColorToRgb under that environment, one straight after the other, so the
// second call runs after whatever the first left behind; the first 12 bytes of the doubles are
// also read as three floats for CubicInterpolate. Every call must give what a reference
// written here gives, in the default environment, and hand the environment back as it was.
//
// The reference follows the arithmetic of the model plainly in long double, with the 64-bit
// intermediates it documents (53 bits would change some results: where b - a nearly cancels a
// in one interpolation, and bytes far outside the cube), but finds the errors the way the
// hardware reports them: the overflow flag after each rounding to float (an infinite value
// counts as beyond the float range too), the invalid flag after llrintl's rounding of v * 255
// to int64 (raised for a NaN as well as for a value out of range).
// After the doubles, two bytes and eight more make a batch for RybColorsToRgb: its length (0 to
// 40), its start in the buffer (0 to 7), and which colour each entry is (either triple, or a
// colour inside the cube); each entry must give what the reference gives for it alone.
// A disagreement prints both sides and aborts, which libFuzzer reports as a crash.

#include "../tests/support/HostileFloatEnvironment.hpp"

#include "color/ColorBatch.hpp"
#include "color/ColorCube.hpp"
#include "rtl/Errors.hpp"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

namespace {

using pigmavel::testing::Attempt;
using pigmavel::testing::CaptureFloatState;
using pigmavel::testing::FloatState;
using pigmavel::testing::Outcome;

const std::string kOverflow = "EOverflow: Floating point overflow";
const std::string kInvalidOp = "EInvalidOp: Invalid floating point operation";

// The corner table, red, green, blue per corner, indexed [red][yellow][blue].
const float kCorner[2][2][2][3] = {
    {{{1.0f, 1.0f, 1.0f}, {0.163f, 0.373f, 0.6f}}, {{1.0f, 1.0f, 0.0f}, {0.0f, 0.66f, 0.2f}}},
    {{{1.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.5f}}, {{1.0f, 0.5f, 0.0f}, {0.2f, 0.094f, 0.0f}}},
};

struct ReferenceError {
    std::string message;
};

// The precision inside one interpolation and of the scaling by 255.
using Intermediate = long double;

float RoundToFloat(Intermediate value) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const float rounded = static_cast<float>(value);
    if (std::fetestexcept(FE_OVERFLOW) != 0 || std::isinf(rounded)) {
        throw ReferenceError{kOverflow};
    }
    return rounded;
}

float Interpolate(float t, float a, float b) {
    const Intermediate wide = t;
    const Intermediate ease = (wide * wide) * (3.0L - 2.0L * wide);
    return RoundToFloat(ease * (static_cast<Intermediate>(b) - a) + a);
}

std::uint32_t Byte(float v) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const long long rounded = std::llrintl(static_cast<Intermediate>(v) * 255.0L);
    if (std::fetestexcept(FE_INVALID) != 0) {
        throw ReferenceError{kInvalidOp};
    }
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(rounded) & 0xFFu);
}

std::uint32_t ReferenceColor(double red, double yellow, double blue) {
    const float r = RoundToFloat(red);
    const float y = RoundToFloat(yellow);
    const float b = RoundToFloat(blue);
    std::uint32_t color = 0;
    for (int channel = 0; channel < 3; ++channel) {
        float e[2][2];
        for (int ri = 0; ri < 2; ++ri) {
            for (int yi = 0; yi < 2; ++yi) {
                e[ri][yi] =
                    Interpolate(b, kCorner[ri][yi][0][channel], kCorner[ri][yi][1][channel]);
            }
        }
        const float f0 = Interpolate(y, e[0][0], e[0][1]);
        const float f1 = Interpolate(y, e[1][0], e[1][1]);
        color |= Byte(Interpolate(r, f0, f1)) << (8 * channel);
    }
    return color;
}

template <class Call> Outcome Reference(Call call) {
    Outcome outcome;
    try {
        outcome.bits = pigmavel::testing::BitsOf(call());
    } catch (const ReferenceError& error) {
        outcome.error = error.message;
    }
    std::feclearexcept(FE_ALL_EXCEPT);
    return outcome;
}

// The environment the core is called in, from the control byte: bits 0-1 the rounding mode,
// 2-3 the x87 precision, 4 flush-to-zero, 5 flags already raised, 6 every trap unmasked.
void ApplyEnvironment(std::uint8_t control) {
    static const int kRounding[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
    std::fesetround(kRounding[control & 3]);
#if defined(__x86_64__)
    using namespace pigmavel::testing;
    static const std::uint16_t kPrecision[] = {0x0300, kX87Precision53, kX87Precision24, 0x0300};
    SetX87Control(kX87PrecisionMask, kPrecision[(control >> 2) & 3]);
    if ((control & 0x10) != 0) {
        SetMxcsr(kMxcsrFlushDenormals);
    }
#endif
    if ((control & 0x20) != 0) {
        std::feraiseexcept(pigmavel::testing::kEveryTrap);
    } else if ((control & 0x40) != 0) {
        feenableexcept(pigmavel::testing::kEveryTrap);
    }
}

struct Observed {
    Outcome outcome;
    FloatState before;
    FloatState after;
};

// Nothing but the call runs between applying the environment and restoring the default one:
// with traps unmasked, any arithmetic of ours would trap.
template <class Call> Observed Hostile(std::uint8_t control, Call call) {
    Observed observed;
    ApplyEnvironment(control);
    observed.before = CaptureFloatState();
    observed.outcome = Attempt(call);
    observed.after = CaptureFloatState();
    std::fesetenv(FE_DFL_ENV);
    return observed;
}

[[noreturn]] void Fail(const std::string& call, const Observed& got, const Outcome& want) {
    std::fprintf(stderr, "%s\n  got:  %s\n  want: %s\n  environment before %s\n  after %s\n",
                 call.c_str(), pigmavel::testing::Describe(got.outcome).c_str(),
                 pigmavel::testing::Describe(want).c_str(),
                 pigmavel::testing::Describe(got.before).c_str(),
                 pigmavel::testing::Describe(got.after).c_str());
    std::abort();
}

bool IsNaN(const Outcome& outcome) {
    float value = 0;
    std::memcpy(&value, &outcome.bits, sizeof value);
    return outcome.error.empty() && std::isnan(value);
}

std::string Triple(const char* name, double a, double b, double c) {
    char text[160];
    std::snprintf(text, sizeof text, "%s(%a, %a, %a)", name, a, b, c);
    return text;
}

Outcome BatchOutcome(pigmavel::TColor color, pigmavel::ColorError error) {
    switch (error) {
    case pigmavel::ColorError::None:
        return {color, {}};
    case pigmavel::ColorError::Overflow:
        return {color, kOverflow};
    case pigmavel::ColorError::InvalidOp:
        return {color, kInvalidOp};
    }
    return {color, "ColorError " + std::to_string(static_cast<int>(error))};
}

void CheckBatch(std::uint8_t control, const double* amounts, const std::uint8_t* spec) {
    constexpr std::size_t kMaxLength = 40;
    const std::size_t length = spec[0] % (kMaxLength + 1);
    const std::size_t offset = spec[1] % 8;
    std::uint64_t pick = 0;
    std::memcpy(&pick, spec + 2, sizeof pick);
    pigmavel::RybAmounts buffer[kMaxLength + 8] = {};
    Outcome want[kMaxLength];
    for (std::size_t k = 0; k < length; ++k) {
        const unsigned which = static_cast<unsigned>(pick >> (2 * (k % 32))) & 3u;
        const double step = static_cast<double>(k) / kMaxLength;
        buffer[offset + k] = which < 2
                                 ? pigmavel::RybAmounts{amounts[3 * which], amounts[3 * which + 1],
                                                        amounts[3 * which + 2]}
                                 : pigmavel::RybAmounts{step, 1.0 - step, step * step};
        const auto& a = buffer[offset + k];
        want[k] = Reference([&] { return ReferenceColor(a.red, a.yellow, a.blue); });
    }
    pigmavel::TColor colors[kMaxLength + 8];
    pigmavel::ColorError errors[kMaxLength + 8];
    const std::span<const pigmavel::RybAmounts> in(buffer + offset, length);
    const Observed got = Hostile(control, [&] {
        return pigmavel::RybColorsToRgb(in, std::span(colors + 7 - offset, length),
                                        std::span(errors + 7 - offset, length));
    });
    std::size_t failed = 0;
    for (std::size_t k = 0; k < length; ++k) {
        const Outcome one = BatchOutcome(colors[7 - offset + k], errors[7 - offset + k]);
        failed += !want[k].error.empty();
        const Outcome expected = want[k].error.empty() ? want[k] : Outcome{0, want[k].error};
        if (!(one == expected) || !(got.after == got.before)) {
            const auto& a = buffer[offset + k];
            Fail(Triple("RybColorsToRgb entry", a.red, a.yellow, a.blue) + " of " +
                     std::to_string(length),
                 {one, got.before, got.after}, expected);
        }
    }
    if (!(got.outcome == Outcome{failed, {}})) {
        Fail("RybColorsToRgb's count of failed colours", got, Outcome{failed, {}});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[1 + 6 * sizeof(double) + 2 + sizeof(std::uint64_t)] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    const std::uint8_t control = bytes[0];
    double amounts[6];
    std::memcpy(amounts, bytes + 1, sizeof amounts);
    float floats[3];
    std::memcpy(floats, bytes + 1, sizeof floats);

    std::fesetenv(FE_DFL_ENV);
    for (int call = 0; call < 2; ++call) {
        const double* a = amounts + 3 * call;
        const Outcome want = Reference([&] { return ReferenceColor(a[0], a[1], a[2]); });
        const Observed got =
            Hostile(control, [&] { return pigmavel::RybColorToRgb(a[0], a[1], a[2]); });
        if (!(got.outcome == want) || !(got.after == got.before)) {
            Fail(Triple("RybColorToRgb", a[0], a[1], a[2]), got, want);
        }
    }

    const Outcome want = Reference([&] { return Interpolate(floats[0], floats[1], floats[2]); });
    const Observed got = Hostile(
        control, [&] { return pigmavel::CubicInterpolate(floats[0], floats[1], floats[2]); });
    const bool bothNaN = IsNaN(got.outcome) && IsNaN(want);
    if ((!(got.outcome == want) && !bothNaN) || !(got.after == got.before)) {
        Fail(Triple("CubicInterpolate", floats[0], floats[1], floats[2]), got, want);
    }

    CheckBatch(control, amounts, bytes + 1 + sizeof amounts);
    return 0;
}

// libFuzzer target for RybColorToRgb and CubicInterpolate. The input is one byte that picks a
// floating-point environment, then two triples of doubles (missing bytes are zero). Each
// triple goes to RybColorToRgb under that environment, one straight after the other, so the
// second call runs after whatever the first left behind; the first 12 bytes of the doubles are
// also read as three floats for CubicInterpolate. Every call must give what the tests'
// reference model (support/ReferenceModel.hpp) gives in the default environment, and hand the
// environment back as it was.
// After the doubles, two bytes and eight more make a batch for RybColorsToRgb: its length (0 to
// 40), its start in the buffer (0 to 7), and which colour each entry is (either triple, or a
// colour inside the cube); each entry must give what the reference gives for it alone.
// A disagreement prints both sides and aborts, which libFuzzer reports as a crash.

#include "support/HostileFloatEnvironment.hpp"
#include "support/ReferenceModel.hpp"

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

using pigmavel::test::Attempt;
using pigmavel::test::CaptureFloatState;
using pigmavel::test::FloatState;
using pigmavel::test::Outcome;
using pigmavel::test::ReferenceError;
using pigmavel::test::ReferenceOutcome;

const std::string kOverflow = "EOverflow: Floating point overflow";
const std::string kInvalidOp = "EInvalidOp: Invalid floating point operation";

const std::string& MessageOf(ReferenceOutcome outcome) {
    return outcome == ReferenceOutcome::Overflow ? kOverflow : kInvalidOp;
}

std::uint32_t ReferenceColor(double red, double yellow, double blue) {
    const pigmavel::test::ReferenceResult result =
        pigmavel::test::ReferenceColor(red, yellow, blue);
    if (result.outcome != ReferenceOutcome::Color) {
        throw ReferenceError{result.outcome};
    }
    return result.color;
}

template <class Call> Outcome Reference(Call call) {
    Outcome outcome;
    try {
        outcome.bits = pigmavel::test::BitsOf(call());
    } catch (const ReferenceError& error) {
        outcome.error = MessageOf(error.outcome);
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
    using namespace pigmavel::test;
    static const std::uint16_t kPrecision[] = {0x0300, kX87Precision53, kX87Precision24, 0x0300};
    SetX87Control(kX87PrecisionMask, kPrecision[(control >> 2) & 3]);
    if ((control & 0x10) != 0) {
        SetMxcsr(0, kMxcsrFlushDenormals);
    }
#endif
    if ((control & 0x20) != 0) {
        std::feraiseexcept(pigmavel::test::kEveryTrap);
    } else if ((control & 0x40) != 0) {
        feenableexcept(pigmavel::test::kEveryTrap);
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
    std::fprintf(
        stderr, "%s\n  got:  %s\n  want: %s\n  environment before %s\n  after %s\n", call.c_str(),
        pigmavel::test::Describe(got.outcome).c_str(), pigmavel::test::Describe(want).c_str(),
        pigmavel::test::Describe(got.before).c_str(), pigmavel::test::Describe(got.after).c_str());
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

    const Outcome want =
        Reference([&] { return pigmavel::test::ReferenceStep(floats[0], floats[1], floats[2]); });
    const Observed got = Hostile(
        control, [&] { return pigmavel::CubicInterpolate(floats[0], floats[1], floats[2]); });
    const bool bothNaN = IsNaN(got.outcome) && IsNaN(want);
    if ((!(got.outcome == want) && !bothNaN) || !(got.after == got.before)) {
        Fail(Triple("CubicInterpolate", floats[0], floats[1], floats[2]), got, want);
    }

    CheckBatch(control, amounts, bytes + 1 + sizeof amounts);
    return 0;
}

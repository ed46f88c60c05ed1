#pragma once

// Floating-point environments a caller may hand to the core, and a way to run one call under
// each of them and see both its outcome and what it did to the environment.
//
// Nothing between switching the environment and switching it back may print, compare doubles
// through GoogleTest or otherwise compute: with every trap unmasked an inexact operation in the
// test's own code would raise SIGFPE. RunUnder() therefore only records, and the checks come
// after the test's own environment is back.

#include "rtl/Errors.hpp"

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <typeinfo>

namespace pigmavel::test {

#if defined(__x86_64__) || defined(__i386__)
#define PIGMAVEL_TEST_X86 1
#elif defined(__aarch64__)
#define PIGMAVEL_TEST_AARCH64 1
#endif

#if PIGMAVEL_TEST_X86
// x87 precision control, bits 8-9: 00 single (24 bits), 10 double (53 bits), 11 extended.
constexpr std::uint16_t kX87PrecisionMask = 0x0300;
constexpr std::uint16_t kX87Precision53 = 0x0200;
constexpr std::uint16_t kX87Precision24 = 0x0000;
constexpr std::uint16_t kX87ExceptionMasks = 0x003F;
// MXCSR flush-to-zero (bit 15) and denormals-are-zero (bit 6); exception masks in bits 7-12.
constexpr std::uint32_t kMxcsrFlushToZero = 0x8000;
constexpr std::uint32_t kMxcsrDenormalsAreZero = 0x0040;
constexpr std::uint32_t kMxcsrFlushDenormals = kMxcsrFlushToZero | kMxcsrDenormalsAreZero;
constexpr std::uint32_t kMxcsrExceptionMasks = 0x1F80;

inline std::uint16_t X87Control() {
    std::uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return control;
}

inline void SetX87Control(std::uint16_t clear, std::uint16_t set) {
    const auto control = static_cast<std::uint16_t>((X87Control() & ~clear) | set);
    __asm__ volatile("fldcw %0" : : "m"(control));
}

inline std::uint32_t Mxcsr() {
    std::uint32_t mxcsr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    return mxcsr;
}

inline void SetMxcsr(std::uint32_t clear, std::uint32_t set) {
    const std::uint32_t mxcsr = (Mxcsr() & ~clear) | set;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}
#elif PIGMAVEL_TEST_AARCH64
// FPCR: flush-to-zero (bit 24) and default-NaN mode (bit 25); rounding and trap enables are
// set through <cfenv>.
constexpr std::uint64_t kFpcrFlushToZero = std::uint64_t{1} << 24;
constexpr std::uint64_t kFpcrDefaultNaN = std::uint64_t{1} << 25;

inline std::uint64_t Fpcr() {
    std::uint64_t fpcr = 0;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
}

inline std::uint64_t Fpsr() {
    std::uint64_t fpsr = 0;
    __asm__ volatile("mrs %0, fpsr" : "=r"(fpsr));
    return fpsr;
}

inline void SetFpcr(std::uint64_t set) {
    const std::uint64_t fpcr = Fpcr() | set;
    __asm__ volatile("msr fpcr, %0" : : "r"(fpcr));
}
#endif

// Unmasks the traps of `exceptions` (FE_* bits); the glibc call where there is one, else the
// x86 registers' masks. A machine that cannot trap (most ARM cores) keeps them masked.
inline void EnableTraps(int exceptions) {
#if defined(__GLIBC__)
    feenableexcept(exceptions);
#elif PIGMAVEL_TEST_X86
    // The FE_* bits are the x87 mask bits and, shifted by 7, the MXCSR ones.
    SetX87Control(static_cast<std::uint16_t>(exceptions & kX87ExceptionMasks), 0);
    SetMxcsr(static_cast<std::uint32_t>(exceptions & kX87ExceptionMasks) << 7, 0);
#else
    (void)exceptions;
#endif
}

// Whether this machine can unmask traps at all (ARM cores mostly cannot, nor can qemu's).
inline bool TrapsCanBeUnmasked() {
#if defined(__GLIBC__)
    std::fenv_t saved{};
    std::fegetenv(&saved);
    const bool unmasked = feenableexcept(FE_INVALID) != -1 && (fegetexcept() & FE_INVALID) != 0;
    std::fesetenv(&saved);
    return unmasked;
#elif PIGMAVEL_TEST_X86
    return true;
#else
    return false;
#endif
}

inline int TrappedExceptions() {
#if defined(__GLIBC__)
    return fegetexcept();
#elif PIGMAVEL_TEST_X86
    return ~X87Control() & kX87ExceptionMasks & FE_ALL_EXCEPT;
#else
    return 0;
#endif
}

// The parts of the environment a caller can observe. On x86 the registers themselves: the x87
// control word (precision, rounding, masks), the x87 status flags, and MXCSR (rounding, masks,
// flags, flush-to-zero, denormals-are-zero); on 64-bit ARM the FPCR (rounding, trap enables,
// flush-to-zero, default NaN) and the FPSR (flags). The x87 instruction and operand pointers
// in a saved fenv_t change with every x87 instruction and say nothing about the environment.
struct FloatState {
    int rounding = 0;
    int raised = 0;
    int trapped = 0;
#if PIGMAVEL_TEST_X86
    std::uint16_t x87Control = 0;
    std::uint16_t x87Flags = 0;
    std::uint32_t mxcsr = 0;
#elif PIGMAVEL_TEST_AARCH64
    std::uint64_t fpcr = 0;
    std::uint64_t fpsr = 0;
#endif
    bool operator==(const FloatState&) const = default;
};

inline FloatState CaptureFloatState() {
    FloatState state;
    state.rounding = std::fegetround();
    state.raised = std::fetestexcept(FE_ALL_EXCEPT);
    state.trapped = TrappedExceptions();
#if PIGMAVEL_TEST_X86
    std::uint16_t status = 0;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    state.x87Control = X87Control();
    state.mxcsr = Mxcsr();
    state.x87Flags = static_cast<std::uint16_t>(status & 0x3F);
#elif PIGMAVEL_TEST_AARCH64
    state.fpcr = Fpcr();
    state.fpsr = Fpsr();
#endif
    return state;
}

inline std::ostream& operator<<(std::ostream& out, const FloatState& state) {
    out << std::hex << "{rounding 0x" << state.rounding << ", raised 0x" << state.raised
        << ", trapped 0x" << state.trapped;
#if PIGMAVEL_TEST_X86
    out << ", x87 control 0x" << state.x87Control << ", x87 flags 0x" << state.x87Flags
        << ", mxcsr 0x" << state.mxcsr;
#elif PIGMAVEL_TEST_AARCH64
    out << ", fpcr 0x" << state.fpcr << ", fpsr 0x" << state.fpsr;
#endif
    return out << std::dec << "}";
}

// Every trap but the ones whose flags are raised anyway by ordinary arithmetic would be too
// gentle: inexact is unmasked as well, so any operation the core lets through unshielded traps.
constexpr int kEveryTrap = FE_INEXACT | FE_UNDERFLOW | FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

struct HostileEnvironment {
    const char* name;
    void (*apply)();
};

inline void PrintTo(const HostileEnvironment& environment, std::ostream* out) {
    *out << environment.name;
}

// The environments every core entry point is run under. "Default" is there too: a call must not
// leave flags behind even when the caller set nothing.
inline const HostileEnvironment kHostileEnvironments[] = {
    {"Default", [] {}},
    {"TowardZero", [] { std::fesetround(FE_TOWARDZERO); }},
    {"Upward", [] { std::fesetround(FE_UPWARD); }},
    {"Downward", [] { std::fesetround(FE_DOWNWARD); }},
    {"EveryTrapUnmasked", [] { EnableTraps(kEveryTrap); }},
    // Flags a failed computation of the caller's own left behind (and that a careless callee
    // would either clear or add to).
    {"FlagsAlreadyRaised", [] { std::feraiseexcept(kEveryTrap); }},
#if PIGMAVEL_TEST_X86
    {"X87Precision53", [] { SetX87Control(kX87PrecisionMask, kX87Precision53); }},
    {"X87Precision24", [] { SetX87Control(kX87PrecisionMask, kX87Precision24); }},
    {"FlushDenormalsToZero", [] { SetMxcsr(0, kMxcsrFlushDenormals); }},
    // Each alone too: code that does not switch MXCSR may meet either without the other.
    {"FlushToZeroOnly", [] { SetMxcsr(0, kMxcsrFlushToZero); }},
    {"DenormalsAreZeroOnly", [] { SetMxcsr(0, kMxcsrDenormalsAreZero); }},
    // Flags pending under a non-default control word: the x87 environment must come back whole.
    {"FlagsRaisedPrecision53Downward",
     [] {
         std::fesetround(FE_DOWNWARD);
         SetX87Control(kX87PrecisionMask, kX87Precision53);
         std::feraiseexcept(kEveryTrap);
     }},
    {"AllAtOnce",
     [] {
         std::fesetround(FE_UPWARD);
         SetX87Control(kX87PrecisionMask, kX87Precision24);
         SetMxcsr(0, kMxcsrFlushDenormals);
         EnableTraps(kEveryTrap);
     }},
#elif PIGMAVEL_TEST_AARCH64
    {"FlushToZero", [] { SetFpcr(kFpcrFlushToZero); }},
    {"DefaultNaN", [] { SetFpcr(kFpcrDefaultNaN); }},
    {"FlagsRaisedFlushToZeroDownward",
     [] {
         std::fesetround(FE_DOWNWARD);
         SetFpcr(kFpcrFlushToZero);
         std::feraiseexcept(kEveryTrap);
     }},
    {"AllAtOnce",
     [] {
         std::fesetround(FE_UPWARD);
         SetFpcr(kFpcrFlushToZero | kFpcrDefaultNaN);
         EnableTraps(kEveryTrap);
     }},
#endif
};

// What one call gave: the result's bits, or the error's class and message.
struct Outcome {
    std::uint64_t bits = 0;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    if (!outcome.error.empty()) {
        return out << outcome.error;
    }
    return out << "0x" << std::hex << std::setw(16) << std::setfill('0') << outcome.bits
               << std::dec;
}

template <class Value> std::uint64_t BitsOf(Value value) {
    static_assert(sizeof(Value) <= sizeof(std::uint64_t));
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

inline std::string ErrorName(const std::exception& error) {
    if (dynamic_cast<const EConvertError*>(&error) != nullptr) {
        return "EConvertError";
    }
    if (dynamic_cast<const EOverflow*>(&error) != nullptr) {
        return "EOverflow";
    }
    if (dynamic_cast<const EInvalidOp*>(&error) != nullptr) {
        return "EInvalidOp";
    }
    return typeid(error).name();
}

template <class Call> Outcome Attempt(Call call) {
    Outcome outcome;
    try {
        outcome.bits = BitsOf(call());
    } catch (const std::exception& error) {
        outcome.error = ErrorName(error) + ": " + error.what();
    }
    return outcome;
}

// One call under `environment`, and the environment just before and just after it.
struct Observed {
    Outcome outcome;
    FloatState before;
    FloatState after;
};

template <class Call> Observed RunUnder(const HostileEnvironment& environment, Call call) {
    std::fenv_t own{};
    std::fegetenv(&own);
#if PIGMAVEL_TEST_X86
    // MinGW-w64's fesetenv puts back the x87 unit but not MXCSR.
    const std::uint32_t ownMxcsr = Mxcsr();
#endif
    std::feclearexcept(FE_ALL_EXCEPT);
    environment.apply();
    Observed observed;
    observed.before = CaptureFloatState();
    observed.outcome = Attempt(call);
    observed.after = CaptureFloatState();
    std::fesetenv(&own);
#if PIGMAVEL_TEST_X86
    SetMxcsr(~std::uint32_t{0}, ownMxcsr);
#endif
    return observed;
}

// The streamed text of a value, for failure messages.
template <class Value> std::string Describe(const Value& value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace pigmavel::test

#pragma once

#include <cfenv>
#include <cstdint>

namespace pigmavel::detail {

// Runs the enclosed arithmetic in the default floating-point environment: round to nearest
// with ties to even, every exception masked, on x86 the x87 unit at its full 64-bit
// significand and SSE without flush-to-zero or denormals-are-zero. The caller's environment,
// its status flags included, is put back on every exit, a thrown error too, so a call neither
// depends on what the caller set nor leaves a trace in it.
//
// On x86 the registers are read and written directly: fegetenv and fesetenv save and load the
// whole x87 environment, which costs more than the conversion it protects. A register is only
// written when it differs from what the code needs or from what the caller had.
//
// Elsewhere (64-bit ARM, 32-bit x86 without SSE2, a compiler without GNU inline assembly) the
// <cfenv> calls do the same: the whole environment is saved, the default one loaded, and the
// saved one loaded back.
#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
class DefaultFloatEnvironment {
public:
    DefaultFloatEnvironment() noexcept {
        __asm__ volatile("fnstcw %0" : "=m"(callerControl_));
        __asm__ volatile("fnstsw %0" : "=am"(callerStatus_));
        __asm__ volatile("stmxcsr %0" : "=m"(callerMxcsr_));
        if (callerControl_ != kX87Default) {
            __asm__ volatile("fldcw %0" : : "m"(kX87Default) : "memory");
        }
        if ((callerMxcsr_ & ~kSseFlags) != kMxcsrDefault) {
            __asm__ volatile("ldmxcsr %0" : : "m"(kMxcsrDefault) : "memory");
        }
    }

    ~DefaultFloatEnvironment() {
        std::uint16_t status = 0;
        __asm__ volatile("fnstsw %0" : "=am"(status) : : "memory");
        if ((callerStatus_ & kX87Flags) != 0) {
            // Flags can only be set by loading a whole x87 environment. It is the one in force
            // now with the caller's control word and flags put in: the stack top and the tag
            // word must stay as they are, since the registers may hold the caller's values
            // (an image saved on entry would bring back a register the code has popped since).
            X87Environment now;
            __asm__ volatile("fnstenv %0" : "=m"(now) : : "memory");
            now.control = callerControl_;
            now.status = static_cast<std::uint16_t>((now.status & ~kX87Exceptions) |
                                                    (callerStatus_ & kX87Exceptions));
            __asm__ volatile("fldenv %0" : : "m"(now) : "memory");
        } else {
            if ((status & kX87Flags) != 0) {
                __asm__ volatile("fnclex" : : : "memory");
            }
            if (callerControl_ != kX87Default) {
                __asm__ volatile("fldcw %0" : : "m"(callerControl_) : "memory");
            }
        }
        std::uint32_t mxcsr = 0;
        __asm__ volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
        if (mxcsr != callerMxcsr_) {
            __asm__ volatile("ldmxcsr %0" : : "m"(callerMxcsr_) : "memory");
        }
    }

    DefaultFloatEnvironment(const DefaultFloatEnvironment&) = delete;
    DefaultFloatEnvironment& operator=(const DefaultFloatEnvironment&) = delete;

private:
    // x87: all exceptions masked, 64-bit precision, round to nearest. SSE: all masked, round to
    // nearest, no flush-to-zero, no denormals-are-zero.
    static constexpr std::uint16_t kX87Default = 0x037F;
    static constexpr std::uint16_t kX87Flags = 0x003F;
    // The flags with the stack-fault and error-summary bits that go with them.
    static constexpr std::uint16_t kX87Exceptions = 0x00FF;
    static constexpr std::uint32_t kMxcsrDefault = 0x1F80;
    static constexpr std::uint32_t kSseFlags = 0x003F;

    // The 28-byte image fnstenv stores and fldenv loads.
    struct X87Environment {
        std::uint16_t control;
        std::uint16_t unused0;
        std::uint16_t status;
        std::uint16_t unused1;
        std::uint16_t tagsAndPointers[10];
    };
    static_assert(sizeof(X87Environment) == 28);

    std::uint16_t callerControl_ = 0;
    std::uint16_t callerStatus_ = 0;
    std::uint32_t callerMxcsr_ = 0;
};
#elif defined(__wasm__)
// WebAssembly has one rounding mode, to nearest with ties to even, no exception masks and no
// flags: there is nothing to switch, and the guard is nothing.
class DefaultFloatEnvironment {
public:
    DefaultFloatEnvironment() noexcept {}
    ~DefaultFloatEnvironment() {}
    DefaultFloatEnvironment(const DefaultFloatEnvironment&) = delete;
    DefaultFloatEnvironment& operator=(const DefaultFloatEnvironment&) = delete;
};
#else
class DefaultFloatEnvironment {
public:
    DefaultFloatEnvironment() noexcept {
        std::fegetenv(&saved_);
        std::fesetenv(FE_DFL_ENV);
    }
    ~DefaultFloatEnvironment() { std::fesetenv(&saved_); }
    DefaultFloatEnvironment(const DefaultFloatEnvironment&) = delete;
    DefaultFloatEnvironment& operator=(const DefaultFloatEnvironment&) = delete;

private:
    std::fenv_t saved_{};
};
#endif

// Runs enclosed float and double arithmetic in the default environment, switching only the
// unit that arithmetic runs on. Where that is SSE (x86-64, and i386 built for SSE maths), only
// MXCSR is read, set when it differs from the default and put back when the code changed it:
// the x87 unit is not touched, so a caller's pending x87 flags cost nothing. Code inside must
// do no x87 arithmetic (no long double). Elsewhere it is DefaultFloatEnvironment.
#if defined(__SSE2_MATH__) && (defined(__x86_64__) || defined(__i386__))
class DoubleFloatEnvironment {
public:
    DoubleFloatEnvironment() noexcept {
        __asm__ volatile("stmxcsr %0" : "=m"(callerMxcsr_));
        if ((callerMxcsr_ & ~kSseFlags) != kMxcsrDefault) {
            __asm__ volatile("ldmxcsr %0" : : "m"(kMxcsrDefault) : "memory");
        }
    }

    // The caller's MXCSR is loaded back whether or not the code changed it: whether it raised
    // a flag depends on the numbers (an exact computation raises none), and a branch on that
    // goes either way at random on round amounts, which costs more than the load.
    ~DoubleFloatEnvironment() { __asm__ volatile("ldmxcsr %0" : : "m"(callerMxcsr_) : "memory"); }

    DoubleFloatEnvironment(const DoubleFloatEnvironment&) = delete;
    DoubleFloatEnvironment& operator=(const DoubleFloatEnvironment&) = delete;

private:
    // All masked, round to nearest, no flush-to-zero, no denormals-are-zero; the six flags.
    static constexpr std::uint32_t kMxcsrDefault = 0x1F80;
    static constexpr std::uint32_t kSseFlags = 0x003F;

    std::uint32_t callerMxcsr_ = 0;
};
#else
using DoubleFloatEnvironment = DefaultFloatEnvironment;
#endif

// Keeps the compiler from moving the computation of `value` across the environment switch:
// after this, the value is only known to have come from memory, and it must be complete
// before the next volatile statement.
template <class T> inline void Pin(T& value) noexcept {
#if defined(__wasm__)
    (void)value; // no environment switch to keep the arithmetic on its side of
#elif defined(__GNUC__)
    __asm__ volatile("" : "+m"(value) : : "memory");
#else
    // A round trip through a volatile object, which the compiler performs in order with the
    // environment switch's calls.
    volatile T stored = value;
    value = stored;
#endif
}

} // namespace pigmavel::detail

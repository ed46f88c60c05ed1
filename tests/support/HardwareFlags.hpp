#pragma once

// The processor's floating-point exception flags, cleared and read directly. On x86 the x87
// status word and MXCSR carry the flags at the FE_* bit positions; reading them here avoids
// <cfenv> calls that some C libraries (MinGW-w64's) make ask the processor for SSE support on
// every call, an instruction a virtual machine traps, which made a differential test of a
// million amounts take minutes.

#include <cfenv>
#include <cstdint>

namespace pigmavel::test {

inline void ClearHardwareFlags() {
#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
    std::uint32_t mxcsr = 0;
    __asm__ volatile("fnclex\n\tstmxcsr %0" : "=m"(mxcsr) : : "memory");
    mxcsr &= ~std::uint32_t{0x3F};
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr) : "memory");
#else
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

// Whether any of `flags` (FE_* bits) is raised.
inline bool HardwareFlagRaised(int flags) {
#if defined(__GNUC__) && (defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__)))
    std::uint16_t status = 0;
    std::uint32_t mxcsr = 0;
    __asm__ volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(status), "=m"(mxcsr) : : "memory");
    return ((status | mxcsr) & static_cast<unsigned>(flags) & 0x3Fu) != 0;
#else
    return std::fetestexcept(flags) != 0;
#endif
}

} // namespace pigmavel::test

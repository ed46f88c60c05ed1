#pragma once

#include <cfenv>

namespace pigmavel::detail {

// Runs the enclosed arithmetic in the default floating-point environment: round to nearest
// with ties to even, every exception masked, on x86 the x87 unit at its full 64-bit
// significand and SSE without flush-to-zero. The caller's environment, its status flags
// included, is put back on every exit, a thrown error too, so a call neither depends on what
// the caller set nor leaves a trace in it.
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

} // namespace pigmavel::detail

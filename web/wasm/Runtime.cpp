// What the C++ runtime lacks on WebAssembly here. Debian's C++ library for wasm32 is built
// without exceptions, so there is nothing to unwind with: a throw stops the module (an
// `unreachable` trap, which JavaScript sees as a RuntimeError). The C interface checks every
// argument first, so nothing it calls throws; the package treats a trap as a fault, makes a new
// instance and reports the fault.

#include <__verbose_abort> // libc++'s replaceable handler for its own failures
#include <cstddef>

extern "C" {

void* __cxa_allocate_exception(std::size_t) noexcept { __builtin_trap(); }

[[noreturn]] void __cxa_throw(void*, void*, void (*)(void*)) { __builtin_trap(); }

} // extern "C"

// libc++ reports a failure it cannot throw (memory running out) through this, by default with
// a formatted message on standard error, which would bring in the whole of printf.
void std::__libcpp_verbose_abort(const char*, ...) { __builtin_trap(); }

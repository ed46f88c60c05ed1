#include "color/ColorLanes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pigmavel::detail {
namespace {

// The core asks the processor itself which vector units it may use; the compiler's own check
// must agree, or a unit could run where the processor or the system lacks its instructions.
TEST(OfferedUnits, AgreeWithTheCompilersCheck) {
    const ProcessorUnits offered = OfferedUnits();
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    const bool sse4 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
                      __builtin_cpu_supports("sse4.2");
    const bool avx2 = sse4 && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                      __builtin_cpu_supports("fma");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                        __builtin_cpu_supports("avx512bw");
    EXPECT_EQ(offered.sse4, sse4);
    EXPECT_EQ(offered.avx2, avx2);
    EXPECT_EQ(offered.avx512, avx512);
    RecordProperty("units", std::string(avx512 ? "AVX-512"
                                        : avx2 ? "AVX2"
                                        : sse4 ? "SSE4"
                                               : "none"));
#else
    EXPECT_FALSE(offered.sse4);
    EXPECT_FALSE(offered.avx2);
    EXPECT_FALSE(offered.avx512);
#endif
}

} // namespace
} // namespace pigmavel::detail

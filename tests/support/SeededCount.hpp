#pragma once

// How many seeded cases a random test draws. A slow emulated machine sets
// PIGMAVEL_DIFFERENTIAL_COUNT to the draws it affords where a native run makes a million; every
// seeded count there shrinks by the same factor.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace pigmavel::test {

// PIGMAVEL_DIFFERENTIAL_COUNT if set, else `fallback`.
inline long DifferentialCount(long fallback = 1'000'000) {
    const char* text = std::getenv("PIGMAVEL_DIFFERENTIAL_COUNT");
    return text != nullptr ? std::strtol(text, nullptr, 10) : fallback;
}

// `full` draws natively; on a machine that asks for fewer, as many per million as it affords
// (at least one).
inline long SeededCount(long full) {
    const std::int64_t scaled = std::int64_t{full} * DifferentialCount() / 1'000'000;
    return static_cast<long>(std::clamp<std::int64_t>(scaled, 1, full));
}

} // namespace pigmavel::test

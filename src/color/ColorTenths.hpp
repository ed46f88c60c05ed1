#pragma once

// The colours of amounts in tenths, remembered: painters type 0, 0.5, 1 and the tenths between
// far more often than any other amounts, and on exactly these the fast run's blends land on
// halfway points and zeros, where it must show them exact or leave them to the 64-bit steps.
// The 1,331 colours whose three amounts are each the double nearest to k/10 (k = 0 to 10) are
// kept once known, so a second call with the same amounts only looks its colour up. The answer
// is the model's own, computed the first time; it does not depend on the environment, so a
// look-up needs no environment switch and does no floating-point arithmetic at all.

#include "color/TColor.hpp"

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace pigmavel::detail {

inline constexpr std::size_t kTenthsColors = 11 * 11 * 11;

namespace tenths {

// The eleven doubles nearest to k/10 hash to different slots of sixteen: the top four bits of
// their product with this odd multiplier (found by trying random ones; MakeSlots checks it).
inline constexpr std::uint64_t kMultiplier = 0x612e7696a6cecc1bu;

constexpr std::size_t SlotOf(std::uint64_t bits) noexcept {
    return static_cast<std::size_t>((bits * kMultiplier) >> 60);
}

struct Slot {
    std::uint64_t bits; // the amount's bits, or a NaN's that no tenth has
    int tenth;          // k, or -1 for an empty slot
};

constexpr std::array<Slot, 16> MakeSlots() {
    std::array<Slot, 16> slots{};
    for (Slot& slot : slots) {
        slot = {~std::uint64_t{0}, -1};
    }
    for (int k = 0; k <= 10; ++k) {
        const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(k) / 10.0);
        Slot& slot = slots[SlotOf(bits)];
        if (slot.tenth != -1) {
            throw "two tenths share a slot: choose another multiplier";
        }
        slot = {bits, k};
    }
    return slots;
}

inline constexpr std::array<Slot, 16> kSlots = MakeSlots();

// k when `amount` is exactly the double nearest to k/10 (0 is +0 only), else -1. Integer
// operations only, so it raises no floating-point flag.
constexpr int TenthOf(double amount) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(amount);
    const Slot& slot = kSlots[SlotOf(bits)];
    return slot.bits == bits ? slot.tenth : -1;
}

} // namespace tenths

// The index of a colour of tenths in tenthsColors (121 red + 11 yellow + blue, in tenths), or
// -1 when some amount is not a tenth.
constexpr int TenthsIndex(double red, double yellow, double blue) noexcept {
    const int r = tenths::TenthOf(red);
    const int y = tenths::TenthOf(yellow);
    const int b = tenths::TenthOf(blue);
    return (r | y | b) < 0 ? -1 : (r * 11 + y) * 11 + b;
}

// The colours of tenths found so far: the colour with kTenthKnown set, or 0 while unknown.
// Relaxed atomics: every thread that computes a colour computes the same one.
inline constexpr std::uint32_t kTenthKnown = std::uint32_t{1} << 31;
extern std::array<std::atomic<std::uint32_t>, kTenthsColors> tenthsColors;

// The remembered colour of TenthsIndex `index`; false while it is not known yet.
inline bool KnownTenthsColor(int index, TColor& color) noexcept {
    const std::uint32_t known =
        tenthsColors[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    color = known & ~kTenthKnown;
    return known != 0;
}

inline void RememberTenthsColor(int index, TColor color) noexcept {
    tenthsColors[static_cast<std::size_t>(index)].store(color | kTenthKnown,
                                                        std::memory_order_relaxed);
}

// Forgets every remembered colour, so that the next calls compute them again: for tests that
// compare the runs themselves on tenths.
inline void ForgetTenthsColors() noexcept {
    for (auto& known : tenthsColors) {
        known.store(0, std::memory_order_relaxed);
    }
}

} // namespace pigmavel::detail

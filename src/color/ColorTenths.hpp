#pragma once

// The colours of amounts in tenths, remembered: painters type 0, 0.5, 1 and the tenths between
// far more often than any other amounts. Where an amount is round (0, 0.5 or 1 among tenths)
// the fast run's blends land on halfway points and zeros, and it must show them exact, which
// makes it several times slower. So the colours whose three amounts are each the double nearest
// to k/10 (k = 0 to 10), one of them round, are kept once the fast run has found them, and a
// later call with the same amounts looks its colour up. Other amounts do not come here: the
// fast run already tells round amounts from others. (The batch looks up, and keeps, any colour
// of tenths its first run on the lanes leaves unsure, which nearly always has a round amount.)
// The colour is the model's own: it does not depend on the environment or the vector unit.

#include "color/ColorSteps.hpp" // AnyRoundAmount, FastRybColorToRgb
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
// operations only, so it raises no floating-point flag; and no branch, which on typed amounts
// would go either way at random.
constexpr int TenthOf(double amount) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(amount);
    const Slot& slot = kSlots[SlotOf(bits)];
    return slot.tenth | -static_cast<int>(slot.bits != bits);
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
// Relaxed atomics: every thread that finds a colour finds the same one.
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

// `run()`, a fast run of the colour into `color` (true, or false when unsure), with the colour
// remembered where the amounts are tenths, and looked up when it is known.
template <class Run>
inline bool RememberingTenths(double red, double yellow, double blue, TColor& color, Run run) {
    const int tenths = TenthsIndex(red, yellow, blue);
    if (tenths >= 0 && KnownTenthsColor(tenths, color)) {
        return true;
    }
    const bool sure = run();
    if (sure && tenths >= 0) {
        RememberTenthsColor(tenths, color);
    }
    return sure;
}

// The single call's run on doubles (FastRybColorToRgb), where the processor has no vectors for
// it, with colours of tenths remembered where an amount is round.
inline bool OneColorOnDoubles(double red, double yellow, double blue, TColor& color) noexcept {
    const auto run = [red, yellow, blue, &color] {
        return FastRybColorToRgb(red, yellow, blue, color);
    };
    if (!AnyRoundAmount(static_cast<float>(red), static_cast<float>(yellow),
                        static_cast<float>(blue))) {
        return run();
    }
    return RememberingTenths(red, yellow, blue, color, run);
}

// Forgets every remembered colour, so that the next calls compute them again: for tests that
// compare the runs themselves on tenths, and when a test chooses another vector unit.
inline void ForgetTenthsColors() noexcept {
    for (auto& known : tenthsColors) {
        known.store(0, std::memory_order_relaxed);
    }
}

} // namespace pigmavel::detail

#pragma once

#include "color/ColorCube.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pigmavel::gamut {

// A set of RGB colours, one bit for each of the 2^24 TColor values (2 MiB).
//
// Encode() writes it as the four bytes "PGR1" followed by run lengths over the colours in
// TColor order (red fastest, then green, then blue): first a run of absent colours, then a
// run of present ones, alternating, each length an unsigned LEB128 number; the runs add up
// to 2^24. Decode() accepts exactly that form and throws std::invalid_argument on anything
// else (wrong header, a truncated or overlong number, runs that do not add up).
class ReachableSet {
public:
    static constexpr std::uint32_t kColors = 1u << 24;

    ReachableSet();

    void Insert(TColor color) noexcept;
    [[nodiscard]] bool Contains(TColor color) const noexcept;
    [[nodiscard]] std::size_t Count() const noexcept;

    [[nodiscard]] std::vector<unsigned char> Encode() const;
    [[nodiscard]] static ReachableSet Decode(std::span<const unsigned char> bytes);

private:
    std::vector<std::uint64_t> words_;
};

} // namespace pigmavel::gamut

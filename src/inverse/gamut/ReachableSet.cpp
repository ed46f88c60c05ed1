/*
 * Keeps colour membership as bits packed into 64-bit words and converts it to and from a string of
 * run lengths. The bits above the low six of a colour choose the word, and the low six choose the
 * bit. Encode reads through Contains and Decode fills through Insert, so neither depends on that
 * layout. Decode builds a local set and throws before returning it, so bad input never yields a
 * partial set.
 */
#include "inverse/gamut/ReachableSet.hpp"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace pigmavel::gamut {
namespace {

constexpr unsigned char kMagic[4] = {'P', 'G', 'R', '1'};

// Low seven bits go first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void PutNumber(std::vector<unsigned char>& out, std::uint32_t value) {
    while (value >= 0x80u) {
        out.push_back(static_cast<unsigned char>((value & 0x7Fu) | 0x80u));
        value >>= 7;
    }
    out.push_back(static_cast<unsigned char>(value));
}

} // namespace

ReachableSet::ReachableSet() : words_(kColors / 64, 0) {}

void ReachableSet::Insert(TColor color) noexcept {
    // Masking keeps the index in range, so 0x01000005 sets the bit of 5, whereas Contains answers
    // false for it.
    const std::uint32_t index = color & (kColors - 1);
    words_[index >> 6] |= std::uint64_t{1} << (index & 63u);
}

bool ReachableSet::Contains(TColor color) const noexcept {
    if (color >= kColors) {
        return false;
    }
    return ((words_[color >> 6] >> (color & 63u)) & 1u) != 0;
}

std::size_t ReachableSet::Count() const noexcept {
    std::size_t count = 0;
    for (const std::uint64_t word : words_) {
        count += static_cast<std::size_t>(std::popcount(word));
    }
    return count;
}

std::vector<unsigned char> ReachableSet::Encode() const {
    std::vector<unsigned char> out(std::begin(kMagic), std::end(kMagic));
    bool present = false;
    std::uint32_t run = 0;
    for (std::uint32_t color = 0; color < kColors; ++color) {
        // If colour 0 is present, this writes a zero-length absent run first, which keeps the
        // alternation in step.
        if (Contains(color) != present) {
            PutNumber(out, run);
            present = !present;
            run = 0;
        }
        ++run;
    }
    PutNumber(out, run);
    return out;
}

ReachableSet ReachableSet::Decode(std::span<const unsigned char> bytes) {
    if (bytes.size() < sizeof kMagic ||
        !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) {
        throw std::invalid_argument("reachable set: missing header");
    }
    ReachableSet set;
    std::size_t at = sizeof kMagic;
    std::uint32_t color = 0;
    bool present = false;
    while (at < bytes.size()) {
        std::uint32_t run = 0;
        for (int shift = 0;; shift += 7) {
            // Four bytes hold 28 bits, enough for a run of 2^24, and the shift cannot overflow.
            if (at == bytes.size() || shift > 21) {
                throw std::invalid_argument("reachable set: bad run length");
            }
            const unsigned char byte = bytes[at++];
            run |= std::uint32_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80u) == 0) {
                break;
            }
        }
        // color never exceeds kColors, so the subtraction cannot wrap as color + run might.
        if (run > kColors - color) {
            throw std::invalid_argument("reachable set: runs exceed 2^24 colours");
        }
        if (present) {
            for (std::uint32_t i = 0; i < run; ++i) {
                set.Insert(color + i);
            }
        }
        color += run;
        present = !present;
    }
    if (color != kColors) {
        throw std::invalid_argument("reachable set: runs do not cover 2^24 colours");
    }
    return set;
}

} // namespace pigmavel::gamut

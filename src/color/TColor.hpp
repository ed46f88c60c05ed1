#pragma once

#include <cstdint>

namespace pigmavel {

// An RGB colour as 0x00BBGGRR: red in bits 0-7, green in 8-15, blue in 16-23, top byte 0.
using TColor = std::uint32_t;

// The channel bytes of a colour. They are bytes, not characters: promote them (+RedOf(c), or
// IntToText) before writing them to a stream.
constexpr std::uint8_t RedOf(TColor color) { return static_cast<std::uint8_t>(color & 0xFFu); }
constexpr std::uint8_t GreenOf(TColor color) {
    return static_cast<std::uint8_t>((color >> 8) & 0xFFu);
}
constexpr std::uint8_t BlueOf(TColor color) {
    return static_cast<std::uint8_t>((color >> 16) & 0xFFu);
}

// The colour of three channel bytes.
constexpr TColor MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return TColor{red} | TColor{green} << 8 | TColor{blue} << 16;
}

} // namespace pigmavel

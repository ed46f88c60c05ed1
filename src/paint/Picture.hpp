#pragma once

#include "color/TColor.hpp"

#include <cstdint>
#include <vector>

namespace pigmavel::paint {

// An 8-bit RGBA picture, rows from the top, four bytes a pixel.
struct TPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    TPicture() = default;
    TPicture(int columns, int rows); // all transparent black

    [[nodiscard]] TColor ColorAt(int x, int y) const;
    [[nodiscard]] std::uint8_t AlphaAt(int x, int y) const;
    void Set(int x, int y, TColor color, std::uint8_t alpha = 255);
};

} // namespace pigmavel::paint

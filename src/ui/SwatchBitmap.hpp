#pragma once

#include "color/TColor.hpp"

#include <cstdint>
#include <vector>

namespace pigmavel {

// The picture behind the colour swatch: a grid of RGB pixels with a drawing state, a black
// 1-pixel solid pen and a solid brush (white until set). The pixels are created, white
// throughout, by the first drawing and then kept; until then the bitmap is empty.
class SwatchBitmap {
public:
    SwatchBitmap(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return pixels_.empty(); }

    // Changes the size the pixels will have; only before the first drawing.
    void SetSize(int width, int height);

    TColor BrushColor() const { return brush_; }
    void SetBrushColor(TColor color) { brush_ = color & 0xFFFFFFu; }

    // Draws the rectangle with corners (left, top) and (right, bottom), the right and bottom
    // edges excluded: the pen frames columns left and right - 1 and rows top and bottom - 1,
    // the brush fills what lies between. Pixels outside the bitmap are clipped.
    void Rectangle(int left, int top, int right, int bottom);

    // White for every pixel of an empty bitmap.
    TColor Pixel(int x, int y) const;

    // Rows of Width() pixels, 3 bytes each in the order red, green, blue, no padding; empty
    // until the first drawing.
    const std::uint8_t* Bits() const { return pixels_.data(); }
    int BytesPerLine() const { return width_ * 3; }

private:
    void Fill(int left, int top, int right, int bottom, TColor color);

    int width_;
    int height_;
    TColor brush_ = 0xFFFFFFu;
    std::vector<std::uint8_t> pixels_;
};

} // namespace pigmavel

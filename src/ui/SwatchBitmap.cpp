/*
 * Paints framed rectangles into a byte buffer of RGB pixels and reads single pixels back. The
 * buffer's emptiness is the state the methods share: while it is empty the size may change and
 * pixels read as white, and the first Rectangle allocates it. Clipping happens in Fill alone, so
 * Rectangle may pass coordinates outside the bitmap.
 */
#include "ui/SwatchBitmap.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace pigmavel {

namespace {
constexpr TColor kPenColor = 0x000000u;
constexpr std::uint8_t kWhite = 0xFF;
} // namespace

SwatchBitmap::SwatchBitmap(int width, int height) : width_(0), height_(0) {
    SetSize(width, height);
}

void SwatchBitmap::SetSize(int width, int height) {
    if (!pixels_.empty()) {
        throw std::logic_error("SwatchBitmap::SetSize after the first drawing");
    }
    // Negative sizes become 0, so the later casts to size_t cannot wrap.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

void SwatchBitmap::Rectangle(int left, int top, int right, int bottom) {
    // This precedes the size check, so even a rectangle without area creates the white picture.
    if (pixels_.empty()) {
        pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3,
                       kWhite);
    }
    if (right - left < 1 || bottom - top < 1) {
        return;
    }
    // The frame is what the second fill leaves black: for (0, 0, 4, 4) the brush covers only 1 to
    // 2 each way. At a width or height of 2 or less nothing is left inside.
    Fill(left, top, right, bottom, kPenColor);
    Fill(left + 1, top + 1, right - 1, bottom - 1, brush_);
}

void SwatchBitmap::Fill(int left, int top, int right, int bottom, TColor color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (right <= left || bottom <= top) {
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    const std::size_t spanBytes = static_cast<std::size_t>(right - left) * 3;
    std::uint8_t* const first = pixels_.data() + static_cast<std::size_t>(top) * rowBytes +
                                static_cast<std::size_t>(left) * 3;
    // The first row's span pixel by pixel, every other row a copy of it.
    for (std::size_t at = 0; at < spanBytes; at += 3) {
        first[at] = RedOf(color);
        first[at + 1] = GreenOf(color);
        first[at + 2] = BlueOf(color);
    }
    // A span is never longer than a row, so source and target cannot overlap, as memcpy requires.
    for (int y = top + 1; y < bottom; ++y) {
        std::memcpy(first + static_cast<std::size_t>(y - top) * rowBytes, first, spanBytes);
    }
}

TColor SwatchBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        throw std::out_of_range("SwatchBitmap::Pixel outside the bitmap");
    }
    if (pixels_.empty()) {
        return 0xFFFFFFu;
    }
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)) *
                           3;
    return MakeColor(pixels_[at], pixels_[at + 1], pixels_[at + 2]);
}

} // namespace pigmavel

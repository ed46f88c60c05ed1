/*
 * Keeps pixels in one flat byte vector; the readers and the setter share one bounds-checked
 * offset, so a bad coordinate throws before a byte is touched.
 */
#include "paint/Picture.hpp"

#include <stdexcept>

namespace pigmavel::paint {

TPicture::TPicture(int columns, int rows)
    : width(columns), height(rows),
      pixels(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 4, 0) {}

namespace {

// The index of the pixel's red byte: in a picture 4 wide, (1, 2) gives (2 * 4 + 1) * 4 = 36, with
// alpha at 39.
std::size_t Offset(const TPicture& picture, int x, int y) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
        throw std::out_of_range("a pixel outside the picture");
    }
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
            static_cast<std::size_t>(x)) *
           4;
}

} // namespace

TColor TPicture::ColorAt(int x, int y) const {
    const std::size_t at = Offset(*this, x, y);
    return MakeColor(pixels[at], pixels[at + 1], pixels[at + 2]);
}

std::uint8_t TPicture::AlphaAt(int x, int y) const { return pixels[Offset(*this, x, y) + 3]; }

void TPicture::Set(int x, int y, TColor color, std::uint8_t alpha) {
    const std::size_t at = Offset(*this, x, y);
    pixels[at] = RedOf(color);
    pixels[at + 1] = GreenOf(color);
    pixels[at + 2] = BlueOf(color);
    pixels[at + 3] = alpha;
}

} // namespace pigmavel::paint

/*
 * Draws the 16 blue slices of the RGB cube into one picture, asking the reachable set about each
 * pixel's colour; GamutColorAt alone decides which colour a pixel stands for.
 */
#include "paint/GamutPicture.hpp"

#include "inverse/gamut/ReachableTable.hpp"

#include <cmath>
#include <cstdint>

namespace pigmavel::paint {

TColor GamutColorAt(int slice, int x, int y) {
    const auto level = [](int i) {
        return static_cast<std::uint8_t>(std::lround(i * 255.0 / (kGamutCell - 1)));
    };
    return MakeColor(level(x), level(kGamutCell - 1 - y), static_cast<std::uint8_t>(slice * 17));
}

TPicture RenderGamut() {
    const gamut::ReachableSet& reachable = gamut::ReachableColors();
    // The gaps are never set below, so they stay as TPicture's constructor leaves them.
    TPicture picture(kGamutSize, kGamutSize);
    for (int slice = 0; slice < 16; ++slice) {
        // Slice 5 starts at (68, 68); slice 15 starts at (204, 204) and ends at 268, exactly
        // kGamutSize.
        const int left = slice % 4 * (kGamutCell + kGamutGap);
        const int top = slice / 4 * (kGamutCell + kGamutGap);
        for (int y = 0; y < kGamutCell; ++y) {
            for (int x = 0; x < kGamutCell; ++x) {
                const TColor color = GamutColorAt(slice, x, y);
                picture.Set(left + x, top + y,
                            reachable.Contains(color) ? color : kGamutUnreachable);
            }
        }
    }
    return picture;
}

} // namespace pigmavel::paint

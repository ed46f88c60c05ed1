#include "paint/Picture.hpp"

#include "color/ColorBatch.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "rtl/Errors.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace pigmavel::paint {

TPicture::TPicture(int width, int height)
    : Width(width), Height(height),
      Pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}

namespace {

std::size_t Offset(const TPicture& picture, int x, int y) {
    if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) {
        throw std::out_of_range("a pixel outside the picture");
    }
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) +
            static_cast<std::size_t>(x)) *
           4;
}

} // namespace

TColor TPicture::ColorAt(int x, int y) const {
    const std::size_t at = Offset(*this, x, y);
    return MakeColor(Pixels[at], Pixels[at + 1], Pixels[at + 2]);
}

std::uint8_t TPicture::AlphaAt(int x, int y) const { return Pixels[Offset(*this, x, y) + 3]; }

void TPicture::Set(int x, int y, TColor color, std::uint8_t alpha) {
    const std::size_t at = Offset(*this, x, y);
    Pixels[at] = RedOf(color);
    Pixels[at + 1] = GreenOf(color);
    Pixels[at + 2] = BlueOf(color);
    Pixels[at + 3] = alpha;
}

void ColorsOf(std::span<const TRybAmounts> amounts, std::span<TColor> colors) {
    if (colors.size() != amounts.size()) {
        throw std::invalid_argument("as many colours as amounts are needed");
    }
    std::vector<RybAmounts> batch(amounts.size());
    std::transform(amounts.begin(), amounts.end(), batch.begin(), [](const TRybAmounts& a) {
        return RybAmounts{a.Red, a.Yellow, a.Blue};
    });
    std::vector<ColorError> errors(amounts.size());
    if (RybColorsToRgb(batch, colors, errors) != 0) {
        for (const ColorError error : errors) {
            if (error == ColorError::Overflow) {
                throw EOverflow();
            }
            if (error == ColorError::InvalidOp) {
                throw EInvalidOp();
            }
        }
    }
}

double WheelRingOuter(int size) { return size / 2.0 - 1.0; }
double WheelDiscRadius(int size) { return WheelRingOuter(size) * 0.8; }
double WheelRingInner(int size) {
    return WheelDiscRadius(size) + std::max(3.0, WheelRingOuter(size) * 0.04);
}
double WheelRimWidth(int size) { return std::max(2.0, size / 100.0); }

double WheelHueAt(double clockwiseFromTop) {
    const double hue = std::fmod(120.0 - clockwiseFromTop, 360.0);
    return hue < 0.0 ? hue + 360.0 : hue;
}

TPicture RenderWheel(int size) {
    if (size < 64 || size > 4096) {
        throw std::invalid_argument("a wheel is 64 to 4096 pixels across");
    }
    const double centre = (size - 1) / 2.0;
    const double disc = WheelDiscRadius(size);
    const double fullSaturation = disc - WheelRimWidth(size);
    const double ringInner = WheelRingInner(size);
    const double ringOuter = WheelRingOuter(size);

    // A row at a time: the batch converter gets a row's colours together, and memory stays
    // that of the picture (4 bytes a pixel) instead of growing by the amounts of every pixel.
    TPicture picture(size, size);
    std::vector<int> places;
    std::vector<TRybAmounts> amounts;
    std::vector<TColor> colors;
    for (int y = 0; y < size; ++y) {
        places.clear();
        amounts.clear();
        for (int x = 0; x < size; ++x) {
            const double right = x - centre;
            const double up = centre - y;
            const double distance = std::hypot(right, up);
            double angle = std::atan2(right, up) * (180.0 / std::numbers::pi);
            if (angle < 0.0) {
                angle += 360.0;
            }
            if (distance <= disc) {
                // A pixel on the ray of one of the six corners takes the corner's hue exactly:
                // orange and purple have bytes of 127.5 rounded up, which the slightest turn
                // of the hue rounds down.
                const double ray = 60.0 * std::round(angle / 60.0);
                const double offRay =
                    distance * std::abs(std::sin((angle - ray) * (std::numbers::pi / 180.0)));
                const double hue = WheelHueAt(offRay <= 0.75 ? ray : angle);
                const double saturation = std::min(1.0, distance / fullSaturation);
                amounts.push_back(WheelToRyb({hue, saturation, 1.0}));
            } else if (distance >= ringInner && distance <= ringOuter) {
                // A pixel-wide gap between segments.
                const double border = 15.0 - std::abs(std::fmod(angle + 15.0, 30.0) - 15.0);
                if (border * (std::numbers::pi / 180.0) * distance < 0.75) {
                    continue;
                }
                const double segment = std::fmod(std::round(angle / 30.0), 12.0);
                amounts.push_back(WheelToRyb({WheelHueAt(segment * 30.0), 1.0, 1.0}));
            } else {
                continue;
            }
            places.push_back(x);
        }
        colors.resize(amounts.size());
        ColorsOf(amounts, colors);
        for (std::size_t i = 0; i < places.size(); ++i) {
            picture.Set(places[i], y, colors[i]);
        }
    }
    return picture;
}

TColor GamutColorAt(int slice, int x, int y) {
    const auto level = [](int i) {
        return static_cast<std::uint8_t>(std::lround(i * 255.0 / (kGamutCell - 1)));
    };
    return MakeColor(level(x), level(kGamutCell - 1 - y), static_cast<std::uint8_t>(slice * 17));
}

TPicture RenderGamut() {
    const gamut::ReachableSet& reachable = gamut::ReachableColors();
    TPicture picture(kGamutSize, kGamutSize);
    for (int slice = 0; slice < 16; ++slice) {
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

#include "paint/WheelPicture.hpp"

#include "paint/PictureColors.hpp"
#include "paint/Wheel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace pigmavel::paint {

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
    std::vector<RybAmounts> amounts;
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

} // namespace pigmavel::paint

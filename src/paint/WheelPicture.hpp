#pragma once

#include "paint/Picture.hpp"

namespace pigmavel::paint {

// The painter's wheel in a `size` x `size` picture (size 64 to 4096), yellow at the top and
// the hue falling clockwise (orange, red, purple, blue, green), as painters draw it.
//  - The disc: the wheel at full value, hue around, saturation from 0 at the centre (dark
//    brown, 1 1 1) to 1 at WheelDiscRadius(size) - WheelRimWidth(size), and 1 from there to
//    the disc's edge: that rim passes through the six corners' bytes. Pixels within 0.75 of a
//    pixel of a corner's ray take that corner's hue exactly.
//  - The ring: twelve flat segments around the disc, each the colour at full saturation and
//    value of the hue at its middle: the primaries, secondaries and tertiaries, 30 degrees
//    apart, yellow's segment centred at the top, with a pixel-wide gap between segments.
//  - Transparent elsewhere.
TPicture RenderWheel(int size);

// Where things lie in RenderWheel's picture, measured from the centre ((size - 1) / 2, both
// ways) in pixels.
double WheelDiscRadius(int size);
double WheelRimWidth(int size);
double WheelRingInner(int size);
double WheelRingOuter(int size);

// The hue at a direction in the wheel: `clockwiseFromTop` in degrees.
double WheelHueAt(double clockwiseFromTop);

} // namespace pigmavel::paint

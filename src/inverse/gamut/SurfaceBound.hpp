#pragma once

#include "color/TColor.hpp"
#include "inverse/gamut/ReachableSet.hpp"

#include <vector>

namespace pigmavel::gamut {

// The colours that a table of reachable colours could be missing: every colour outside `table`
// whose rounding cell comes within `margin` bytes of the image of one of the cube's six faces.
//
// In the ease weights s = t^2 (3 - 2t) the cube is plain trilinear, so on a face it is bilinear
// and each channel's range over a rectangle of the face lies between its values at the
// rectangle's corners. Each face is cut into rectangles, halving them while their box of
// channel ranges (widened by `margin`) meets the rounding cell of a colour outside the table,
// down to rectangles 2^-depth wide; the colours outside the table that the smallest boxes
// still meet are returned, sorted. The rounding cell of byte n is [n - 1/2, n + 1/2] times
// 1/255. `margin` covers the forward model's float steps: three roundings to float of values
// at most 1 keep it within 3 * 2^-25 * 255 < 3e-5 bytes of the exact trilinear value, so 1e-4
// leaves room.
//
// Why the faces suffice, given that the map is one-to-one (sampled, not proven: on a 201^3 grid
// the Jacobian's determinant is negative everywhere but at the orange corner, where it is 0):
// its image is then a solid bounded by the faces' images. A reachable colour whose cell meets no
// face image lies inside the solid with its centre, and the generator's inner grid of 1025^3
// ease weights has a point within half a step in each weight of that centre's preimage, which
// moves each channel by at most 3 * 255 / 2048 = 0.374 byte: that point gives the colour, so
// the table holds it.
//
// `mayMiss` holds the colours found; `missing`, those of them that the forward model itself
// gives at amounts whose weights are a corner or the centre of a smallest rectangle: certainly
// reachable, and missing from the table.
struct SurfaceBound {
    std::vector<TColor> mayMiss;
    std::vector<TColor> missing;
};
SurfaceBound ColorsTheFacesMayMiss(const ReachableSet& table, int depth, double margin);

} // namespace pigmavel::gamut

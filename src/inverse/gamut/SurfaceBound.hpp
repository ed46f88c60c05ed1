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
// Why the faces suffice: the Jacobian determinant of the map in the weights is negative at every
// point of the cube but the orange corner, which is on a face (JacobianSign.hpp proves it). Take
// a colour the model gives at weights x whose widened cell meets no face image: the exact map
// at x lies in that cell, so x is inside the cube. Every point of the cell is then a regular
// value, and the map's degree there, the sum over its preimages of the determinant's sign, is
// minus the number of preimages: at least one in magnitude at the exact value at x. The degree
// does not change on a connected set that misses the faces' image, so the cell's centre has a
// preimage too, and the generator's inner grid of 1025^3 ease weights has a point within half a
// step in each weight of it, which moves each channel by at most 3 * 255 / 2048 = 0.374 byte
// (each partial derivative is a mean of corner differences, at most 255 bytes); with the float
// steps and the amounts' rounding to float (under 1e-4 byte) that point gives the colour, so the
// table holds it. The map need not be one-to-one for this.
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

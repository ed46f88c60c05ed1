#pragma once

#include <cstdint>

namespace pigmavel::gamut {

// A proof that the Jacobian determinant of the cube's map is negative at every point of the
// closed cube of ease weights but one, the orange corner (red and yellow 1, blue 0), where it is 0.
// The map is the trilinear one on the model's own corners (the floats of kCorner), taken
// exactly: weights s in [0,1]^3 to the colour in [0,1]^3, red, green, blue.
//
// Away from the orange corner the cube is cut into boxes, halved in every axis while interval
// arithmetic, rounded outwards, cannot show the determinant negative over the box; each entry
// of the Jacobian is bilinear in the two other weights, so its range over a box lies between
// its values at the box's four corners. Near the orange corner, in u = 1 - red, v = 1 - yellow,
// w = blue, all in [0, 1/8], the determinant is a polynomial with no constant term (the blue
// channel is 0 at the orange, yellow and red corners and at dark brown, so the Jacobian's blue
// row is 0 there): each term of degree k >= 2 is at most its coefficient times 8^(1-k) (u + v +
// w), and with the linear coefficients (about -0.4, -0.4, -0.28) the polynomial is at most
// -slope (u + v + w), which is negative but at the corner.
struct JacobianProof {
    bool negative = false;   // shown negative everywhere but at the orange corner
    double slope = 0;        // the determinant is at most -slope (u + v + w) near the corner
    std::uint64_t boxes = 0; // boxes of the subdivision shown negative
    int depth = 0;           // the deepest halving they needed
    double largest = 0;      // the largest upper bound of the determinant over those boxes
};
JacobianProof ProveJacobianNegative(int maxDepth);

} // namespace pigmavel::gamut

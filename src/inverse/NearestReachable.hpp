#pragma once

#include "color/ColorCube.hpp"
#include "inverse/Cielab.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pigmavel::detail {

// CIELAB values seen in lightness, chroma and hue: the ranges of L and C = hypot(a, b) and
// the shortest arc (degrees, from `hueStart` counter-clockwise over `hueWidth`) holding the
// hue of every value whose a is stretched by any factor from 1 to 1.5, as CIEDE2000 does.
// A width of 360 means any hue (a grey inside, or hues all round).
struct LchBox {
    double lowL, highL, lowC, highC, hueStart, hueWidth;
};

// The LchBox of a set of CIELAB values (not empty).
LchBox BoundsOf(std::span<const TLab> labs);

// A lower bound on the CIEDE2000 from `target` to any CIELAB value in `box`. Term by term:
//   dE00^2 = (dL/SL)^2 + x^2 + y^2 + RT x y,  x = dC'/SC, y = dH'/SH,  -RC sin 60deg <= RT <= 0.
// Each of dL, dC', dH' is bounded below and each of SL, SC, SH, RC, |RT| above over the box:
// G lies between its values at the largest and the smallest mean chroma, C' between C and
// (1 + G) C, dH' >= 2 sqrt(C'1 C'2) sin(gap / 2) with the gap between the two hue arcs, and T
// (in SH) and the rotation angle (in RT) take their largest values over the arc where the mean
// hue can lie. The x, y part is then bounded by the least of x^2 + y^2 - |RT| x y over the
// quadrant above the lower bounds (a convex form, so at its corner or on an edge).
double LowerBound(const TLab& target, const LchBox& box);

// A lower bound on the CIEDE2000 between two CIELAB values, without its angles: what the
// search checks before it asks Little CMS for the difference itself.
double PairLowerBound(const TLab& one, const TLab& two);

// The colours of the reachable-colour table with their CIELAB values, for the nearest search:
// all of them, not only those at the gamut's surface, since CIEDE2000 weighs chroma so lightly
// at high chroma that the nearest can lie inside (magenta's does). In boxes of 4x4x4 RGB values
// inside groups of 32x32x32, each with its lightness, chroma and hue bounds. About 90 MiB.
class NearestReachableIndex {
public:
    NearestReachableIndex();

    // The colour nearest to `target` by CIEDE2000 among those that `accept` takes; ties go to
    // the smaller TColor. `accept` is asked only about a colour nearer than every one taken so
    // far, so an expensive test runs a few times, not once per colour. `distance` receives the
    // CIEDE2000. Returns false when `accept` takes none.
    bool Nearest(TColor target, const std::function<bool(TColor)>& accept, TColor& nearest,
                 double& distance) const;

    [[nodiscard]] std::size_t CandidateCount() const noexcept { return colors_.size(); }

private:
    struct Box {
        LchBox bounds;
        std::uint32_t first; // into colors_ / labs_
        std::uint32_t count;
    };
    struct Group {
        LchBox bounds;
        std::uint32_t first; // into boxes_
        std::uint32_t count;
    };
    struct SingleLab {
        float L, a, b;
    };
    std::vector<TColor> colors_;
    std::vector<SingleLab> labs_; // for the bounds only
    std::vector<Box> boxes_;
    std::vector<Group> groups_;
};

// The index, built on first use (thread-safe) and kept for the process.
const NearestReachableIndex& NearestIndex();

} // namespace pigmavel::detail

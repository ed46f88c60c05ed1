#pragma once

#include "color/ColorCube.hpp"
#include "inverse/lab/Cielab.hpp"
#include "reference/ReferenceBounds.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace pigmavel::test {

// The nearest search as it first shipped, kept as the reference the fast one must match colour
// for colour: every reachable colour with its CIELAB value in single precision, in boxes of
// 4x4x4 RGB values inside groups of 32x32x32, each with its lightness, chroma and hue bounds;
// groups, then boxes, in the order of their lower bounds; per colour a bound without angles,
// then CIEDE2000 on the single-precision values, then Little CMS on the colour itself. 20 to
// 200 ms per colour, a few seconds and about 90 MiB to build.
class ReferenceNearest {
public:
    ReferenceNearest();

    // The colour nearest to `target` by CIEDE2000 among those that `accept` takes; ties go to
    // the smaller TColor. `accept` is asked only about a colour nearer than every one taken so
    // far. `distance` receives the CIEDE2000. Returns false when `accept` takes none.
    bool Nearest(TColor target, const std::function<bool(TColor)>& accept, TColor& nearest,
                 double& distance) const;

private:
    struct Box {
        reference::LchBox bounds;
        std::uint32_t first; // into colors_ / labs_
        std::uint32_t count;
    };
    struct Group {
        reference::LchBox bounds;
        std::uint32_t first; // into boxes_
        std::uint32_t count;
    };
    struct SingleLab {
        float L, a, b;
    };
    std::vector<TColor> colors_;
    std::vector<SingleLab> labs_;
    std::vector<Box> boxes_;
    std::vector<Group> groups_;
};

} // namespace pigmavel::test

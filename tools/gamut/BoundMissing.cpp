// Bounds what the reachable-colour table may be missing.
//
//   pigmavel-gamut-bound DEPTH [MARGIN]
//
// Prints how many colours outside the table the faces' image comes within MARGIN bytes of
// (1e-4 unless given), at rectangles 2^-DEPTH wide (see SurfaceBound.hpp): no reachable colour
// outside these is missing from the table. Then how many of them the forward model gives at the
// smallest rectangles' corners and centres (certainly missing), and, when they are at most 5,000,
// each with the amounts the solver finds for it (6 decimals) or "none found".
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/gamut/SurfaceBound.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int depth = argc >= 2 ? std::atoi(argv[1]) : 0;
    const double margin = argc == 3 ? std::atof(argv[2]) : 1e-4;
    if (depth < 1 || depth > 30 || argc > 3 || !(margin >= 1e-4)) {
        std::fprintf(stderr, "usage: pigmavel-gamut-bound DEPTH [MARGIN]: DEPTH 1 to 30, "
                             "MARGIN in bytes, at least 1e-4\n");
        return 2;
    }
    const auto bound =
        pigmavel::gamut::ColorsTheFacesMayMiss(pigmavel::gamut::ReachableColors(), depth, margin);
    std::printf("colours the table may miss: %zu\n", bound.mayMiss.size());
    std::printf("of which the forward model gives on the faces: %zu\n", bound.missing.size());
    std::fflush(stdout);
    // Asking the solver takes a few milliseconds a colour: only for a short list.
    if (bound.mayMiss.size() > 5000) {
        return 0;
    }
    int solved = 0;
    for (const pigmavel::TColor color : bound.mayMiss) {
        const auto amounts = pigmavel::detail::FindGridAmounts(color, 6);
        std::printf("%3u %3u %3u  ", pigmavel::RedOf(color), pigmavel::GreenOf(color),
                    pigmavel::BlueOf(color));
        if (amounts) {
            ++solved;
            std::printf("%ld %ld %ld (millionths)\n", (*amounts)[0], (*amounts)[1], (*amounts)[2]);
        } else {
            std::printf("none found\n");
        }
    }
    std::printf("of which the solver reaches with 6 decimals: %d\n", solved);
    return 0;
}

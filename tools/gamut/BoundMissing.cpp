// Bounds what the reachable-colour table may be missing.
//
//   pigmavel-gamut-bound DEPTH [MARGIN]
//
// Prints how many colours outside the table the faces' image comes within MARGIN bytes of
// (1e-4 unless given), at rectangles 2^-DEPTH wide (see SurfaceBound.hpp): no reachable colour
// outside these is missing from the table. Then how many of them the forward model gives at the
// smallest rectangles' corners and centres (certainly missing), and, when they are at most 5,000,
// each decided by the exhaustive search of the floats (AmountSearch.hpp): the amounts it finds,
// or "unreachable" when it shows that none give the colour.
#include "inverse/gamut/AmountSearch.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/gamut/SurfaceBound.hpp"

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
    // A few thousand boxes a colour at most; only for a short list.
    if (bound.mayMiss.size() > 5000) {
        return 0;
    }
    int reachable = 0;
    for (const pigmavel::TColor color : bound.mayMiss) {
        const auto search = pigmavel::gamut::SearchAmounts(color, 100'000'000);
        std::printf("%3u %3u %3u  ", pigmavel::RedOf(color), pigmavel::GreenOf(color),
                    pigmavel::BlueOf(color));
        switch (search.outcome) {
        case pigmavel::gamut::AmountSearch::Outcome::Found:
            ++reachable;
            std::printf("reachable: %a %a %a\n", static_cast<double>(search.amounts[0]),
                        static_cast<double>(search.amounts[1]),
                        static_cast<double>(search.amounts[2]));
            break;
        case pigmavel::gamut::AmountSearch::Outcome::None:
            std::printf("unreachable\n");
            break;
        case pigmavel::gamut::AmountSearch::Outcome::Undecided:
            std::printf("undecided\n");
            break;
        }
    }
    std::printf("of which reachable: %d\n", reachable);
    return 0;
}

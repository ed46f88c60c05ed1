// Writes the set of RGB colours that RybColorToRgb reaches from amounts in [0,1]^3.
//
//   pigmavel-gamut-generate STEPS FACE_STEPS OUTPUT
//
// The amounts are sampled on an even grid of ease weights s = t^2 (3 - 2t) rather than of
// amounts: in the weights the cube is plain trilinear, so each channel moves by at most
// 255 / STEPS bytes per grid step, even at the faces where the amounts' grid would crowd.
// Every colour met is marked; with STEPS = 1024 one step moves a channel by at most a
// quarter of a byte, so each byte triple whose cell the cube's image covers well is met.
//
// The image ends at the images of the six faces, and a cell that this surface only grazes can
// fall between samples: each halving of the step still finds thousands more. So the faces are
// sampled again, on their own finer grid of FACE_STEPS, and then comes a closure: every colour
// next to a marked one (in one channel by one) is handed to the solver, which looks for amounts
// with 6 decimals that give it, and what it finds is marked, until a pass finds nothing new.
//
// Last, the colours the surface grazes: pigmavel-gamut-bound's search of the faces
// (SurfaceBound.hpp, rectangles 2^-22 wide) lists every colour outside the set that the faces
// come within 1e-4 byte of, and each of them is decided by the exhaustive search of the floats
// (AmountSearch.hpp), which either finds amounts that give it, marked then, or shows that none
// do. The set is written run-length encoded (see ReachableSet.hpp) and its counts printed.
//
// Counts (STEPS, FACE_STEPS -> colours) before that last pass: 256, none: 5,458,877; 512,
// none: 5,484,431; 1024, none: 5,493,920; 512 with faces at 4096: 5,500,638; 8192: 5,501,770;
// 16384: 5,502,381; 32768: 5,502,693, the same with 1024 inside. The faces' gains halve with
// each halving of their step; the closure finds nothing more at these steps (it adds 5,497 at
// 256 with faces at 2048). At 1024 and 32768 the bound then lists 401 colours: the search finds
// amounts for 303 and shows that none give the other 98, so the set holds 5,502,996 colours.
// The committed table is 1024 and 32768: 4 to 12 CPU minutes, with the same bytes on every run.
#include "WriteSet.hpp"

#include "color/ColorCube.hpp"
#include "inverse/gamut/AmountSearch.hpp"
#include "inverse/gamut/ReachableSet.hpp"
#include "inverse/gamut/SurfaceBound.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: pigmavel-gamut-generate STEPS FACE_STEPS OUTPUT\n";
        return 2;
    }
    const int steps = std::atoi(argv[1]);
    const int faceSteps = std::atoi(argv[2]);
    if (steps < 1 || steps > 4096 || faceSteps < 1 || faceSteps > 65536) {
        std::cerr << "pigmavel-gamut-generate: STEPS must be 1 to 4096, FACE_STEPS 1 to 65536\n";
        return 2;
    }
    const auto amounts = [](int count) {
        std::vector<double> amount(static_cast<std::size_t>(count) + 1);
        for (int i = 0; i <= count; ++i) {
            amount[static_cast<std::size_t>(i)] =
                pigmavel::detail::AmountOfWeight(static_cast<double>(i) / count);
        }
        return amount;
    };
    pigmavel::gamut::ReachableSet set;
    const std::vector<double> inside = amounts(steps);
    for (const double red : inside) {
        for (const double yellow : inside) {
            for (const double blue : inside) {
                set.Insert(pigmavel::RybColorToRgb(red, yellow, blue));
            }
        }
    }
    std::cout << "sampled inside: " << set.Count() << "\n" << std::flush;
    const std::vector<double> face = amounts(faceSteps);
    for (const double fixed : {0.0, 1.0}) {
        for (const double u : face) {
            for (const double v : face) {
                set.Insert(pigmavel::RybColorToRgb(fixed, u, v));
                set.Insert(pigmavel::RybColorToRgb(u, fixed, v));
                set.Insert(pigmavel::RybColorToRgb(u, v, fixed));
            }
        }
    }
    std::cout << "sampled faces: " << set.Count() << "\n" << std::flush;

    // The closure, colour by colour in TColor order, so the output does not depend on timing.
    std::vector<pigmavel::TColor> frontier;
    for (pigmavel::TColor color = 0; color < pigmavel::gamut::ReachableSet::kColors; ++color) {
        if (set.Contains(color)) {
            frontier.push_back(color);
        }
    }
    std::vector<unsigned char> tried(pigmavel::gamut::ReachableSet::kColors, 0);
    for (int pass = 1; !frontier.empty(); ++pass) {
        std::vector<pigmavel::TColor> candidates;
        for (const pigmavel::TColor color : frontier) {
            const std::uint8_t bytes[3] = {pigmavel::RedOf(color), pigmavel::GreenOf(color),
                                           pigmavel::BlueOf(color)};
            for (std::size_t channel = 0; channel < 3; ++channel) {
                const unsigned byte = bytes[channel];
                for (const int step : {-1, 1}) {
                    if ((byte == 0 && step < 0) || (byte == 255 && step > 0)) {
                        continue;
                    }
                    std::uint8_t moved[3] = {bytes[0], bytes[1], bytes[2]};
                    moved[channel] = static_cast<std::uint8_t>(static_cast<int>(byte) + step);
                    const pigmavel::TColor next = pigmavel::MakeColor(moved[0], moved[1], moved[2]);
                    if (!set.Contains(next) && tried[next] == 0) {
                        tried[next] = 1;
                        candidates.push_back(next);
                    }
                }
            }
        }
        std::sort(candidates.begin(), candidates.end());
        frontier.clear();
        for (const pigmavel::TColor color : candidates) {
            if (pigmavel::detail::FindGridAmounts(color, 6, 2, false)) {
                frontier.push_back(color);
            }
        }
        for (const pigmavel::TColor color : frontier) {
            set.Insert(color);
        }
        std::cout << "closure pass " << pass << ": " << candidates.size() << " tried, "
                  << frontier.size() << " added\n"
                  << std::flush;
    }

    // The colours the surface grazes, each decided. The search of one takes at most a few
    // thousand boxes; the limit only guards against a fault.
    const auto grazed = pigmavel::gamut::ColorsTheFacesMayMiss(set, 22, 1e-4).mayMiss;
    std::size_t found = 0;
    std::size_t none = 0;
    for (const pigmavel::TColor color : grazed) {
        const auto search = pigmavel::gamut::SearchAmounts(color, 100'000'000);
        switch (search.outcome) {
        case pigmavel::gamut::AmountSearch::Outcome::Found:
            set.Insert(color);
            ++found;
            break;
        case pigmavel::gamut::AmountSearch::Outcome::None:
            ++none;
            break;
        case pigmavel::gamut::AmountSearch::Outcome::Undecided:
            std::cerr << "pigmavel-gamut-generate: colour " << std::hex << color
                      << " undecided after " << std::dec << search.boxes << " boxes\n";
            return 1;
        }
    }
    std::cout << "grazed by the faces: " << grazed.size() << ", reachable " << found
              << ", unreachable " << none << "\n";

    const std::size_t bytes = pigmavel::gamut::WriteSet(set, argv[3], "pigmavel-gamut-generate");
    if (bytes == 0) {
        return 1;
    }
    std::cout << "reachable colours: " << set.Count() << "\n"
              << "encoded bytes: " << bytes << "\n";
    return 0;
}

// Writes the colours of the reachable-colour table that have no amounts with 3 decimals.
//
//   pigmavel-finer-only-generate OUTPUT
//
// Each colour of the table (reachable.pgr, compiled in) is handed to the solver exactly as the
// inverse hands it a candidate for a nearest answer, FindGridAmounts(colour, 3); those it finds
// no amounts for are written, run-length encoded like the table (see ReachableSet.hpp), and
// counted. The nearest search then needs no solver call to know which colours can be answers.
// Colour by colour in TColor order, one thread: the same bytes on every run, about a CPU minute.
#include "WriteSet.hpp"

#include "inverse/gamut/ReachableSet.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pigmavel-finer-only-generate OUTPUT\n";
        return 2;
    }
    const pigmavel::gamut::ReachableSet& table = pigmavel::gamut::ReachableColors();
    pigmavel::gamut::ReachableSet finerOnly;
    std::size_t listed = 0;
    for (pigmavel::TColor color = 0; color < pigmavel::gamut::ReachableSet::kColors; ++color) {
        if (!table.Contains(color)) {
            continue;
        }
        ++listed;
        if (!pigmavel::detail::FindGridAmounts(color, 3)) {
            finerOnly.Insert(color);
        }
    }
    const std::size_t bytes =
        pigmavel::gamut::WriteSet(finerOnly, argv[1], "pigmavel-finer-only-generate");
    if (bytes == 0) {
        return 1;
    }
    std::cout << "reachable colours: " << listed << "\n"
              << "without 3-decimal amounts: " << finerOnly.Count() << "\n"
              << "encoded bytes: " << bytes << "\n";
    return 0;
}

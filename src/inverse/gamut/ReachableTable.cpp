/*
 * Turns two byte arrays linked into the program into sets, each held in a function-local static
 * that callers share by reference. If Decode throws, that static stays uninitialised and the next
 * call decodes again.
 */
#include "inverse/gamut/ReachableTable.hpp"

#include <cstddef>
#include <span>

namespace pigmavel::gamut {

// Defined in the sources the build writes from reachable.pgr and finer-only.pgr.
extern const unsigned char kReachableData[];
extern const std::size_t kReachableDataSize;
extern const unsigned char kFinerOnlyData[];
extern const std::size_t kFinerOnlyDataSize;

const ReachableSet& ReachableColors() {
    static const ReachableSet set =
        ReachableSet::Decode(std::span(kReachableData, kReachableDataSize));
    return set;
}

const ReachableSet& FinerOnlyColors() {
    static const ReachableSet set =
        ReachableSet::Decode(std::span(kFinerOnlyData, kFinerOnlyDataSize));
    return set;
}

} // namespace pigmavel::gamut

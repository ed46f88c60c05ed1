#include "inverse/gamut/ReachableTable.hpp"

#include <cstddef>
#include <span>

namespace pigmavel::gamut {

// Defined in the source the build writes from reachable.pgr.
extern const unsigned char kReachableData[];
extern const std::size_t kReachableDataSize;

const ReachableSet& ReachableColors() {
    static const ReachableSet set =
        ReachableSet::Decode(std::span(kReachableData, kReachableDataSize));
    return set;
}

} // namespace pigmavel::gamut

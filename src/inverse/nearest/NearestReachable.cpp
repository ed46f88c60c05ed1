#include "inverse/nearest/NearestReachable.hpp"

#include "inverse/nearest/NearestIndex.hpp"

namespace pigmavel::detail {

std::optional<NearestAnswer> Nearest(TColor target, int decimals) {
    const NearestIndex& index = SharedNearestIndex();
    const auto hasAmounts = [decimals](TColor candidate) {
        return FindCoarsestGridAmounts(candidate, decimals).has_value();
    };
    auto found = decimals == 3 ? index.Nearest(target, NearestIndex::Candidates::ThreeDecimals)
                               : index.Nearest(target, NearestIndex::Candidates::Table, hasAmounts);
    if (found) {
        if (const auto amounts = FindCoarsestGridAmounts(found->color, decimals)) {
            return NearestAnswer{found->color, found->distance, *amounts};
        }
        // The table of colours without 3-decimal amounts disagrees with the solver (it was
        // written by an older one): ask the solver about every candidate instead.
        found = index.Nearest(target, NearestIndex::Candidates::Table, hasAmounts);
        if (found) {
            if (const auto amounts = FindCoarsestGridAmounts(found->color, decimals)) {
                return NearestAnswer{found->color, found->distance, *amounts};
            }
        }
    }
    return std::nullopt;
}

} // namespace pigmavel::detail

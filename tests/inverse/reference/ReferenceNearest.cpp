/*
 * Builds an index of the reachable colours and answers nearest-colour queries by best-first branch
 * and bound. The constructor walks the RGB cube group by group and box by box, appending to flat
 * arrays, so each group is a run of boxes and each box a run of colours whose index also finds its
 * CIELAB value. A query sorts groups, then the boxes of each group, by lower bound, and stops once
 * a bound exceeds the best distance taken so far. Surviving colours pass ever costlier tests, and
 * only the last, on the double-precision value, decides.
 */
#include "reference/ReferenceNearest.hpp"

#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/lab/Ciede2000.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

namespace pigmavel::test {
namespace {

constexpr std::uint32_t kSide = 256;
constexpr std::uint32_t kBoxSide = 4;   // RGB values per box side
constexpr std::uint32_t kGroupSide = 8; // boxes per group side

// How far a bound may move when the CIELAB values it reads are rounded to single precision.
constexpr double kSlack = 1e-4;

} // namespace

ReferenceNearest::ReferenceNearest() {
    const gamut::ReachableSet& reachable = gamut::ReachableColors();
    constexpr std::uint32_t kBoxes = kSide / kBoxSide;
    constexpr std::uint32_t kGroups = kBoxes / kGroupSide;
    colors_.reserve(reachable.Count());
    labs_.reserve(reachable.Count());
    std::vector<TLab> groupLabs;
    // Red varies fastest at all three levels. Group 9 gives gr = 1, gg = 1, gb = 0; its box 0
    // starts at red 32, green 32, and at = 5 there is red 33, green 33, blue 0.
    for (std::uint32_t group = 0; group < kGroups * kGroups * kGroups; ++group) {
        const std::uint32_t gr = group % kGroups;
        const std::uint32_t gg = (group / kGroups) % kGroups;
        const std::uint32_t gb = group / (kGroups * kGroups);
        const auto firstBox = static_cast<std::uint32_t>(boxes_.size());
        const auto firstColor = static_cast<std::uint32_t>(colors_.size());
        for (std::uint32_t box = 0; box < kGroupSide * kGroupSide * kGroupSide; ++box) {
            const std::uint32_t br = gr * kGroupSide + box % kGroupSide;
            const std::uint32_t bg = gg * kGroupSide + (box / kGroupSide) % kGroupSide;
            const std::uint32_t bb = gb * kGroupSide + box / (kGroupSide * kGroupSide);
            const auto first = static_cast<std::uint32_t>(colors_.size());
            for (std::uint32_t at = 0; at < kBoxSide * kBoxSide * kBoxSide; ++at) {
                const std::uint32_t r = br * kBoxSide + at % kBoxSide;
                const std::uint32_t g = bg * kBoxSide + (at / kBoxSide) % kBoxSide;
                const std::uint32_t b = bb * kBoxSide + at / (kBoxSide * kBoxSide);
                const TColor color = r | (g << 8) | (b << 16);
                if (reachable.Contains(color)) {
                    colors_.push_back(color);
                }
            }
            const auto count = static_cast<std::uint32_t>(colors_.size()) - first;
            if (count != 0) {
                // The bounds stay empty until the whole group has been converted to CIELAB below.
                // Boxes without a reachable colour are not stored, since BoundsOf needs at least
                // one value.
                boxes_.push_back(Box{reference::LchBox{}, first, count});
            }
        }
        const auto boxCount = static_cast<std::uint32_t>(boxes_.size()) - firstBox;
        if (boxCount == 0) {
            continue;
        }
        // Nothing after this group has been appended yet, so the tail from firstColor is exactly
        // its colours.
        const std::span<const TColor> colors = std::span(colors_).subspan(firstColor);
        groupLabs.resize(colors.size());
        RgbToLab(colors, groupLabs);
        for (const TLab& lab : groupLabs) {
            labs_.push_back(SingleLab{static_cast<float>(lab.L), static_cast<float>(lab.a),
                                      static_cast<float>(lab.b)});
        }
        for (std::uint32_t i = firstBox; i < firstBox + boxCount; ++i) {
            // Box.first counts from the start of colors_, while groupLabs starts at this group,
            // hence the subtraction.
            boxes_[i].bounds = reference::BoundsOf(
                std::span(groupLabs).subspan(boxes_[i].first - firstColor, boxes_[i].count));
        }
        groups_.push_back(Group{reference::BoundsOf(groupLabs), firstBox, boxCount});
    }
}

bool ReferenceNearest::Nearest(TColor target, const std::function<bool(TColor)>& accept,
                               TColor& nearest, double& distance) const {
    const TLab lab = RgbToLab(target);
    std::vector<std::pair<double, std::uint32_t>> groupOrder(groups_.size());
    for (std::uint32_t i = 0; i < groups_.size(); ++i) {
        groupOrder[i] = {reference::LowerBound(lab, groups_[i].bounds), i};
    }
    std::sort(groupOrder.begin(), groupOrder.end());

    double best = std::numeric_limits<double>::infinity();
    TColor bestColor = 0;
    bool found = false;
    std::vector<std::pair<double, std::uint32_t>> boxOrder;
    for (const auto& [groupBound, groupIndex] : groupOrder) {
        // Strictly greater: a group whose bound equals the best may still hold a tie with a
        // smaller TColor. LowerBound has already taken off its own slack.
        if (groupBound > best) {
            break;
        }
        const Group& group = groups_[groupIndex];
        boxOrder.clear();
        for (std::uint32_t i = group.first; i < group.first + group.count; ++i) {
            const double bound = reference::LowerBound(lab, boxes_[i].bounds);
            if (bound <= best) {
                boxOrder.emplace_back(bound, i);
            }
        }
        std::sort(boxOrder.begin(), boxOrder.end());
        for (const auto& [boxBound, boxIndex] : boxOrder) {
            if (boxBound > best) {
                break;
            }
            const Box& box = boxes_[boxIndex];
            for (std::uint32_t i = box.first; i < box.first + box.count; ++i) {
                const TColor color = colors_[i];
                const TLab single{labs_[i].L, labs_[i].a, labs_[i].b};
                // With a best of 2.0, a pair bound of 2.00005 is kept, because rounding to float
                // could account for the excess.
                if (reference::PairLowerBound(lab, single) - kSlack > best) {
                    continue;
                }
                if (DeltaE2000(lab, single) - kSlack > best) {
                    continue;
                }
                const double d = DeltaE2000(lab, RgbToLab(color));
                // accept comes last, so it runs only for a would-be winner. A refusal leaves best
                // alone and prunes nothing; the last colour accepted is the answer, which lets a
                // caller keep data from that call.
                if ((d < best || (d == best && color < bestColor)) && accept(color)) {
                    best = d;
                    bestColor = color;
                    found = true;
                }
            }
        }
    }
    // If nothing was accepted, these are 0 and infinity.
    nearest = bestColor;
    distance = best;
    return found;
}

} // namespace pigmavel::test

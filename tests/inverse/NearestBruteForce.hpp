#pragma once

#include "color/ColorCube.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/lab/Ciede2000.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace pigmavel::test {

// The nearest reachable colour with grid amounts, by scanning every colour of the reachable
// table: CIEDE2000 to each, then the closest few in order (ties to the smaller TColor) until
// one has amounts on the grid. Slow (a few seconds per pass) and obviously right.
struct NearestResult {
    TColor color = 0;
    double distance = 0.0;
};

inline std::vector<NearestResult> ScanNearest(std::span<const TColor> targets, int decimals) {
    constexpr std::size_t kKeep = 64;
    std::vector<TLab> targetLabs;
    for (const TColor target : targets) {
        targetLabs.push_back(RgbToLab(target));
    }
    std::vector<std::vector<std::pair<double, TColor>>> closest(targets.size());
    const auto& table = gamut::ReachableColors();
    std::vector<TColor> chunk;
    std::vector<TLab> labs;
    const auto flush = [&] {
        labs.resize(chunk.size());
        RgbToLab(chunk, labs);
        for (std::size_t t = 0; t < targets.size(); ++t) {
            auto& keep = closest[t];
            for (std::size_t i = 0; i < chunk.size(); ++i) {
                if (chunk[i] == targets[t]) {
                    continue;
                }
                keep.emplace_back(DeltaE2000(targetLabs[t], labs[i]), chunk[i]);
            }
            if (keep.size() > 4 * kKeep) {
                std::partial_sort(keep.begin(), keep.begin() + kKeep, keep.end());
                keep.resize(kKeep);
            }
        }
        chunk.clear();
    };
    for (TColor color = 0; color < gamut::ReachableSet::kColors; ++color) {
        if (table.Contains(color)) {
            chunk.push_back(color);
            if (chunk.size() == 4096) {
                flush();
            }
        }
    }
    flush();
    std::vector<NearestResult> results(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t) {
        auto& keep = closest[t];
        std::sort(keep.begin(), keep.end());
        for (const auto& [distance, color] : keep) {
            if (detail::FindGridAmounts(color, decimals)) {
                results[t] = NearestResult{color, distance};
                break;
            }
        }
    }
    return results;
}

} // namespace pigmavel::test

/*
 * Builds a four-way pruned view of the RGB cube once, then answers nearest-colour queries from it
 * without changing it. Construction scans the cube in 4x4x4 blocks, records which colours count as
 * candidates, and merges each block's CIELAB range into the larger boxes around it. A query walks
 * down from the largest boxes, and the ceiling it lowers with each colour taken prunes boxes,
 * colours and the final measuring alike. Pruning stays sound because box ranges are only ever
 * widened and colours carry a low and a high end. The query also relies on construction having
 * stored the CIELAB value of each near-grey table colour.
 */
#include "inverse/nearest/NearestIndex.hpp"

#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/nearest/DeltaERange.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <queue>

namespace pigmavel::detail {
namespace {

// Boxes at level 0 to 4 have 64, 32, 16, 8 and 4 RGB values a side; each holds 2x2x2 of the
// next, so that opening a box costs few bounds.
constexpr std::size_t kLeaf = 4;                                // the level of the smallest boxes
// ColorOf and the constructor write the last count out as 64 and 4096 (64 squared), so they must
// change together with it.
constexpr std::uint32_t kCount[kLeaf + 1] = {4, 8, 16, 32, 64}; // boxes per side of the cube

// How far the index's CIELAB ranges are widened: LabFormula's tolerance, so that they hold
// Little CMS's values too, with room for the rounding of the ranges' ends.
constexpr double kWiden = LabFormula::kTolerance + 1e-6;

std::uint32_t BoxIndex(std::size_t level, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    // Red varies fastest, then green, then blue; Nearest undoes this with % n and / n.
    const std::uint32_t n = kCount[level];
    return r + n * (g + n * b);
}

// The colour of bit `bit` of the 4x4x4 box at `box`.
TColor ColorOf(std::uint32_t box, unsigned bit) {
    // For example box 4161 is 1 + 64 * (1 + 64 * 1), so each channel starts at 4; bit 27 is 3 + 4
    // * 2 + 16 * 1, which gives r = 7, g = 6, b = 5.
    const std::uint32_t r = (box % 64) * 4 + (bit & 3u);
    const std::uint32_t g = ((box / 64) % 64) * 4 + ((bit >> 2) & 3u);
    const std::uint32_t b = (box / 4096) * 4 + (bit >> 4);
    return r | (g << 8) | (b << 16);
}

LabRange EmptyRange() {
    // The ends are inverted so that the first Include replaces both of them. A range still holding
    // low > high has received no colour, which the constructor tests later.
    constexpr double kHuge = std::numeric_limits<double>::max();
    return LabRange{kHuge, -kHuge, kHuge, -kHuge, kHuge, -kHuge};
}

void Include(LabRange& range, const LabRange& other) {
    range.lowL = std::min(range.lowL, other.lowL);
    range.highL = std::max(range.highL, other.highL);
    range.lowA = std::min(range.lowA, other.lowA);
    range.highA = std::max(range.highA, other.highA);
    range.lowB = std::min(range.lowB, other.lowB);
    range.highB = std::max(range.highB, other.highB);
}

// Applied only in Packed, after merging, so the margin is added once at every level instead of
// growing from level to level.
LabRange Widened(LabRange range) {
    range.lowL -= kWiden;
    range.highL += kWiden;
    range.lowA -= kWiden;
    range.highA += kWiden;
    range.lowB -= kWiden;
    range.highB += kWiden;
    return range;
}

// x in single precision, rounded down or up.
float Down(double x) {
    // The cast rounds to nearest and can land on either side of x; one step to the neighbouring
    // float is then enough to get back to the wanted side.
    const auto f = static_cast<float>(x);
    return static_cast<double>(f) > x ? std::nextafter(f, -std::numeric_limits<float>::infinity())
                                      : f;
}
float Up(double x) {
    const auto f = static_cast<float>(x);
    return static_cast<double>(f) < x ? std::nextafter(f, std::numeric_limits<float>::infinity())
                                      : f;
}

thread_local NearestIndex::Work lastWork;

} // namespace

// The box of a range of CIELAB values: widened, in lightness, chroma and hue, and rounded out
// to single precision.
NearestIndex::Box NearestIndex::Packed(const LabRange& range) {
    const LchBox box = BoundsOf(Widened(range));
    // Rounding the start down moves the whole arc back, so the width grows by the same shift;
    // otherwise the arc's far end would fall short and could leave out a hue. A full circle stays
    // exactly 360.
    const float start = Down(box.hueStart);
    const float width = box.hueWidth >= 360.0
                            ? 360.0f
                            : Up(box.hueWidth + (box.hueStart - static_cast<double>(start)));
    return Box{Down(box.lowL), Up(box.highL), Down(box.lowC), Up(box.highC), start, width, true};
}

NearestIndex::NearestIndex() {
    const gamut::ReachableSet& table = gamut::ReachableColors();
    const gamut::ReachableSet& finerOnly = gamut::FinerOnlyColors();
    const LabFormula& lab = SharedLabFormula();
    table_.assign(std::size_t{kCount[kLeaf]} * kCount[kLeaf] * kCount[kLeaf], 0);
    decimal_.assign(table_.size(), 0);
    std::vector<LabRange> ranges[kLeaf]; // of the larger boxes, filled from the smallest
    for (std::size_t level = 0; level < kLevels; ++level) {
        const std::size_t count = std::size_t{kCount[level]} * kCount[level] * kCount[level];
        if (level < kLeaf) {
            ranges[level].assign(count, EmptyRange());
        }
        // Boxes start unoccupied, and those without table colours stay so, which keeps Nearest
        // from opening them.
        boxes_[level].assign(count, Box{0, 0, 0, 0, 0, 0, false});
    }
    for (std::uint32_t box = 0; box < table_.size(); ++box) {
        LabRange range = EmptyRange();
        std::uint64_t inTable = 0;
        std::uint64_t withDecimals = 0;
        for (unsigned bit = 0; bit < 64; ++bit) {
            const TColor color = ColorOf(box, bit);
            if (!table.Contains(color)) {
                continue;
            }
            inTable |= std::uint64_t{1} << bit;
            // The decimal mask is thus always a subset of the table mask, and one set of boxes
            // bounds both kinds of candidates.
            if (!finerOnly.Contains(color)) {
                withDecimals |= std::uint64_t{1} << bit;
            }
            const TLab value = lab(color);
            Include(range, LabRange{value.L, value.L, value.a, value.a, value.b, value.b});
            // Nearest repeats this test on the same formula's value; the two must agree, or
            // GreyLab would be asked for a colour that was not stored.
            if (value.a * value.a + value.b * value.b < kGreyChroma * kGreyChroma) {
                greys_.push_back(color);
            }
        }
        table_[box] = inTable;
        decimal_[box] = withDecimals;
        if (inTable == 0) {
            continue;
        }
        boxes_[kLeaf][box] = Packed(range);
        const std::uint32_t r = box % 64;
        const std::uint32_t g = (box / 64) % 64;
        const std::uint32_t b = box / 4096;
        for (std::size_t level = 0; level < kLeaf; ++level) {
            // Halving the position once per level finds the enclosing box: a block at r = 13 lies
            // at 6, 3, 1 and 0 in levels 3, 2, 1 and 0.
            const std::uint32_t shift = static_cast<std::uint32_t>(kLeaf - level);
            Include(ranges[level][BoxIndex(level, r >> shift, g >> shift, b >> shift)], range);
        }
    }
    // Colours were gathered block by block, not in numeric order. Sorting has to come before the
    // conversion, so that both vectors match by position and GreyLab can search by halves.
    std::sort(greys_.begin(), greys_.end());
    greyLabs_.resize(greys_.size());
    RgbToLab(greys_, greyLabs_);
    for (std::size_t level = 0; level < kLeaf; ++level) {
        for (std::size_t i = 0; i < boxes_[level].size(); ++i) {
            const LabRange& range = ranges[level][i];
            if (range.lowL <= range.highL) {
                boxes_[level][i] = Packed(range);
            }
        }
    }
}

std::size_t NearestIndex::CandidateCount(Candidates candidates) const noexcept {
    const std::vector<std::uint64_t>& masks =
        candidates == Candidates::ThreeDecimals ? decimal_ : table_;
    std::size_t count = 0;
    for (const std::uint64_t mask : masks) {
        count += static_cast<std::size_t>(std::popcount(mask));
    }
    return count;
}

NearestIndex::Work NearestIndex::LastWork() noexcept { return lastWork; }

// The colour must be one of greys_: the search does not check for a match, and would return a
// neighbour's value or read past the end.
const TLab& NearestIndex::GreyLab(TColor color) const {
    const auto at = std::lower_bound(greys_.begin(), greys_.end(), color);
    return greyLabs_[static_cast<std::size_t>(at - greys_.begin())];
}

std::optional<NearestIndex::Found>
NearestIndex::Nearest(TColor target, Candidates candidates,
                      const std::function<bool(TColor)>& accept) const {
    const std::vector<std::uint64_t>& masks =
        candidates == Candidates::ThreeDecimals ? decimal_ : table_;
    const LabFormula& formula = SharedLabFormula();
    const TLab lab = RgbToLab(target);
    const BoundTarget from(lab);
    Work work;

    // Boxes by lower bound, smallest first: (bound, level, index).
    struct Entry {
        double bound;
        std::uint32_t level;
        std::uint32_t index;
        // With std::greater this puts the smallest bound on top. Equal bounds come off in no set
        // order, which does not affect the answer.
        bool operator>(const Entry& other) const { return bound > other.bound; }
    };
    std::vector<Entry> storage;
    storage.reserve(1024);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap(std::greater<>{},
                                                                        std::move(storage));
    for (std::uint32_t i = 0; i < boxes_[0].size(); ++i) {
        if (boxes_[0][i].occupied) {
            heap.push(Entry{LowerBound(from, boxes_[0][i].Bounds()), 0, i});
        }
    }

    // Colours that may be the answer: the lower end of each one's range, and the least upper
    // end among them, which the answer's distance cannot exceed.
    struct Candidate {
        double low;
        TColor color;
    };
    std::vector<Candidate> near;
    double ceiling = std::numeric_limits<double>::infinity();

    // Equality continues the loop, since a box at exactly the ceiling may hold an equally near
    // colour with a smaller TColor.
    while (!heap.empty() && heap.top().bound <= ceiling) {
        const Entry entry = heap.top();
        heap.pop();
        if (entry.level < kLeaf) {
            const std::uint32_t n = kCount[entry.level];
            const std::uint32_t r = entry.index % n;
            const std::uint32_t g = (entry.index / n) % n;
            const std::uint32_t b = entry.index / (n * n);
            const std::uint32_t level = entry.level + 1;
            for (std::uint32_t db = 0; db < 2; ++db) {
                for (std::uint32_t dg = 0; dg < 2; ++dg) {
                    for (std::uint32_t dr = 0; dr < 2; ++dr) {
                        const std::uint32_t child =
                            BoxIndex(level, 2 * r + dr, 2 * g + dg, 2 * b + db);
                        const Box& box = boxes_[level][child];
                        // Larger boxes have no mask of their own, so one without 3-decimal colours
                        // is still opened; only at the smallest level can it be dropped for that.
                        if (!box.occupied || (level == kLeaf && masks[child] == 0)) {
                            continue;
                        }
                        ++work.bounds;
                        const double bound = LowerBound(from, box.Bounds());
                        if (bound <= ceiling) {
                            heap.push(Entry{bound, level, child});
                        }
                    }
                }
            }
            continue;
        }
        // Each colour gets a range for its distance (most stop at its lightness and chroma
        // terms); greys, whose hue the formula does not pin down, Little CMS's distance.
        ++work.boxes;
        const HueWeightBounds weights = WeightBoundsOf(from, boxes_[kLeaf][entry.index].Bounds());
        // Each pass takes the lowest set bit and clears it, so only candidates are visited.
        for (std::uint64_t mask = masks[entry.index]; mask != 0; mask &= mask - 1) {
            const TColor color =
                ColorOf(entry.index, static_cast<unsigned>(std::countr_zero(mask)));
            if (color == target) {
                continue;
            }
            ++work.colors;
            const TLab value = formula(color);
            double low = 0.0;
            double high = 0.0;
            if (value.a * value.a + value.b * value.b < kGreyChroma * kGreyChroma) {
                low = high = DeltaE2000(lab, GreyLab(color));
            } else {
                const DistanceRange range = DeltaE2000Range(lab, value, weights, ceiling);
                low = range.low;
                high = range.high;
            }
            // The range is tested first to spare calls to accept. A refused colour must not reach
            // the ceiling below, or it could prune the colour that should be returned.
            if (low > ceiling || (accept && !accept(color))) {
                continue;
            }
            near.push_back(Candidate{low, color});
            ceiling = std::min(ceiling, high);
        }
        // The ceiling may have dropped since earlier colours were added. This only keeps the list
        // short; the last loop tests each colour again.
        if (near.size() > 256) {
            std::erase_if(near, [ceiling](const Candidate& c) { return c.low > ceiling; });
        }
    }

    // Little CMS decides among the colours left.
    std::optional<Found> best;
    for (const Candidate& candidate : near) {
        if (candidate.low > ceiling) {
            continue;
        }
        ++work.measured;
        const double distance = DeltaE2000(lab, RgbToLab(candidate.color));
        // The order of the list depends on the heap, so ties are settled explicitly by the smaller
        // TColor.
        if (!best || distance < best->distance ||
            (distance == best->distance && candidate.color < best->color)) {
            best = Found{candidate.color, distance};
        }
    }
    // Written even when nothing was found, so the counts belong to this call.
    lastWork = work;
    return best;
}

const NearestIndex& SharedNearestIndex() {
    // The first caller waits while the constructor tests all 256 * 256 * 256 colours.
    static const NearestIndex index;
    return index;
}

} // namespace pigmavel::detail

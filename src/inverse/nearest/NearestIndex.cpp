#include "inverse/nearest/NearestIndex.hpp"

#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/nearest/DeltaERange.hpp"

#include <algorithm>
#include <array>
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

// Which 2x2x2 box of its 4x4x4 box bit `bit` lies in: (r & 2) / 2 + (g & 2) + 2 (b & 2).
constexpr unsigned SubBoxOf(unsigned bit) {
    return ((bit >> 1) & 1u) | ((bit >> 2) & 2u) | ((bit >> 3) & 4u);
}

// The bits of each 2x2x2 box in a 4x4x4 box's mask.
constexpr std::array<std::uint64_t, 8> kSubMask = [] {
    std::array<std::uint64_t, 8> masks{};
    for (unsigned bit = 0; bit < 64; ++bit) {
        masks[SubBoxOf(bit)] |= std::uint64_t{1} << bit;
    }
    return masks;
}();

// Where the 2x2x2 boxes of 4x4x4 box `leaf` are recorded: the 16x16x16 box holding it, and
// its place there.
constexpr std::uint32_t RegionOf(std::uint32_t leaf) {
    const std::uint32_t r = leaf % 64;
    const std::uint32_t g = (leaf / 64) % 64;
    const std::uint32_t b = leaf / 4096;
    return (r >> 2) + 16 * ((g >> 2) + 16 * (b >> 2));
}
constexpr std::uint32_t PlaceOf(std::uint32_t leaf) {
    const std::uint32_t r = leaf % 64;
    const std::uint32_t g = (leaf / 64) % 64;
    const std::uint32_t b = leaf / 4096;
    return (r & 3) + 4 * ((g & 3) + 4 * (b & 3));
}
constexpr std::uint32_t kRegions = 16 * 16 * 16;
constexpr std::uint32_t kLeaves = 64 * 64 * 64;
constexpr std::uint32_t kBlockSlots = 256; // 4x4x4 boxes' 2x2x2 boxes per block
constexpr std::uint32_t kBlocks = kLeaves / kBlockSlots;

// A 4x4x4 box's slot: not built, being built by one thread, or the slot's number plus kFirst.
constexpr std::uint32_t kNotBuilt = 0;
constexpr std::uint32_t kBuilding = 1;
constexpr std::uint32_t kFirst = 2;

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

struct NearestIndex::Slots {
    std::atomic<std::uint32_t> slot[64] = {}; // by place in the 16x16x16 box
};

// A 2x2x2 box as kept: its lightness and chroma ranges in 65,535ths of its 4x4x4 box's
// (clamped to them: both boxes hold the colours), its hue arc in 65,536ths of a turn, each end
// rounded outward and read back a hair wider (kReadSlack) than the steps give, so that the
// rounding of the arithmetic cannot narrow it. A step of L or C is below 1e-4, of hue 0.0055
// degrees: the bounds lose almost nothing to them.
struct NearestIndex::Kept {
    std::uint16_t lowL, highL, lowC, highC, hueStart, hueWidth; // hueWidth 65535: any hue
};

struct NearestIndex::Block {
    Kept boxes[kBlockSlots][8]; // each slot written once, before it is recorded
};

namespace {

constexpr double kFull = 65535.0;
constexpr double kTurn = 65536.0; // hue steps in 360 degrees
constexpr double kHueStep = 360.0 / kTurn;
constexpr double kReadSlack = 1e-9;

std::uint16_t Step(double steps) {
    return static_cast<std::uint16_t>(std::clamp(steps, 0.0, kFull));
}

// `low` and `high` in steps of `span` / kFull from `base`, rounded outward.
void Encode(double low, double high, double base, double span, std::uint16_t& lowStep,
            std::uint16_t& highStep) {
    if (span <= 0.0) {
        lowStep = 0;
        highStep = 0;
        return;
    }
    lowStep = Step(std::floor((low - base) / span * kFull));
    highStep = Step(std::ceil((high - base) / span * kFull));
}

void Decode(std::uint16_t lowStep, std::uint16_t highStep, double base, double span, double& low,
            double& high) {
    const double slack = kReadSlack * (1.0 + std::fabs(base) + span);
    low = base + lowStep * (span / kFull) - slack;
    high = base + highStep * (span / kFull) + slack;
}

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

NearestIndex::NearestIndex()
    : slots_(std::make_unique<std::atomic<Slots*>[]>(kRegions)),
      blocks_(std::make_unique<std::atomic<Block*>[]>(kBlocks)) {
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
            if (!finerOnly.Contains(color)) {
                withDecimals |= std::uint64_t{1} << bit;
            }
            const TLab value = lab(color);
            Include(range, LabRange{value.L, value.L, value.a, value.a, value.b, value.b});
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
            const std::uint32_t shift = static_cast<std::uint32_t>(kLeaf - level);
            Include(ranges[level][BoxIndex(level, r >> shift, g >> shift, b >> shift)], range);
        }
    }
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

NearestIndex::~NearestIndex() {
    for (std::uint32_t i = 0; i < kRegions; ++i) {
        delete slots_[i].load(std::memory_order_relaxed);
    }
    for (std::uint32_t i = 0; i < kBlocks; ++i) {
        delete blocks_[i].load(std::memory_order_relaxed);
    }
}

// The box of some colours' formula values (not none), from the values themselves rather than
// the rectangle they span in a and b, which for a 2x2x2 box lets a bound combine the chroma of
// one corner with the hue of another: the ranges of their lightness and chroma, and the arc
// from the first to the last of their hues counter-clockwise, ordered by cross products, so
// two angles. Each is widened for the formula's tolerance: a and b within kWiden move the
// chroma by at most sqrt(2) kWiden and the hue by at most asin(sqrt(2) kWiden / C), which
// t / sqrt(1 - t^2) (the tangent of that angle) bounds.
LchBox NearestIndex::PackedPoints(const TLab* values, std::size_t count) {
    const auto cross = [](const TLab& one, const TLab& two) {
        return one.a * two.b - one.b * two.a;
    };
    double lowL = values[0].L;
    double highL = values[0].L;
    double lowC = std::numeric_limits<double>::max();
    double highC = 0.0;
    const TLab* first = &values[0];
    const TLab* last = &values[0];
    for (std::size_t i = 0; i < count; ++i) {
        const TLab& value = values[i];
        lowL = std::min(lowL, value.L);
        highL = std::max(highL, value.L);
        const double chroma = std::sqrt(value.a * value.a + value.b * value.b);
        lowC = std::min(lowC, chroma);
        highC = std::max(highC, chroma);
        first = cross(value, *first) > 0.0 ? &value : first;
        last = cross(*last, value) > 0.0 ? &value : last;
    }
    constexpr double kRoom = 1.5 * kWiden; // above sqrt(2) kWiden
    LchBox box{lowL - kWiden, highL + kWiden, std::max(0.0, lowC - kRoom), highC + kRoom,
               0.0,           360.0};
    // The arc holds every hue when each value lies within a quarter turn counter-clockwise of
    // `first` and clockwise of `last` (and none near grey); otherwise it is left whole.
    bool within = lowC > 4.0 * kRoom && cross(*first, *last) >= 0.0 &&
                  first->a * last->a + first->b * last->b > 0.0;
    for (std::size_t i = 0; within && i < count; ++i) {
        within = cross(*first, values[i]) >= 0.0 && cross(values[i], *last) >= 0.0;
    }
    if (within) {
        const double t = kRoom / (lowC - kRoom);
        const double turn = t / std::sqrt(1.0 - t * t) / ciede2000::kDegree + 1e-9;
        const double start = ciede2000::HueDegrees(first->b, first->a);
        double width = ciede2000::HueDegrees(last->b, last->a) - start;
        width = width < 0.0 ? width + 360.0 : width;
        if (width < 90.0) {
            box.hueStart = start - turn < 0.0 ? start - turn + 360.0 : start - turn;
            box.hueWidth = width + 2.0 * turn;
        }
    }
    return box;
}

void NearestIndex::BuildSubBoxes(std::uint32_t leaf, Kept* out, TLab* labs) const {
    const LabFormula& lab = SharedLabFormula();
    TLab values[8][8];
    std::size_t counts[8] = {};
    for (std::uint64_t mask = table_[leaf]; mask != 0; mask &= mask - 1) {
        const auto bit = static_cast<unsigned>(std::countr_zero(mask));
        const TLab value = lab(ColorOf(leaf, bit));
        labs[bit] = value;
        const unsigned sub = SubBoxOf(bit);
        values[sub][counts[sub]++] = value;
    }
    const Box& around = boxes_[kLeaf][leaf];
    for (unsigned sub = 0; sub < 8; ++sub) {
        Kept& kept = out[sub];
        kept = Kept{0, 0, 0, 0, 0, 0};
        if (counts[sub] == 0) {
            continue;
        }
        const LchBox box = PackedPoints(values[sub], counts[sub]);
        Encode(box.lowL, box.highL, around.lowL, double{around.highL} - around.lowL, kept.lowL,
               kept.highL);
        Encode(box.lowC, box.highC, around.lowC, double{around.highC} - around.lowC, kept.lowC,
               kept.highC);
        kept.hueWidth = static_cast<std::uint16_t>(kFull);
        if (box.hueWidth < 360.0) {
            const double start = std::floor(box.hueStart / kHueStep);
            const double width =
                std::ceil((box.hueStart - start * kHueStep + box.hueWidth) / kHueStep) + 1.0;
            if (width < kFull) {
                kept.hueStart = static_cast<std::uint16_t>(std::min(start, kFull));
                kept.hueWidth = static_cast<std::uint16_t>(width);
            }
        }
    }
}

namespace {

// The object at `cell`, allocated (default-initialised) by whichever thread comes first.
template <typename T> T* Allocated(std::atomic<T*>& cell) {
    T* object = cell.load(std::memory_order_acquire);
    if (object == nullptr) {
        std::unique_ptr<T> fresh(new T);
        if (cell.compare_exchange_strong(object, fresh.get(), std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
            object = fresh.release();
        }
    }
    return object;
}

} // namespace

bool NearestIndex::SubBoxes(std::uint32_t leaf, LchBox* out, TLab* labs) const {
    std::atomic<Slots*>& cell = slots_[RegionOf(leaf)];
    const std::uint32_t place = PlaceOf(leaf);
    Kept built[8];
    const Kept* kept = nullptr;
    if (const Slots* slots = cell.load(std::memory_order_acquire); slots != nullptr) {
        const std::uint32_t slot = slots->slot[place].load(std::memory_order_acquire);
        if (slot >= kFirst) {
            const std::uint32_t n = slot - kFirst;
            kept = blocks_[n / kBlockSlots].load(std::memory_order_relaxed)->boxes[n % kBlockSlots];
        }
    }
    if (kept == nullptr) {
        BuildSubBoxes(leaf, built, labs);
        kept = built;
        // Only the thread that moves the slot from kNotBuilt writes the boxes, and records
        // where after they are written; one that finds them being built uses its own copy.
        std::atomic<std::uint32_t>& slot = Allocated(cell)->slot[place];
        std::uint32_t expected = kNotBuilt;
        if (slot.compare_exchange_strong(expected, kBuilding, std::memory_order_relaxed)) {
            const std::uint32_t n = built_.fetch_add(1, std::memory_order_relaxed);
            Block* block = Allocated(blocks_[n / kBlockSlots]);
            std::copy(built, built + 8, block->boxes[n % kBlockSlots]);
            slot.store(n + kFirst, std::memory_order_release);
        }
    }
    const Box& around = boxes_[kLeaf][leaf];
    for (unsigned sub = 0; sub < 8; ++sub) {
        if ((table_[leaf] & kSubMask[sub]) == 0) {
            continue;
        }
        LchBox& box = out[sub];
        Decode(kept[sub].lowL, kept[sub].highL, around.lowL, double{around.highL} - around.lowL,
               box.lowL, box.highL);
        Decode(kept[sub].lowC, kept[sub].highC, around.lowC, double{around.highC} - around.lowC,
               box.lowC, box.highC);
        box.lowC = std::max(0.0, box.lowC);
        if (kept[sub].hueWidth == static_cast<std::uint16_t>(kFull)) {
            box.hueStart = 0.0;
            box.hueWidth = 360.0;
        } else {
            const double start = kept[sub].hueStart * kHueStep - kReadSlack;
            box.hueStart = start < 0.0 ? start + 360.0 : start;
            box.hueWidth = kept[sub].hueWidth * kHueStep + 2.0 * kReadSlack;
        }
    }
    return kept == built;
}

std::optional<LchBox> NearestIndex::SubBoxBounds(TColor color) const {
    const std::uint32_t r = color & 0xFFu;
    const std::uint32_t g = (color >> 8) & 0xFFu;
    const std::uint32_t b = (color >> 16) & 0xFFu;
    const std::uint32_t leaf = BoxIndex(kLeaf, r >> 2, g >> 2, b >> 2);
    const unsigned sub = SubBoxOf((r & 3) + 4 * (g & 3) + 16 * (b & 3));
    if ((table_[leaf] & kSubMask[sub]) == 0) {
        return std::nullopt;
    }
    LchBox boxes[8];
    TLab labs[64];
    SubBoxes(leaf, boxes, labs);
    return boxes[sub];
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

    // Each colour of a 2x2x2 box gets a range for its distance (most stop at its lightness and
    // chroma terms); greys, whose hue the formula does not pin down, Little CMS's distance.
    const auto rangeColors = [&](std::uint32_t leaf, std::uint32_t sub,
                                 const HueWeightBounds& weights, const TLab* labs) {
        ++work.boxes;
        TColor colors[kStageColours];
        TLab values[kStageColours];
        std::size_t count = 0;
        for (std::uint64_t mask = masks[leaf] & kSubMask[sub]; mask != 0; mask &= mask - 1) {
            const auto bit = static_cast<unsigned>(std::countr_zero(mask));
            const TColor color = ColorOf(leaf, bit);
            if (color != target) {
                colors[count] = color;
                values[count++] = labs != nullptr ? labs[bit] : formula(color);
            }
        }
        work.colors += count;
        // Most colours stop at the first stages, worked out for the box's colours together.
        const RangeStages stages(lab, from.Chroma(), values, count, weights);
        for (std::size_t i = 0; i < count; ++i) {
            const TLab& value = values[i];
            double low = 0.0;
            double high = 0.0;
            if (value.a * value.a + value.b * value.b < kGreyChroma * kGreyChroma) {
                low = high = DeltaE2000(lab, GreyLab(colors[i]));
            } else if (stages.Rejects(i, ceiling)) {
                continue;
            } else {
                const DistanceRange range = stages.Range(i, value, ceiling);
                low = range.low;
                high = range.high;
            }
            if (low > ceiling || (accept && !accept(colors[i]))) {
                continue;
            }
            near.push_back(Candidate{low, colors[i]});
            ceiling = std::min(ceiling, high);
        }
        if (near.size() > 256) {
            std::erase_if(near, [ceiling](const Candidate& c) { return c.low > ceiling; });
        }
    };

    while (!heap.empty() && heap.top().bound <= ceiling) {
        const Entry entry = heap.top();
        heap.pop();
        if (entry.level == kLeaf) {
            // A box of 4x4x4 values spans a CIEDE2000 of one or two units far from the
            // gamut, where the answers lie ten and more away, so its bound is loose; its
            // eighths' bounds keep most of its colours from being given a range. They are
            // ranged at once, nearest first, rather than put back on the heap: by the time a
            // box this small comes off it, the ceiling is close to where it ends.
            LchBox subBoxes[8];
            TLab labs[64]; // the formula's values, when the boxes are built now
            const bool builtNow = SubBoxes(entry.index, subBoxes, labs);
            struct Sub {
                double bound;
                std::uint32_t sub;
                HueWeightBounds weights; // the box's, for its colours' ranges
            };
            Sub subs[8];
            std::size_t count = 0;
            for (std::uint32_t sub = 0; sub < 8; ++sub) {
                if ((masks[entry.index] & kSubMask[sub]) == 0) {
                    continue;
                }
                ++work.bounds;
                HueWeightBounds weights{};
                const double bound = LowerBound(from, subBoxes[sub], weights);
                if (bound <= ceiling) {
                    subs[count++] = Sub{bound, sub, weights};
                }
            }
            for (std::size_t i = 1; i < count; ++i) { // by bound: at most eight
                const Sub next = subs[i];
                std::size_t j = i;
                for (; j > 0 && subs[j - 1].bound > next.bound; --j) {
                    subs[j] = subs[j - 1];
                }
                subs[j] = next;
            }
            for (std::size_t i = 0; i < count && subs[i].bound <= ceiling; ++i) {
                rangeColors(entry.index, subs[i].sub, subs[i].weights, builtNow ? labs : nullptr);
            }
            continue;
        }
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
    }

    // Little CMS decides among the colours left.
    std::optional<Found> best;
    for (const Candidate& candidate : near) {
        if (candidate.low > ceiling) {
            continue;
        }
        ++work.measured;
        const double distance = DeltaE2000(lab, RgbToLab(candidate.color));
        if (!best || distance < best->distance ||
            (distance == best->distance && candidate.color < best->color)) {
            best = Found{candidate.color, distance};
        }
    }
    lastWork = work;
    return best;
}

const NearestIndex& SharedNearestIndex() {
    // The first caller waits while the constructor tests all 256 * 256 * 256 colours.
    static const NearestIndex index;
    return index;
}

} // namespace pigmavel::detail

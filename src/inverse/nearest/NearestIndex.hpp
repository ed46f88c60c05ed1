#pragma once

#include "color/ColorCube.hpp"
#include "inverse/lab/Ciede2000.hpp"
#include "inverse/nearest/DeltaEBounds.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pigmavel::detail {

// The colours of the reachable-colour table arranged for the nearest search: the RGB cube cut
// into boxes of 64x64x64 values, each cut into 2x2x2 boxes, down to 4x4x4 values; each box
// with the range of the CIELAB values of the table's colours in it, and each of 4x4x4 with
// two masks of 64 bits, its colours in the table and those of them with 3-decimal amounts.
// The boxes of 4x4x4 values are cut once more, into eight boxes of 2x2x2 values, only when a
// search first opens them (see Nearest): the index is built as fast and as small as without.
// All of them, not only those at the gamut's surface, since CIEDE2000 weighs chroma so lightly
// at high chroma that the nearest can lie inside (magenta's does). Its size and build time are
// measured in the README ("From RGB back to RYB").
class NearestIndex {
public:
    // Which colours may be answers.
    enum class Candidates {
        ThreeDecimals, // the table's colours with amounts of 3 decimals
        Table,         // all of the table's colours
    };

    struct Found {
        TColor color;
        double distance; // DeltaE2000(RgbToLab(target), RgbToLab(color))
    };

    NearestIndex();
    ~NearestIndex();
    NearestIndex(const NearestIndex&) = delete;
    NearestIndex& operator=(const NearestIndex&) = delete;

    // The colour among `candidates`, other than `target` and taken by `accept` when one is
    // given, nearest to `target` by DeltaE2000 (Little CMS's); ties go to the smaller TColor.
    // `accept` is asked only about colours that can still be the answer when they are met, a
    // few per search. Empty when no colour qualifies.
    //
    // Best first: boxes come off a heap in the order of their lower bounds (LowerBound), and
    // each colour of a box that is opened gets a range for its distance from CIEDE2000 in plain
    // arithmetic on LabFormula's values (DeltaE2000Range); the search ends when the next box's
    // bound exceeds the least upper end among the colours taken. Only the colours whose range
    // reaches below that are then measured by Little CMS, which decides, so the answer is the
    // one Little CMS's distance ranks first.
    //
    // A box of 4x4x4 values is opened into its eight boxes of 2x2x2 values, which go on the
    // heap in its place: far from the gamut a box of 4x4x4 spans a CIEDE2000 of one or two
    // units where the answers lie ten and more away, so its eighths' bounds keep most of its
    // colours from being given a range. Their ranges are worked out the first time any search
    // opens the box (from up to 64 colours, a few microseconds, about what ranging its colours
    // would have cost) and kept, so a single search pays for the few hundred boxes it opens
    // and later searches nearby find them ready. Threads may search one index at once: each
    // box's eighths are kept by the first thread to build them; others build their own copy
    // while it does, and read the kept ones after.
    [[nodiscard]] std::optional<Found>
    Nearest(TColor target, Candidates candidates,
            const std::function<bool(TColor)>& accept = {}) const;

    [[nodiscard]] std::size_t CandidateCount(Candidates candidates) const noexcept;

    // The bounds the search takes for the 2x2x2 box (even red, green and blue at its corner)
    // holding `color`, built now if no search has needed them yet; empty when the box holds no
    // colour of the table. For the tests.
    [[nodiscard]] std::optional<LchBox> SubBoxBounds(TColor color) const;

    // What the last Nearest call on this thread did (for the benchmarks).
    struct Work {
        std::size_t bounds = 0;   // boxes given a lower bound
        std::size_t boxes = 0;    // smallest boxes (2x2x2 values) opened
        std::size_t colors = 0;   // colours given a range
        std::size_t measured = 0; // colours measured by Little CMS at the end
    };
    static Work LastWork() noexcept;

private:
    // An LchBox in single precision, each end rounded outward; `occupied` when it holds
    // colours of the table.
    struct Box {
        float lowL, highL, lowC, highC, hueStart, hueWidth;
        bool occupied;

        [[nodiscard]] LchBox Bounds() const noexcept {
            return LchBox{lowL, highL, lowC, highC, hueStart, hueWidth};
        }
    };
    static constexpr std::size_t kLevels = 5; // boxes of 64, 32, 16, 8 and 4 values a side

    static Box Packed(const LabRange& range);

    std::vector<Box> boxes_[kLevels];    // by position in the cube, red fastest
    std::vector<std::uint64_t> table_;   // per 4x4x4 box: bit (r & 3) + 4 (g & 3) + 16 (b & 3)
    std::vector<std::uint64_t> decimal_; // the same, for the colours with 3-decimal amounts
    // The table's colours within kGreyChroma of grey, whose distances the search does not
    // estimate, with Little CMS's CIELAB values.
    std::vector<TColor> greys_;
    std::vector<TLab> greyLabs_;

    const TLab& GreyLab(TColor color) const;

    // The 2x2x2 boxes, built on first use (SubBoxes) and kept: each 4x4x4 box's eight in a slot
    // of blocks allocated as they fill, so that what searches have built lies close together;
    // which slot holds them is kept per 16x16x16 box, in a table allocated when first needed.
    // Kept in 12 bytes each (Kept): fresh memory costs a search more than working them out.
    struct Kept;
    struct Slots;
    struct Block;
    std::unique_ptr<std::atomic<Slots*>[]> slots_;  // by 16x16x16 box, null until needed
    std::unique_ptr<std::atomic<Block*>[]> blocks_; // null until needed
    mutable std::atomic<std::uint32_t> built_{0};   // slots taken

    static LchBox PackedPoints(const TLab* values, std::size_t count);
    // The eight 2x2x2 boxes of 4x4x4 box `leaf` (by position, red fastest; those without
    // colours of the table left as they are) into `out`: the kept ones, or built now (and kept,
    // unless another thread is keeping them), when it returns true and the formula's values of
    // the table's colours are in `labs` (by bit). Either way as they are kept.
    bool SubBoxes(std::uint32_t leaf, LchBox* out, TLab* labs) const;
    void BuildSubBoxes(std::uint32_t leaf, Kept* out, TLab* labs) const;
};

// The index, built on first use (thread-safe) and kept for the process.
const NearestIndex& SharedNearestIndex();

} // namespace pigmavel::detail

// Proves the reachable-colour table complete, two ways.
//
//   pigmavel-gamut-prove [--every]
//
// First the premise of the bound's argument (SurfaceBound.hpp): the Jacobian determinant of the
// cube's map in the ease weights is negative everywhere but at the orange corner
// (JacobianSign.hpp). Then the bound itself, on the table compiled in (tools/gamut/reachable.pgr):
// the colours outside it that the faces come within 1e-4 byte of, each decided by the
// exhaustive search of the floats (AmountSearch.hpp); the table is complete when none of them is
// reachable.
//
// With --every, the second way, which needs no premise: every colour outside the table is handed
// to the exhaustive search, which must show that no amounts give it (about four CPU minutes in a
// release build, one thread).
//
// Prints what it shows and exits 0 when the table is proven complete, 1 when not.
#include "inverse/gamut/AmountSearch.hpp"
#include "inverse/gamut/JacobianSign.hpp"
#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/gamut/SurfaceBound.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using pigmavel::TColor;
using pigmavel::gamut::AmountSearch;

// The search of one colour takes at most a few thousand boxes; the limit only guards a fault.
constexpr std::uint64_t kMaxBoxes = 100'000'000;

// Decides each colour; prints the reachable and the undecided ones. True when none of them is.
template <typename Colors> bool NoneReachable(const Colors& colors, const char* what) {
    std::uint64_t boxes = 0;
    std::uint64_t largest = 0;
    std::size_t unreachable = 0;
    std::size_t count = 0;
    for (const TColor color : colors) {
        ++count;
        const AmountSearch search = pigmavel::gamut::SearchAmounts(color, kMaxBoxes);
        boxes += search.boxes;
        largest = search.boxes > largest ? search.boxes : largest;
        if (search.outcome == AmountSearch::Outcome::None) {
            ++unreachable;
        } else if (search.outcome == AmountSearch::Outcome::Found) {
            std::printf("  %3u %3u %3u reachable: %a %a %a\n", pigmavel::RedOf(color),
                        pigmavel::GreenOf(color), pigmavel::BlueOf(color),
                        static_cast<double>(search.amounts[0]),
                        static_cast<double>(search.amounts[1]),
                        static_cast<double>(search.amounts[2]));
        } else {
            std::printf("  %3u %3u %3u undecided\n", pigmavel::RedOf(color),
                        pigmavel::GreenOf(color), pigmavel::BlueOf(color));
        }
    }
    std::printf("%s: %zu, shown unreachable: %zu (%llu boxes, at most %llu for one)\n", what, count,
                unreachable, static_cast<unsigned long long>(boxes),
                static_cast<unsigned long long>(largest));
    return unreachable == count;
}

// The colours outside a table, in TColor order, without listing them all at once.
class Outside {
public:
    explicit Outside(const pigmavel::gamut::ReachableSet& table) : table_(table) {}
    class Iterator {
    public:
        Iterator(const pigmavel::gamut::ReachableSet& table, std::uint32_t color)
            : table_(&table), color_(color) {
            Skip();
        }
        TColor operator*() const { return color_; }
        Iterator& operator++() {
            ++color_;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return color_ != other.color_; }

    private:
        void Skip() {
            while (color_ < pigmavel::gamut::ReachableSet::kColors && table_->Contains(color_)) {
                ++color_;
            }
        }
        const pigmavel::gamut::ReachableSet* table_;
        std::uint32_t color_;
    };
    [[nodiscard]] Iterator begin() const { return {table_, 0}; }
    [[nodiscard]] Iterator end() const { return {table_, pigmavel::gamut::ReachableSet::kColors}; }

private:
    const pigmavel::gamut::ReachableSet& table_;
};

} // namespace

int main(int argc, char** argv) {
    const bool every = argc == 2 && std::strcmp(argv[1], "--every") == 0;
    if (argc > 2 || (argc == 2 && !every)) {
        std::fprintf(stderr, "usage: pigmavel-gamut-prove [--every]\n");
        return 2;
    }
    const auto jacobian = pigmavel::gamut::ProveJacobianNegative(12);
    std::printf("Jacobian determinant negative but at the orange corner: %s (%llu boxes, down to "
                "1/%d; at most %.4f there; near the corner at most -%.4f (u + v + w))\n",
                jacobian.negative ? "proven" : "NOT PROVEN",
                static_cast<unsigned long long>(jacobian.boxes), 1 << jacobian.depth,
                jacobian.largest, jacobian.slope);
    const auto& table = pigmavel::gamut::ReachableColors();
    std::printf("colours in the table: %zu\n", table.Count());
    std::fflush(stdout);
    const auto bound = pigmavel::gamut::ColorsTheFacesMayMiss(table, 22, 1e-4);
    bool complete = NoneReachable(bound.mayMiss, "colours outside the table the faces come near") &&
                    jacobian.negative;
    std::fflush(stdout);
    if (every) {
        complete = NoneReachable(Outside(table), "colours outside the table") && complete;
    }
    std::printf("the table is %s\n", complete ? "complete" : "NOT PROVEN COMPLETE");
    return complete ? 0 : 1;
}

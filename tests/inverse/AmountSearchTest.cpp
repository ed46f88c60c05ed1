#include "inverse/gamut/AmountSearch.hpp"
#include "color/ColorCube.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>

namespace {

using pigmavel::MakeColor;
using pigmavel::TColor;
using pigmavel::gamut::AmountSearch;
using pigmavel::gamut::BoxBytes;
using pigmavel::gamut::SearchAmounts;

constexpr std::uint32_t kOneBits = 0x3F800000u; // 1.0f

float FloatOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The bounds of a box must hold every colour the model gives in it. Boxes of floats drawn by
// their bit patterns (so tiny amounts, where the ease is flat, come as often as large ones),
// from single floats to wide ranges, with floats inside them and at their ends; a bound that
// forgot a rounding would be broken by a colour one byte outside it.
TEST(AmountSearch, BoxBoundsHoldTheModelsColours) {
    std::mt19937_64 rng(1216);
    std::uniform_int_distribution<std::uint32_t> bits(0, kOneBits);
    struct Width {
        const char* name;
        std::uint32_t patterns; // how many float patterns a box spans in each axis, at most
    };
    const Width widths[] = {{"single floats", 1},
                            {"a few floats", 8},
                            {"2^12 floats", 1u << 12},
                            {"2^20 floats", 1u << 20},
                            {"2^26 floats", 1u << 26}};
    for (const Width& width : widths) {
        SCOPED_TRACE(width.name);
        for (int box = 0; box < 2000; ++box) {
            std::array<std::uint32_t, 3> low{};
            std::array<std::uint32_t, 3> high{};
            for (std::size_t axis = 0; axis < 3; ++axis) {
                low[axis] = bits(rng);
                high[axis] = low[axis] + std::min(kOneBits - low[axis], width.patterns - 1);
            }
            const auto bounds = BoxBytes({FloatOf(low[0]), FloatOf(low[1]), FloatOf(low[2])},
                                         {FloatOf(high[0]), FloatOf(high[1]), FloatOf(high[2])});
            for (int point = 0; point < 10; ++point) {
                std::array<float, 3> t{};
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    const std::uint32_t pick =
                        point < 2 ? (point == 0 ? low[axis] : high[axis])
                                  : std::uniform_int_distribution<std::uint32_t>(low[axis],
                                                                                 high[axis])(rng);
                    t[axis] = FloatOf(pick);
                }
                const TColor color = pigmavel::RybColorToRgb(t[0], t[1], t[2]);
                const int bytes[3] = {pigmavel::RedOf(color), pigmavel::GreenOf(color),
                                      pigmavel::BlueOf(color)};
                for (std::size_t channel = 0; channel < 3; ++channel) {
                    ASSERT_LE(bounds.least[channel], bytes[channel])
                        << "channel " << channel << " at " << std::hexfloat << t[0] << " " << t[1]
                        << " " << t[2];
                    ASSERT_GE(bounds.greatest[channel], bytes[channel])
                        << "channel " << channel << " at " << std::hexfloat << t[0] << " " << t[1]
                        << " " << t[2];
                }
            }
        }
    }
}

// The bounds are tight enough to decide: for a single float triple they are the model's own
// bytes but where its value lies within the bounds' slack of a rounding boundary.
TEST(AmountSearch, SingleFloatBoundsAreTheModelsBytes) {
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int exact = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::array<float, 3> t = {unit(rng), unit(rng), unit(rng)};
        const auto bounds = BoxBytes(t, t);
        const TColor color = pigmavel::RybColorToRgb(t[0], t[1], t[2]);
        exact += bounds.least[0] == pigmavel::RedOf(color) &&
                 bounds.greatest[0] == pigmavel::RedOf(color) &&
                 bounds.least[1] == pigmavel::GreenOf(color) &&
                 bounds.greatest[1] == pigmavel::GreenOf(color) &&
                 bounds.least[2] == pigmavel::BlueOf(color) &&
                 bounds.greatest[2] == pigmavel::BlueOf(color);
    }
    EXPECT_GE(exact, 990);
}

// Found amounts give the colour; None only where no amounts can. The grazed colours are two
// that the faces come within a ten-thousandth of a byte of: the first is reached (red just
// below 1), the second is not; white's neighbour needs a tiny yellow.
TEST(AmountSearch, DecidesReachableAndUnreachableColours) {
    struct Case {
        const char* name;
        TColor color;
        AmountSearch::Outcome outcome;
    };
    const Case cases[] = {
        {"red corner", MakeColor(255, 0, 0), AmountSearch::Outcome::Found},
        {"amounts one half", MakeColor(155, 116, 73), AmountSearch::Outcome::Found},
        {"grazed, reachable", MakeColor(229, 110, 0), AmountSearch::Outcome::Found},
        {"grazed, unreachable", MakeColor(50, 25, 0), AmountSearch::Outcome::None},
        {"screen blue", MakeColor(0, 0, 255), AmountSearch::Outcome::None},
        {"black", MakeColor(0, 0, 0), AmountSearch::Outcome::None},
        {"white's neighbour", MakeColor(255, 255, 254), AmountSearch::Outcome::Found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AmountSearch search = SearchAmounts(c.color, 10'000'000);
        EXPECT_EQ(search.outcome, c.outcome);
        if (search.outcome == AmountSearch::Outcome::Found) {
            const auto& t = search.amounts;
            EXPECT_EQ(pigmavel::RybColorToRgb(t[0], t[1], t[2]), c.color);
            for (const float amount : t) {
                EXPECT_TRUE(amount >= 0.0f && amount <= 1.0f);
            }
        }
    }
}

TEST(AmountSearch, GivesUpAfterItsBoxes) {
    const AmountSearch search = SearchAmounts(MakeColor(50, 25, 0), 10);
    EXPECT_EQ(search.outcome, AmountSearch::Outcome::Undecided);
    EXPECT_EQ(search.boxes, 10u);
}

} // namespace

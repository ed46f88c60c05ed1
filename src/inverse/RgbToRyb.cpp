#include "inverse/RgbToRyb.hpp"

#include "inverse/gamut/ReachableTable.hpp"
#include "inverse/lab/Ciede2000.hpp"
#include "inverse/nearest/NearestReachable.hpp"
#include "inverse/solve/SolveAmounts.hpp"

#include <stdexcept>
#include <vector>

namespace pigmavel {
namespace {

TRybAnswer AnswerOf(const detail::GridAmounts& k, int decimals, TColor asked) {
    TRybAnswer answer;
    answer.amounts.red = detail::GridAmount(k[0], decimals);
    answer.amounts.yellow = detail::GridAmount(k[1], decimals);
    answer.amounts.blue = detail::GridAmount(k[2], decimals);
    answer.color = RybColorToRgb(answer.amounts.red, answer.amounts.yellow, answer.amounts.blue);
    answer.exact = answer.color == asked;
    answer.distance = answer.exact ? 0.0 : DeltaE2000(RgbToLab(asked), RgbToLab(answer.color));
    return answer;
}

} // namespace

TRybAnswer RgbColorToRyb(TColor color, int decimals) {
    if (decimals < 3 || decimals > 6) {
        throw std::invalid_argument("RgbColorToRyb: decimals must be 3 to 6");
    }
    if (color > 0xFFFFFFu) {
        throw std::invalid_argument("RgbColorToRyb: the colour's top byte must be 0");
    }
    // The solver costs microseconds, so it is asked even about colours outside the table (a
    // colour at the gamut's edge that the table's sampling missed is still answered exactly);
    // its wide search, milliseconds, only about colours in it.
    const bool listed = gamut::ReachableColors().Contains(color);
    if (const auto k = detail::FindCoarsestGridAmounts(color, decimals, 3, listed)) {
        return AnswerOf(*k, decimals, color);
    }
    // The nearest colour with grid amounts; the asked colour itself has none.
    if (const auto nearest = detail::Nearest(color, decimals)) {
        TRybAnswer answer;
        answer.amounts.red = detail::GridAmount(nearest->amounts[0], decimals);
        answer.amounts.yellow = detail::GridAmount(nearest->amounts[1], decimals);
        answer.amounts.blue = detail::GridAmount(nearest->amounts[2], decimals);
        answer.color = nearest->color;
        answer.distance = nearest->distance;
        return answer;
    }
    // Not met in practice: the grid amounts nearest to the solver's weights, with whatever
    // colour they give.
    const auto weights = detail::SolveWeights(color);
    detail::GridAmounts k{};
    for (std::size_t a = 0; a < 3; ++a) {
        k[a] = detail::GridIndex(detail::AmountOfWeight(weights[a]), decimals);
    }
    return AnswerOf(k, decimals, color);
}

} // namespace pigmavel

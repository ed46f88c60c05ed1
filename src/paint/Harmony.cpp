/*
 * Keeps the harmonies as rows of one table, searched by enum value for the turns or the name, and
 * by name for the enum value; HarmonyOf then applies a row's turns to a base colour.
 */
#include "paint/Harmony.hpp"

#include <array>

namespace pigmavel::paint {
namespace {

struct Scheme {
    THarmony harmony;
    std::string_view name;
    // Views one of the constexpr arrays below, whose static storage keeps the spans HarmonyTurns
    // returns valid.
    std::span<const double> turns;
};

constexpr std::array kComplement{180.0};
constexpr std::array kSplitComplement{150.0, 210.0};
constexpr std::array kTriad{120.0, 240.0};
constexpr std::array kSquare{90.0, 180.0, 270.0};
constexpr std::array kAnalogous{-30.0, 30.0};

constexpr std::array<Scheme, 5> kSchemes{{
    {THarmony::Complement, "complement", kComplement},
    {THarmony::SplitComplement, "split-complement", kSplitComplement},
    {THarmony::Triad, "triad", kTriad},
    {THarmony::Square, "square", kSquare},
    {THarmony::Analogous, "analogous", kAnalogous},
}};

const Scheme& SchemeOf(THarmony harmony) {
    for (const Scheme& scheme : kSchemes) {
        if (scheme.harmony == harmony) {
            return scheme;
        }
    }
    // A value without a row is treated as the complement, so a new enumerator needs its own row in
    // kSchemes.
    return kSchemes[0];
}

} // namespace

std::span<const double> HarmonyTurns(THarmony harmony) { return SchemeOf(harmony).turns; }

std::string_view HarmonyName(THarmony harmony) { return SchemeOf(harmony).name; }

std::optional<THarmony> HarmonyNamed(std::string_view name) {
    for (const Scheme& scheme : kSchemes) {
        // The match is exact, case included: "Triad" finds nothing.
        if (scheme.name == name) {
            return scheme.harmony;
        }
    }
    return std::nullopt;
}

std::vector<RybAmounts> HarmonyOf(THarmony harmony, RybAmounts base) {
    std::vector<RybAmounts> colors{base};
    // Each turn starts from the base, not from the previous member: a square turns it by 90, 180
    // and 270.
    for (const double turn : HarmonyTurns(harmony)) {
        colors.push_back(TurnHue(base, turn));
    }
    return colors;
}

std::vector<RybAmounts> HarmonyOf(THarmony harmony, RybAmounts base, int decimals) {
    std::vector<RybAmounts> colors{base};
    for (const double turn : HarmonyTurns(harmony)) {
        colors.push_back(TurnHue(base, turn, decimals));
    }
    return colors;
}

} // namespace pigmavel::paint

// libFuzzer target for RgbColorToRyb. The input is the colour's red, green and blue bytes, a
// byte for the decimals, then optional bytes: a top byte for the colour and the seed of a few
// grid amounts to compare a nearest answer with (missing bytes are zero). A decimals byte
// below 0xC0 picks 3, the command line's decimals; up to 0xEF it picks 4 to 6, whose nearest
// searches take far longer; from 0xF0 on it is taken as -4 to 11, mostly refused values. Checks:
//  - decimals outside 3..6 or a top byte other than 0 throw std::invalid_argument, and nothing
//    else does;
//  - every amount lies in 0..1 and is k / 10^decimals for a whole k, and its text with
//    `decimals` decimals parses back to the same double;
//  - Color is what RybColorToRgb makes of the amounts, and Exact says whether that is the
//    colour asked; an exact answer has distance 0;
//  - a nearest answer's distance is CIEDE2000 from the colour asked to Color, and no grid
//    amounts drawn from the input give a colour nearer than that;
//  - with more than 3 decimals, the answer is at least as good as with one decimal fewer, whose
//    grid is part of this one: exact if that one is, and never farther;
//  - a second call gives the same answer.
// A failed check prints the case and aborts, which libFuzzer reports as a crash.

#include "color/ColorCube.hpp"
#include "inverse/RgbToRyb.hpp"
#include "inverse/lab/Ciede2000.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

using pigmavel::TColor;
using pigmavel::TRybAnswer;

TColor AskedColor = 0;
int AskedDecimals = 0;

[[noreturn]] void Fail(const char* what, const TRybAnswer& answer) {
    std::fprintf(stderr,
                 "RgbColorToRyb(0x%08X, %d): %s\n  answer %.17g %.17g %.17g %s colour 0x%06X "
                 "distance %.17g\n",
                 AskedColor, AskedDecimals, what, answer.amounts.red, answer.amounts.yellow,
                 answer.amounts.blue, answer.exact ? "exact" : "nearest", answer.color,
                 answer.distance);
    std::abort();
}

double PowerOfTen(int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    return scale;
}

// An amount of the grid: k / 10^decimals for a whole k in 0..10^decimals, and its text.
bool OnTheGrid(double amount, int decimals) {
    if (!(amount >= 0.0 && amount <= 1.0)) {
        return false;
    }
    const double scale = PowerOfTen(decimals);
    const double k = std::nearbyint(amount * scale);
    if (k / scale != amount) {
        return false;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, amount);
    return pigmavel::TextToFloat(text) == amount;
}

double Distance(TColor first, TColor second) {
    return pigmavel::DeltaE2000(pigmavel::RgbToLab(first), pigmavel::RgbToLab(second));
}

bool Same(const TRybAnswer& a, const TRybAnswer& b) {
    return std::memcmp(&a.amounts.red, &b.amounts.red, sizeof a.amounts.red) == 0 &&
           std::memcmp(&a.amounts.yellow, &b.amounts.yellow, sizeof a.amounts.yellow) == 0 &&
           std::memcmp(&a.amounts.blue, &b.amounts.blue, sizeof a.amounts.blue) == 0 &&
           a.exact == b.exact && a.color == b.color &&
           std::memcmp(&a.distance, &b.distance, sizeof a.distance) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[12] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    AskedColor = static_cast<TColor>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[4] << 24);
    AskedDecimals = bytes[3] < 0xC0   ? 3
                    : bytes[3] < 0xF0 ? 4 + (bytes[3] - 0xC0) % 3
                                      : bytes[3] - 0xF0 - 4;
    const bool valid = AskedDecimals >= 3 && AskedDecimals <= 6 && bytes[4] == 0;

    TRybAnswer answer;
    try {
        answer = pigmavel::RgbColorToRyb(AskedColor, AskedDecimals);
    } catch (const std::invalid_argument&) {
        if (valid) {
            Fail("refused a valid request", answer);
        }
        return 0;
    }
    if (!valid) {
        Fail("answered a request it must refuse", answer);
    }

    for (const double amount : {answer.amounts.red, answer.amounts.yellow, answer.amounts.blue}) {
        if (!OnTheGrid(amount, AskedDecimals)) {
            Fail("an amount is not on the grid", answer);
        }
    }
    if (pigmavel::RybColorToRgb(answer.amounts.red, answer.amounts.yellow, answer.amounts.blue) !=
        answer.color) {
        Fail("the amounts do not give Color", answer);
    }
    if (answer.exact != (answer.color == AskedColor)) {
        Fail("Exact does not say whether Color is the colour asked", answer);
    }
    if (answer.exact) {
        if (answer.distance != 0.0) {
            Fail("an exact answer has a distance", answer);
        }
    } else {
        const double distance = Distance(AskedColor, answer.color);
        if (!(std::fabs(answer.distance - distance) <= 1e-9 * distance)) {
            Fail("the distance is not CIEDE2000 from the colour asked to Color", answer);
        }
        // Grid amounts from the input's last bytes: none may give a nearer colour.
        const double scale = PowerOfTen(AskedDecimals);
        for (int i = 0; i < 2; ++i) {
            const std::uint8_t* seed = bytes + 5 + 3 * i;
            double amount[3];
            for (int c = 0; c < 3; ++c) {
                amount[c] = std::nearbyint(seed[c] / 255.0 * scale) / scale;
            }
            const TColor other = pigmavel::RybColorToRgb(amount[0], amount[1], amount[2]);
            if (Distance(AskedColor, other) < answer.distance * (1 - 1e-9)) {
                std::fprintf(stderr, "grid amounts %g %g %g give 0x%06X\n", amount[0], amount[1],
                             amount[2], other);
                Fail("grid amounts give a nearer colour", answer);
            }
        }
    }

    if (AskedDecimals > 3) {
        const TRybAnswer coarser = pigmavel::RgbColorToRyb(AskedColor, AskedDecimals - 1);
        if ((coarser.exact && !answer.exact) || answer.distance > coarser.distance * (1 + 1e-9)) {
            std::fprintf(stderr, "with one decimal fewer: colour 0x%06X distance %.17g\n",
                         coarser.color, coarser.distance);
            Fail("one decimal more gives a worse answer", answer);
        }
    }

    if (!Same(pigmavel::RgbColorToRyb(AskedColor, AskedDecimals), answer)) {
        Fail("a second call answers differently", answer);
    }
    return 0;
}

// Converts 0.5, 0.5, 0.5 and one bad text through the installed headers and libraries, then
// the colour back to amounts, and red's complement on the painter's wheel.
#include "color/ColorCube.hpp"
#include "inverse/RgbToRyb.hpp"
#include "paint/AmountText.hpp"
#include "paint/Harmony.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <iostream>

int main() {
    const pigmavel::TColor colour = pigmavel::RybColorToRgb(
        pigmavel::TextToFloat("0.5"), pigmavel::TextToFloat("0.5"), pigmavel::TextToFloat("0.5"));
    std::cout << pigmavel::IntToText(pigmavel::RedOf(colour)) << ' '
              << pigmavel::IntToText(pigmavel::GreenOf(colour)) << ' '
              << pigmavel::IntToText(pigmavel::BlueOf(colour)) << '\n';
    try {
        pigmavel::TextToFloat("0,5");
    } catch (const pigmavel::Exception& error) {
        std::cout << pigmavel::ErrorBoxText(error.Message()) << '\n';
    }
    const pigmavel::TRybAnswer amounts = pigmavel::RgbColorToRyb(colour);
    std::cout << amounts.Red << ' ' << amounts.Yellow << ' ' << amounts.Blue
              << (amounts.Exact ? " exact" : " nearest") << '\n';
    using namespace pigmavel::paint;
    std::cout << AmountsText(HarmonyOf(THarmony::Complement, {1, 0, 0})[1]) << '\n';
    return 0;
}

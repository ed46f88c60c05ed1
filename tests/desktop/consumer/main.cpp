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
    const pigmavel::TColor color = pigmavel::RybColorToRgb(
        pigmavel::TextToFloat("0.5"), pigmavel::TextToFloat("0.5"), pigmavel::TextToFloat("0.5"));
    std::cout << pigmavel::IntToText(pigmavel::RedOf(color)) << ' '
              << pigmavel::IntToText(pigmavel::GreenOf(color)) << ' '
              << pigmavel::IntToText(pigmavel::BlueOf(color)) << '\n';
    try {
        pigmavel::TextToFloat("0,5");
    } catch (const pigmavel::Exception& error) {
        std::cout << pigmavel::ErrorBoxText(error.Message()) << '\n';
    }
    const pigmavel::TRybAnswer answer = pigmavel::RgbColorToRyb(color);
    std::cout << answer.amounts.red << ' ' << answer.amounts.yellow << ' ' << answer.amounts.blue
              << (answer.exact ? " exact" : " nearest") << '\n';
    using namespace pigmavel::paint;
    std::cout << AmountsText(HarmonyOf(THarmony::Complement, {1, 0, 0})[1]) << '\n';
    return 0;
}

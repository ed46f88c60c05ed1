// Converts 0.5, 0.5, 0.5 and one bad text through the installed headers and library.
#include "color/ColorCube.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <iostream>

int main() {
    const pigmavel::TColor colour = pigmavel::RybColorToRgb(
        pigmavel::TextToFloat("0.5"), pigmavel::TextToFloat("0.5"), pigmavel::TextToFloat("0.5"));
    std::cout << pigmavel::IntToText(colour & 0xFF) << ' '
              << pigmavel::IntToText((colour >> 8) & 0xFF) << ' '
              << pigmavel::IntToText((colour >> 16) & 0xFF) << '\n';
    try {
        pigmavel::TextToFloat("0,5");
    } catch (const pigmavel::Exception& error) {
        std::cout << pigmavel::ErrorBoxText(error.Message()) << '\n';
    }
    return 0;
}

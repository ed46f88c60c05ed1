// pigmavel-pictures WHEEL.png GAMUT.png [SIZE]: writes the painter's wheel (SIZE pixels
// across, 300 unless given) and the gamut slices, as the README shows them.
#include "paint/Picture.hpp"
#include "paint/Png.hpp"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "Usage: pigmavel-pictures WHEEL.png GAMUT.png [SIZE]\n";
        return 2;
    }
    try {
        const int size = argc == 4 ? std::stoi(argv[3]) : 300;
        pigmavel::paint::WritePngFile(pigmavel::paint::RenderWheel(size), argv[1]);
        pigmavel::paint::WritePngFile(pigmavel::paint::RenderGamut(), argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "pigmavel-pictures: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

// pigmavel-pictures WHEEL.png GAMUT.png [SIZE]: writes the painter's wheel (SIZE pixels
// across, 64 to 4096, 300 unless given) and the gamut slices, as the README shows them. The
// wheel takes about 4 bytes a pixel while it is drawn and written: some 70 MB at 4096.
#include "paint/GamutPicture.hpp"
#include "paint/Png.hpp"
#include "paint/WheelPicture.hpp"

#include <charconv>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kSmallest = 64;
constexpr int kLargest = 4096;

// The size: decimal digits only, the whole text, within the wheel's range. (std::stoi would
// take "300abc" as 300 and say only "stoi" for "".)
std::optional<int> ReadSize(std::string_view text) {
    int size = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, size);
    if (text.empty() || text.front() < '0' || text.front() > '9' || error != std::errc() ||
        stop != end || size < kSmallest || size > kLargest) {
        return std::nullopt;
    }
    return size;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "Usage: pigmavel-pictures WHEEL.png GAMUT.png [SIZE]\n";
        return 2;
    }
    int size = 300;
    if (argc == 4) {
        const std::optional<int> read = ReadSize(argv[3]);
        if (!read) {
            std::cerr << "pigmavel-pictures: the size must be a whole number of pixels from "
                      << kSmallest << " to " << kLargest << ", not '" << argv[3] << "'\n";
            return 2;
        }
        size = *read;
    }
    try {
        pigmavel::paint::WritePngFile(pigmavel::paint::RenderWheel(size), argv[1]);
        pigmavel::paint::WritePngFile(pigmavel::paint::RenderGamut(), argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "pigmavel-pictures: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

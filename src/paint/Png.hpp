#pragma once

#include "paint/Picture.hpp"

#include <span>
#include <string>
#include <vector>

namespace pigmavel::paint {

// The picture as a PNG file (8-bit RGBA, by libspng). Throws std::runtime_error if libspng
// fails.
std::vector<unsigned char> EncodePng(const TPicture& picture);

// A PNG file's picture, converted to 8-bit RGBA. Throws std::runtime_error for a file that is
// not a PNG libspng can read.
TPicture DecodePng(std::span<const unsigned char> bytes);

// EncodePng to a file / DecodePng from one; std::runtime_error when the file cannot be
// written or read.
void WritePngFile(const TPicture& picture, const std::string& path);
TPicture ReadPngFile(const std::string& path);

} // namespace pigmavel::paint

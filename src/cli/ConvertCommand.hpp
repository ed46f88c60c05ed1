#pragma once

#include "cli/ExitStatus.hpp"

#include <iosfwd>
#include <span>
#include <string_view>

namespace pigmavel::cli {

// The whole of pigmavel-convert, with its streams passed in. `arguments` excludes the program
// name.
//  - "--help" or "--version" alone prints that text on `out` and returns 0.
//  - "--to-ryb" first: the rest goes to RunToRyb (ToRybCommand.hpp).
//  - A painter's command or a palette format first (IsPaintCommand): all of it goes to
//    RunPaint (PaintCommand.hpp).
//  - Any other first argument of "--" and more letters is an unknown option: a usage error.
//  - Anything else goes to RunToRgb (ToRgbCommand.hpp): three amount texts, or none for lines
//    on `in`.
// Sets the decimal separator to "." for the rest of the process.
int RunConvert(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
               std::ostream& err);

} // namespace pigmavel::cli

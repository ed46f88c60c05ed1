#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace pigmavel::cli {

// The conversion's part of --help.
extern const std::string_view kToRgbHelp;

// pigmavel-convert without a command option: RYB amounts to RGB colours.
//  - Three arguments (after an optional leading "--") are the red, yellow and blue amount
//    texts of one colour; they may start with "-".
//  - No arguments: every line of `in` holds the three amount texts separated by tabs, read as
//    ConvertLines reads them (LineStream.hpp): a blank line gives a blank line.
// Every colour gives exactly one line on `out`, in input order: "R G B #rrggbb", or "error: "
// and the text of the window's error box for the same amounts, its control characters and
// backslashes escaped so that it stays one line (AppendEscaped). A line with the wrong number
// of fields gives "error: Expected 3 tab-separated amounts, found N." and the usage line on
// `err` once; processing goes on after every failed line. Any other number of arguments
// prints only the usage line on `err`. Returns an ExitStatus.
//
// Uses the process-wide DecimalSeparator, which the caller sets. Memory stays within about
// twice the longest line; output is flushed before every read that could wait, so a caller
// sees each answer before it writes the rest of the next line.
int RunToRgb(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
             std::ostream& err);

} // namespace pigmavel::cli

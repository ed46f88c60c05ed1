#pragma once

#include "cli/LineStream.hpp"
#include "color/ColorCube.hpp"
#include "inverse/RgbToRyb.hpp"

#include <string>
#include <string_view>

namespace pigmavel::cli {

// Reads one RGB colour: "R G B" (three whole numbers 0 to 255, at most three digits each,
// separated by spaces or tabs) or "#rrggbb" (six hex digits, either case), with spaces and
// tabs allowed around. On success sets `color` and returns true; otherwise appends the reason
// to `problem`, without a full stop, and returns false. `fieldCount` is the number of
// whitespace-separated fields the text holds, so a caller can tell a wrong shape (not 1 or 3
// fields) from a wrong value. A field quoted in `problem` has its control characters and
// backslashes escaped as AppendEscaped does. Stores no more than three fields, however many
// the text holds.
bool ParseRgbText(std::string_view text, TColor& color, std::string& problem,
                  std::size_t& fieldCount);

// Appends the answer line for `answer` to the colour asked:
//   "RED YELLOW BLUE exact", or "RED YELLOW BLUE nearest R G B dE=X.XX"
// with each amount in plain decimal, at most `decimals` decimals and no trailing zeros
// ("0.5", "1", "0.125"), and the CIEDE2000 distance rounded to two decimals.
void AppendRybLine(const TRybAnswer& answer, int decimals, std::string& out);

// One input line of --to-ryb: its answer line, or "error: " and the reason with a full stop.
LineOutcome AppendRybConversion(std::string_view line, std::string& out);

} // namespace pigmavel::cli

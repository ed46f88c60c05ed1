#pragma once

#include "color/TColor.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace pigmavel::cli {

// The text of pigmavel-convert's answers, every command's: the colour line, amounts with a
// fixed number of decimals, the CIEDE2000 distance, escapes and the error lines. (Amounts as
// the shortest text that reads back as them, and palette entries, are the painter's layer's:
// paint/AmountText.hpp and paint/Palette.hpp.)

// Amounts the program works out (the inverse's, the harmonies', turns' and mixes') are
// printed with at most this many decimals, and their colours are those of the amounts as
// printed: typed into the window they give the same colour.
inline constexpr int kAnswerDecimals = 3;

// Appends "R G B #rrggbb" for `color`: its red, green and blue bytes as plain decimal text,
// then the same bytes as six lower-case hex digits. 0x0049749B, the colour of 0.5, 0.5, 0.5,
// gives "155 116 73 #9b7449".
void AppendColorLine(TColor color, std::string& out);

// Appends AppendColorLine's line and an LF for each of `colors`, in order.
void AppendColorLines(std::span<const TColor> colors, std::string& out);

// Appends `amount` rounded to `decimals` decimals (0 to 9), in plain decimal without trailing
// zeros: 0.5 -> "0.5", 1 -> "1", 0.125 -> "0.125".
void AppendDecimalAmount(double amount, int decimals, std::string& out);

// Appends "dE=X.XX", the CIEDE2000 distance rounded to hundredths by integer arithmetic, so
// that no locale can change the decimal point.
void AppendDeltaE(double distance, std::string& out);

// Appends `text` so that it stays on one line and reads back unambiguously: a control
// character is written as \t, \n, \r or \xHH (two lower-case hex digits, for the other bytes
// below 32 and for 127), a backslash as \\, and every other byte as it is. "0.5" + LF gives
// "0.5\n".
void AppendEscaped(std::string_view text, std::string& out);

// Appends "error: " and `reason` as the window's error box shows it, full stop added, with
// its control characters and backslashes escaped as AppendEscaped does, unless `escaped` says
// the reason is escaped already.
void AppendErrorText(std::string_view reason, std::string& out, bool escaped = false);

// Appends "error: '<text>' is not a valid floating point value." with the text escaped: the
// error for an amount that is no number, written from the amount itself.
void AppendNotANumberText(std::string_view text, std::string& out);

// "Expected 3 tab-separated amounts, found N": the reason for a line of amounts with another
// number of fields.
std::string MisshapenLineMessage(std::size_t fields);

} // namespace pigmavel::cli

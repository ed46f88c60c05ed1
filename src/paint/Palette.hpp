#pragma once

#include "color/TColor.hpp"
#include "paint/Wheel.hpp"

#include <string>
#include <string_view>

namespace pigmavel::paint {

// Palette files, written a piece at a time so a stream of colours can go out as it comes.
// Every piece ends with a line end. Texts given for names and comments are used on one line
// and as valid UTF-8: line ends and other control characters in them (DEL included) become
// spaces, and a byte that starts no valid UTF-8 sequence is written "\xHH" (two lower-case
// hex digits), so "caf\xe9" stays readable and the file stays UTF-8.

// A GIMP palette (.gpl), as GIMP, Krita, Inkscape and MyPaint read it:
//   GIMP Palette
//   Name: NAME
//   Columns: N
//   #
//   R G B<TAB>colour name      (bytes right-aligned in three places: "255 128   0")
//   # comment
// `columns` (0 to 256; 0 leaves the layout to the reader) is how many swatches a row shows.
void AppendGplHeader(std::string_view name, int columns, std::string& out);
void AppendGplColor(TColor color, std::string_view name, std::string& out);
void AppendGplComment(std::string_view text, std::string& out);

// CSS custom properties on :root:
//   /* NAME */
//   :root {
//     --PROPERTY: #rrggbb; /* comment */
//   }
// The property name is built by CssPropertyName; comments cannot end early (every "*/" in a
// text is written "* /").
void AppendCssHeader(std::string_view name, std::string& out);
void AppendCssColor(TColor color, std::string_view property, std::string_view comment,
                    std::string& out);
void AppendCssComment(std::string_view text, std::string& out);
void AppendCssFooter(std::string& out);

// Makes the text from `from` to the end of `out` what AppendGplComment (`comment` false) or
// AppendCssComment (`comment` true) would write of it, in place: a long text that needs no
// change is not copied.
void CleanPaletteText(std::string& out, std::size_t from, bool comment);

// "--" then `prefix` and the amounts, each as AmountText writes it, joined by "-", with "."
// written "_", a space in the prefix "-", a minus sign in an amount "m", and anything else
// outside letters, digits, "-" and "_" dropped: ("ryb", 0.7 0.4 0.2) -> "--ryb-0_7-0_4-0_2",
// ("complement", -1 0.5 1e-07) -> "--complement-m1-0_5-1em07", ("split-complement", 1 0 0.5)
// -> "--split-complement-1-0-0_5". Always a valid custom property name.
std::string CssPropertyName(std::string_view prefix, const RybAmounts& amounts);

// The colour's name in a palette: "RYB " and the amounts as AmountsText writes them, after
// `role` and a space when a role is given ("complement RYB 0.7 0.4 0.2").
std::string ColorName(std::string_view role, const RybAmounts& amounts);

} // namespace pigmavel::paint

#pragma once

#include "cli/LineStream.hpp"
#include "color/ColorCube.hpp"
#include "paint/Harmony.hpp"
#include "paint/Wheel.hpp"

#include <span>
#include <string>
#include <string_view>

namespace pigmavel::cli {

// How the painter's commands write their colours.
enum class PaintFormat {
    Lines, // "ROLE RED YELLOW BLUE = R G B #rrggbb", errors as "error: MESSAGE."
    Gpl,   // GIMP palette entries "R G B<TAB>ROLE RYB RED YELLOW BLUE", errors as "# error: ..."
    Css,   // "  --ROLE-RED-YELLOW-BLUE: #rrggbb; /* ... */", errors as "  /* error: ... */"
};

// One colour as the painter's commands print it.
struct PaintedColor {
    std::string_view role; // "base", "complement", "mix", ...; "" for a plain conversion
    RybAmounts amounts;
    TColor color = 0;      // RybColorToRgb of the amounts
    bool exact = true;     // false: the amounts give the nearest colour the cube reaches
    double distance = 0.0; // CIEDE2000 to the asked colour when not exact
    // A mix: the part (from 1) whose colour, given as a screen colour the cube cannot make, went
    // in by its nearest amounts, the farthest such part with a weight above 0; its distance is
    // `distance`, and the mix is not exact. 0 for every other colour.
    std::size_t nearestPart = 0;
};

// Appends the colour in `format`, without a line end:
//   Lines: "complement 0.7 0.4 0.2 = 214 132 43 #d6842b", with " nearest dE=X.XX" after a
//          colour that is not exact (" part N nearest dE=X.XX" for a mix with a nearestPart;
//          the role and its space left out when there is no role);
//   Gpl:   "214 132  43<TAB>complement RYB 0.7 0.4 0.2", with " nearest dE=X.XX" likewise;
//   Css:   "  --complement-0_7-0_4-0_2: #d6842b; /* RYB 0.7 0.4 0.2 */" ("--ryb-..." without
//          a role).
void AppendPainted(PaintFormat format, const PaintedColor& color, std::string& out);

// Appends "error: " and `reason` (as the window's error box shows it, full stop added) in the
// form `format` gives errors, without a line end. Control characters and backslashes in the
// reason are escaped as AppendEscaped does, so the error stays one line, unless `escaped` says
// the reason is escaped already.
void AppendPaintError(PaintFormat format, std::string_view reason, std::string& out,
                      bool escaped = false);

// Reads one colour for the painter's commands from its fields: three amount texts (parsed
// with TextToFloat, red first, as the window does) or one screen colour, "#rrggbb" or
// "R G B" in one field, which the inverse turns into amounts (the exact ones where the cube
// makes the colour, the nearest otherwise, as --to-ryb). On success fills `color` (its role
// left empty) and returns Converted; otherwise appends the error in `format` and returns
// Failed, or Misshapen when the fields have the wrong shape (neither 3 nor 1, or a screen
// colour with neither 1 nor 3 parts).
LineOutcome ReadPaintColor(std::span<const std::string_view> fields, PaintFormat format,
                           PaintedColor& color, std::string& out);

// The error ReadPaintColor gives for `fields` fields (neither 3 nor 1): Misshapen.
LineOutcome AppendMisshapenColor(std::size_t fields, PaintFormat format, std::string& out);

// One harmony: the base colour and each member on its own line, in `format`.
LineOutcome AppendHarmony(paint::THarmony harmony, std::span<const std::string_view> fields,
                          PaintFormat format, std::string& out);

// The base colour turned by `degrees` on the wheel: the base's line, then the turned one's.
LineOutcome AppendTurn(double degrees, std::span<const std::string_view> fields, PaintFormat format,
                       std::string& out);

// A mix, written as parts separated by "+" fields, each part an optional weight and "x"
// before the colour: "2 x 1 0 0 + 0 1 0 + 0.5 x #ffd000". Fields are separated by spaces or
// tabs; a colour is three amounts or one "#rrggbb". Appends the one "mix" line; when a part
// with a weight above 0 is a screen colour the cube cannot make, its nearest amounts go in
// and the line ends with " part N nearest dE=X.XX" for the farthest such part. At most
// 1,000,000 parts; the fields are not stored, so memory stays within the line's own size
// and the parts'.
LineOutcome AppendMix(std::string_view text, PaintFormat format, std::string& out);

// A plain conversion (three amount texts) or an inverse one (one screen colour) written in a
// palette `format`, with the same parsing, messages and outcomes as the lines the two commands
// print themselves.
LineOutcome AppendPaletteConversion(std::string_view line, PaintFormat format, std::string& out);
LineOutcome AppendPaletteInverse(std::string_view line, PaintFormat format, std::string& out);

} // namespace pigmavel::cli

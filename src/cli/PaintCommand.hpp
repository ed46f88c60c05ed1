#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace pigmavel::cli {

// The painter's commands' part of --help.
extern const std::string_view kPaintHelp;

// Whether `first` (the first argument) starts one of the painter's commands: a harmony
// ("--complement", "--split-complement", "--triad", "--square", "--analogous"), "--turn",
// "--mix", or a palette format ("--gpl", "--gpl=NAME", "--css", "--css=NAME").
bool IsPaintCommand(std::string_view first);

// Says on `err` that `option` is no option of this program (escaped, so the message stays one
// line); returns the usage error's status.
int UnknownOption(std::ostream& err, std::string_view option);

// The painter's commands, `arguments` starting with the command's option:
//   [--gpl[=NAME] | --css[=NAME]] COMMAND
// with COMMAND one of
//   --HARMONY [--] COLOUR     the colour, then each member of the harmony
//   --turn DEGREES [--] COLOUR  the colour, then the colour turned by DEGREES on the wheel
//   --mix PART [+ PART ...]   the weighted mix of the parts (AppendMix)
// and, after a palette format only, the plain conversion ([--] RED YELLOW BLUE) or
// --to-ryb COLOUR written as a palette. A COLOUR is three amount arguments or one screen colour
// argument ("#rrggbb" or "R G B"); without one, every line of `in` is a COLOUR (three
// tab-separated amounts or one screen colour; for --mix, one mix a line). Lines are read and
// answered as the plain conversion reads and answers them: in order, each flushed before a
// read could block, a failed line giving its "error: " line and the run going on.
// --gpl writes a GIMP palette (the header first), --css CSS custom properties on :root (the
// closing brace last). Returns an ExitStatus; a usage error prints the usage line on `err`.
// Uses the process-wide DecimalSeparator, which the caller sets.
int RunPaint(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
             std::ostream& err);

} // namespace pigmavel::cli

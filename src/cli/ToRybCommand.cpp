/*
 * Answers RGB colours with RYB amounts, from arguments or from a stream of lines. Both ways go
 * through AppendRybConversion: arguments are first joined into one text shaped like an input line,
 * while ConvertLines gets the function itself to call. Unlike a wrong argument count, a misshapen
 * colour still gets its answer line before the usage line.
 */
#include "cli/ToRybCommand.hpp"

#include "cli/ExitStatus.hpp"
#include "cli/LineStream.hpp"
#include "cli/ToRybLine.hpp"

#include <istream>
#include <ostream>
#include <string>

namespace pigmavel::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage: pigmavel-convert --to-ryb R G B, --to-ryb '#rrggbb', or lines of either on standard "
    "input (--help for more)\n";

} // namespace

const std::string_view kToRybHelp =
    "Usage: pigmavel-convert --to-ryb R G B\n"
    "       pigmavel-convert --to-ryb '#rrggbb'\n"
    "       pigmavel-convert --to-ryb < LINES\n"
    "\n"
    "The other way: for an RGB colour (bytes 0 to 255, or #rrggbb; on standard input one\n"
    "colour a line, in either form) prints amounts of red, yellow and blue, each with at\n"
    "most three decimals:\n"
    "  RED YELLOW BLUE exact                      these amounts give exactly this colour\n"
    "  RED YELLOW BLUE nearest R G B dE=X.XX      the cube cannot make this colour; these\n"
    "                                             amounts give R G B, the nearest it can\n"
    "  error: REASON.                             the line is not a colour\n"
    "Only about a third of all RGB colours can be mixed from the cube (none of cyan, black\n"
    "or pure blue). The distance dE is CIEDE2000 between the two colours as sRGB in CIELAB\n"
    "with the D65 white; about 1 is just noticeable. The first such colour in a run waits\n"
    "while the search over all mixable colours is prepared, once a run (the README,\n"
    "/usr/share/doc/pigmavel/README.md.gz, gives the time and memory it takes).\n"
    "Exit status: 0 when every line is a colour, 1 when any is not (or the input could not be\n"
    "read, the output not written, or memory ran out), 2 for a usage error (wrong number of\n"
    "arguments, or a line with neither 1 nor 3 fields).\n";

int RunToRyb(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
             std::ostream& err) {
    if (!arguments.empty() && arguments[0] == "--") {
        arguments = arguments.subspan(1);
    }
    std::string answer;
    if (arguments.size() == 1 || arguments.size() == 3) {
        std::string text;
        // The arguments "214" "132" "43" become "214 132 43 ", and the single quoted argument "214
        // 132 43" gives the same text, so both forms get the same answer.
        for (const std::string_view argument : arguments) {
            text += argument;
            text += ' ';
        }
        const LineOutcome result = AppendRybConversion(text, answer);
        answer += '\n';
        Write(out, answer);
        // The count check above sees arguments, not fields: the one argument "1 2" passes it but
        // holds two fields, which only the conversion can tell.
        if (result == LineOutcome::Misshapen) {
            Write(err, kUsage);
        }
        // Starting from kAllConverted, the one outcome alone decides the status.
        return Finish(out, err, Worse(kAllConverted, result));
    }
    // Two arguments, or four and more, end here; only an empty list goes on to read `in`.
    if (!arguments.empty()) {
        Write(err, kUsage);
        return kUsageError;
    }
    return ConvertLines(in, out, err, kUsage, AppendRybConversion);
}

} // namespace pigmavel::cli

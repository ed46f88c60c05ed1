#include "cli/ConvertCommand.hpp"

#include "cli/ConvertLine.hpp"
#include "cli/LineStream.hpp"
#include "cli/ToRybCommand.hpp"
#include "rtl/NumberText.hpp"

#include <istream>
#include <ostream>
#include <string>

#ifndef PIGMAVEL_VERSION
#error "PIGMAVEL_VERSION must be defined by the build"
#endif

namespace pigmavel::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: pigmavel-convert RED YELLOW BLUE, or lines of RED<TAB>YELLOW<TAB>BLUE on standard "
    "input (--help for more)\n";

constexpr std::string_view kHelp =
    "Usage: pigmavel-convert RED YELLOW BLUE\n"
    "       pigmavel-convert < LINES\n"
    "\n"
    "Converts painter's RYB colours (amounts of red, yellow and blue, nominally 0 to 1) into\n"
    "RGB colours, with the same number syntax, model and messages as the Pigmavel window.\n"
    "\n"
    "With three arguments, converts that one colour. With none, reads lines from standard\n"
    "input, each holding the three amounts separated by tab characters, and writes one line\n"
    "for each, in order:\n"
    "  R G B #rrggbb       the red, green and blue bytes, then the same in hex\n"
    "  error: MESSAGE.     the message the window's error box shows for these amounts\n"
    "\n"
    "Amounts use \".\" as the decimal separator; spaces before and after a number are\n"
    "allowed, and an amount may start with \"-\" (use \"--\" first if it helps your shell).\n"
    "\n"
    "Exit status: 0 when every colour converted, 1 when any failed, 2 for a usage error\n"
    "(wrong number of arguments, or a line without exactly three fields).\n"
    "\n"
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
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
    "with the D65 white; about 1 is just noticeable. The first such colour in a run takes a\n"
    "few seconds while the search over all mixable colours is prepared.\n"
    "Exit status: 0 when every line is a colour, 1 when any is not, 2 for a usage error\n"
    "(wrong number of arguments, or a line with neither 1 nor 3 fields).\n";

constexpr std::string_view kVersion = "pigmavel-convert " PIGMAVEL_VERSION "\n";

} // namespace

int RunConvert(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
               std::ostream& err) {
    DecimalSeparator = '.';

    if (arguments.size() == 1 && arguments[0] == "--help") {
        Write(out, kHelp);
        return Finish(out, err, kAllConverted);
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        Write(out, kVersion);
        return Finish(out, err, kAllConverted);
    }
    if (!arguments.empty() && arguments[0] == "--to-ryb") {
        return RunToRyb(arguments.subspan(1), in, out, err);
    }
    if (!arguments.empty() && arguments[0] == "--") {
        arguments = arguments.subspan(1);
    }
    if (arguments.empty()) {
        return ConvertLines(in, out, err, kUsage, AppendLineConversion);
    }
    if (arguments.size() != kAmountCount) {
        Write(err, kUsage);
        return kUsageError;
    }
    std::string answer;
    const bool converted = AppendConversion(arguments[0], arguments[1], arguments[2], answer);
    answer += '\n';
    Write(out, answer);
    return Finish(out, err, converted ? kAllConverted : kSomeFailed);
}

} // namespace pigmavel::cli

/*
 * Answers RYB amounts with RGB lines, for one colour given as arguments or for many read from a
 * stream. The count left after an optional leading "--" picks the path: none hands both streams to
 * ConvertLines with a fresh ConversionBatch, kAmountCount makes one answer through
 * AppendConversion, and anything else ends in the usage line and kUsageError with `out` untouched.
 */
#include "cli/ToRgbCommand.hpp"

#include "cli/ConvertLine.hpp"
#include "cli/ExitStatus.hpp"
#include "cli/LineStream.hpp"

#include <istream>
#include <ostream>
#include <string>

namespace pigmavel::cli {

namespace {

constexpr std::string_view kUsage =
    "Usage: pigmavel-convert RED YELLOW BLUE, or lines of RED<TAB>YELLOW<TAB>BLUE on standard "
    "input (--help for more)\n";

} // namespace

const std::string_view kToRgbHelp =
    "Usage: pigmavel-convert RED YELLOW BLUE\n"
    "       pigmavel-convert < LINES\n"
    "\n"
    "Converts painter's RYB colours (amounts of red, yellow and blue, nominally 0 to 1) into\n"
    "RGB colours, with the same number syntax, model and messages as the Pigmavel window.\n"
    "\n"
    "With three arguments, converts that one colour. With none, reads lines from standard\n"
    "input until it ends (on a terminal it waits for them; end with Ctrl+D), each holding the\n"
    "three amounts separated by tab characters, and writes one line for each, in order:\n"
    "  R G B #rrggbb       the red, green and blue bytes, then the same in hex\n"
    "  error: MESSAGE.     the message the window's error box shows for these amounts\n"
    "A blank line gives a blank line. A CR at the end of a line is dropped. In a message,\n"
    "control characters and backslashes are written as \\t, \\n, \\r, \\xHH and \\\\, so each\n"
    "answer stays on one line.\n"
    "\n"
    "Amounts use \".\" as the decimal separator; spaces before and after a number are\n"
    "allowed, and an amount may start with \"-\".\n"
    "\n"
    "Exit status: 0 when every colour converted, 1 when any failed (or the input could not be\n"
    "read, the output not written, or memory ran out), 2 for a usage error (wrong number of\n"
    "arguments, or a line without exactly three fields).\n";

int RunToRgb(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
             std::ostream& err) {
    // Dropped once only: in "-- -- 1 0" the second "--" stays and counts as an amount text. A lone
    // "--" leaves no arguments, so the lines of `in` are read.
    if (!arguments.empty() && arguments[0] == "--") {
        arguments = arguments.subspan(1);
    }
    if (arguments.empty()) {
        ConversionBatch batch;
        return ConvertLines(in, out, err, kUsage, batch);
    }
    // Must come before the indexing below, which reads three elements without a check of its own.
    if (arguments.size() != kAmountCount) {
        Write(err, kUsage);
        return kUsageError;
    }
    std::string answer;
    // On failure `answer` holds the error text, so it still goes to `out` as the colour's one
    // line; only the status differs.
    const bool converted = AppendConversion(arguments[0], arguments[1], arguments[2], answer);
    answer += '\n';
    Write(out, answer);
    return Finish(out, err, converted ? kAllConverted : kSomeFailed);
}

} // namespace pigmavel::cli

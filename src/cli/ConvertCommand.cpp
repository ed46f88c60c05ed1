#include "cli/ConvertCommand.hpp"

#include "cli/LineStream.hpp"
#include "cli/PaintCommand.hpp"
#include "cli/ToRgbCommand.hpp"
#include "cli/ToRybCommand.hpp"
#include "rtl/NumberText.hpp"

#include <ostream>

#ifndef PIGMAVEL_VERSION
#error "PIGMAVEL_VERSION must be defined by the build"
#endif

namespace pigmavel::cli {

namespace {

// --help prints each command's text, the options between them.
constexpr std::string_view kOptions = "Options:\n"
                                      "  --to-ryb   convert RGB colours to RYB amounts, as below\n"
                                      "  --help     show this text and exit\n"
                                      "  --version  show the version and exit\n";

constexpr std::string_view kVersion = "pigmavel-convert " PIGMAVEL_VERSION "\n";

} // namespace

int RunConvert(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
               std::ostream& err) {
    DecimalSeparator = '.';

    if (arguments.size() == 1 && arguments[0] == "--help") {
        Write(out, kToRgbHelp);
        Write(out, "\n");
        Write(out, kOptions);
        Write(out, "\n");
        Write(out, kToRybHelp);
        Write(out, "\n");
        Write(out, kPaintHelp);
        return Finish(out, err, kAllConverted);
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        Write(out, kVersion);
        return Finish(out, err, kAllConverted);
    }
    // A first argument that looks like an option and is none is a mistake, not an amount
    // ("--" is the end of the options, and an amount has at most one leading "-").
    if (!arguments.empty() && arguments[0].size() > 2 && arguments[0].substr(0, 2) == "--" &&
        !IsPaintCommand(arguments[0]) && arguments[0] != "--to-ryb" && arguments[0] != "--help" &&
        arguments[0] != "--version") {
        return UnknownOption(err, arguments[0]);
    }
    if (!arguments.empty() && IsPaintCommand(arguments[0])) {
        return RunPaint(arguments, in, out, err);
    }
    if (!arguments.empty() && arguments[0] == "--to-ryb") {
        return RunToRyb(arguments.subspan(1), in, out, err);
    }
    return RunToRgb(arguments, in, out, err);
}

} // namespace pigmavel::cli

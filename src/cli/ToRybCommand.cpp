#include "cli/ToRybCommand.hpp"

#include "cli/ConvertCommand.hpp"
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

int RunToRyb(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
             std::ostream& err) {
    std::string answer;
    if (arguments.size() == 1 || arguments.size() == 3) {
        std::string text;
        for (const std::string_view argument : arguments) {
            text += argument;
            text += ' ';
        }
        const LineOutcome result = AppendRybConversion(text, answer);
        answer += '\n';
        Write(out, answer);
        if (result == LineOutcome::Misshapen) {
            Write(err, kUsage);
        }
        return Finish(out, err, Worse(kAllConverted, result));
    }
    if (!arguments.empty()) {
        Write(err, kUsage);
        return kUsageError;
    }
    return ConvertLines(in, out, err, kUsage, AppendRybConversion);
}

} // namespace pigmavel::cli

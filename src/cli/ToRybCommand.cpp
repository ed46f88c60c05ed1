#include "cli/ToRybCommand.hpp"

#include "cli/ConvertCommand.hpp"
#include "cli/ToRybLine.hpp"

#include <istream>
#include <ostream>
#include <string>

namespace pigmavel::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage: pigmavel-convert --to-ryb R G B, --to-ryb '#rrggbb', or lines of either on standard "
    "input (--help for more)\n";

void Write(std::ostream& stream, std::string_view text) {
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

int Finish(std::ostream& out, std::ostream& err, int status) {
    out.flush();
    if (!out) {
        Write(err, "pigmavel-convert: cannot write the output\n");
        return status == kUsageError ? kUsageError : kSomeFailed;
    }
    return status;
}

int Status(RybLineResult result, int status) {
    switch (result) {
    case RybLineResult::Converted:
        return status;
    case RybLineResult::Failed:
        return status == kAllConverted ? kSomeFailed : status;
    case RybLineResult::WrongShape:
        return kUsageError;
    }
    return status;
}

} // namespace

int RunToRyb(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out, std::ostream& err) {
    std::string answer;
    if (arguments.size() == 1 || arguments.size() == 3) {
        std::string text;
        for (const std::string_view argument : arguments) {
            text += argument;
            text += ' ';
        }
        const RybLineResult result = AppendRybConversion(text, answer);
        answer += '\n';
        Write(out, answer);
        if (result == RybLineResult::WrongShape) {
            Write(err, kUsage);
        }
        return Finish(out, err, Status(result, kAllConverted));
    }
    if (!arguments.empty()) {
        Write(err, kUsage);
        return kUsageError;
    }
    int status = kAllConverted;
    bool usageShown = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        answer.clear();
        const RybLineResult result = AppendRybConversion(line, answer);
        status = Status(result, status);
        if (result == RybLineResult::WrongShape && !usageShown) {
            Write(err, kUsage);
            usageShown = true;
        }
        answer += '\n';
        Write(out, answer);
        if (!out) {
            break;
        }
        if (in.rdbuf()->in_avail() <= 0) {
            out.flush();
        }
    }
    if (in.bad()) {
        Write(err, "pigmavel-convert: cannot read the input\n");
        if (status == kAllConverted) {
            status = kSomeFailed;
        }
    }
    return Finish(out, err, status);
}

} // namespace pigmavel::cli

#include "cli/LineStream.hpp"

#include "cli/ExitStatus.hpp"

#include <istream>
#include <ostream>

namespace pigmavel::cli {

void Write(std::ostream& stream, std::string_view text) {
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

int Worse(int status, LineOutcome outcome) {
    switch (outcome) {
    case LineOutcome::Converted:
        return status;
    case LineOutcome::Failed:
        return status == kAllConverted ? kSomeFailed : status;
    case LineOutcome::Misshapen:
        return kUsageError;
    }
    return status;
}

int Finish(std::ostream& out, std::ostream& err, int status) {
    out.flush();
    if (!out) {
        Write(err, "pigmavel-convert: cannot write the output\n");
        return status == kUsageError ? kUsageError : kSomeFailed;
    }
    return status;
}

int ConvertLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                 const LineConverter& convert) {
    int status = kAllConverted;
    bool usageShown = false;
    std::string line;
    std::string answer;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        answer.clear();
        const LineOutcome outcome = convert(line, answer);
        status = Worse(status, outcome);
        if (outcome == LineOutcome::Misshapen && !usageShown) {
            Write(err, usage);
            usageShown = true;
        }
        answer += '\n';
        Write(out, answer);
        if (!out) {
            break;
        }
        // Flush before a read that could block, never between lines already waiting.
        if (in.rdbuf()->in_avail() <= 0) {
            out.flush();
        }
    }
    if (in.bad()) {
        Write(err, "pigmavel-convert: cannot read the input\n");
        status = Worse(status, LineOutcome::Failed);
    }
    return Finish(out, err, status);
}

} // namespace pigmavel::cli

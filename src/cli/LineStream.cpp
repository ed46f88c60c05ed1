#include "cli/LineStream.hpp"

#include "cli/ExitStatus.hpp"
#include "cli/LineReader.hpp"

#include <istream>
#include <new>
#include <ostream>

namespace pigmavel::cli {

void Write(std::ostream& stream, std::string_view text) {
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void AppendEscaped(std::string_view text, std::string& out) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t plain = 0; // the start of the bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 32 && byte != 127 && byte != '\\') {
            continue;
        }
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        out += '\\';
        switch (byte) {
        case '\t':
            out += 't';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += 'x';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xFu];
            break;
        }
    }
    out.append(text.substr(plain));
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

int Fail(std::ostream& err, int status, std::string_view reason) {
    Write(err, "pigmavel-convert: ");
    Write(err, reason);
    Write(err, "\n");
    return Worse(status, LineOutcome::Failed);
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
    std::string answer;
    try {
        LineReader reader(in, out);
        std::string_view line;
        while (out && reader.Next(line)) {
            answer.clear();
            if (line.find_first_not_of(" \t") != std::string_view::npos) {
                const LineOutcome outcome = convert(line, answer);
                status = Worse(status, outcome);
                if (outcome == LineOutcome::Misshapen && !usageShown) {
                    Write(err, usage);
                    usageShown = true;
                }
            }
            answer += '\n';
            Write(out, answer);
        }
    } catch (const ReadError& error) {
        status = Fail(err, status, error.what());
    } catch (const std::bad_alloc&) {
        std::string().swap(answer);
        status = Fail(err, status, "out of memory");
    }
    return Finish(out, err, status);
}

} // namespace pigmavel::cli

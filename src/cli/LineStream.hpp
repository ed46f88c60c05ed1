#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace pigmavel::cli {

// What became of one input line.
enum class LineOutcome {
    Converted, // the answer is a result
    Failed,    // the answer is "error: ..."; the run goes on
    Misshapen, // the line has the wrong number of fields: a usage error; the run goes on
};

// Converts one line (without its line end) by appending the answer, without a line end.
using LineConverter = std::function<LineOutcome(std::string_view line, std::string& answer)>;

void Write(std::ostream& stream, std::string_view text);

// The exit status after `outcome`: a usage error outranks a failed line, which outranks success.
int Worse(int status, LineOutcome outcome);

// Flushes `out`; an output that could not be written makes the run fail.
int Finish(std::ostream& out, std::ostream& err, int status);

// Every line of `in` gives exactly one line on `out`, in order. A line ends at LF; one CR
// before the LF is dropped, and a last line without LF counts too. `usage` goes to `err` once,
// at the first misshapen line. Memory stays bounded by the longest line; output is flushed
// whenever `in` has nothing more buffered, so an interactive caller sees each answer before it
// types the next line, while lines already waiting are answered in blocks.
int ConvertLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                 const LineConverter& convert);

} // namespace pigmavel::cli

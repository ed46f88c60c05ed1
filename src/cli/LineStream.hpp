#pragma once

#include <cstddef>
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

// Converts the lines of a batch together, in two passes: Add each line (none blank, each
// without its line end, valid until Clear), then Answer each by its index in the order added,
// appending its answer without a line end. Clear forgets the batch.
//
// A batch may also take lines straight from the input's buffer, where it reads many at once
// faster than one at a time: AddRun takes whole lines from the start of `text` (each ending in an
// LF, none blank, at most `most`), each to be answered as Add and Answer would answer it, sets
// `lines` to how many and returns their bytes, line ends included; when it takes none, the
// caller reads the next line and Adds it. Each call that takes lines adds a run, and AnswerRun
// appends the answers of the run numbered `run` in the order added, each followed by an LF, and
// returns the worst of their outcomes (Misshapen, then Failed). Answer's index counts only the
// lines added by Add. The default AddRun takes none.
class LineBatch {
public:
    virtual ~LineBatch() = default;
    virtual void Add(std::string_view line) = 0;
    virtual LineOutcome Answer(std::size_t index, std::string& answer) = 0;
    virtual std::size_t AddRun(std::string_view text, std::size_t most, std::size_t& lines);
    virtual LineOutcome AnswerRun(std::size_t run, std::string& answers);
    virtual void Clear() = 0;
};

// At most this many lines make one batch.
inline constexpr std::size_t kBatchLines = 4096;

void Write(std::ostream& stream, std::string_view text);

// The exit status after `outcome`: a usage error outranks a failed line, which outranks success.
int Worse(int status, LineOutcome outcome);

// Writes "pigmavel-convert: " and `reason` as a line on `err`; the status after a failure.
int Fail(std::ostream& err, int status, std::string_view reason);

// Flushes `out`; an output that could not be written makes the run fail.
int Finish(std::ostream& out, std::ostream& err, int status);

// Every line of `in` gives exactly one line on `out`, in order. A line ends at LF; one CR
// just before the LF is dropped, and so is one at the end of a last line without LF. A blank
// line (empty, or only spaces and tabs) gives an empty line and counts as neither success nor
// failure. `usage` goes to `err` once, at the first misshapen line. Memory stays below about
// 1.25 times the longest line, plus that line's answer. Answers are flushed before every read
// that could wait, that is whenever no complete line is buffered, so a caller who writes a line
// and waits for its answer gets it, even having written part of the next line; lines already
// waiting are answered in blocks. A read error ("cannot read the input") or running out of
// memory ("out of memory") ends the run with status 1 (2 after a usage error), every answer
// before it written. Once a write fails (a full disk, a reader gone), no line is converted
// any more: the run ends with "cannot write the output", said once.
int ConvertLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                 const LineConverter& convert);

// The same, the lines converted in batches: the complete lines already read (up to
// kBatchLines; a batch never waits for more input), answered before the next read. The answers,
// the flushes and the memory bound are those of one line at a time, and so are the status and
// the usage message.
int ConvertLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                 LineBatch& batch);

// ConvertLines without the final flush and its check: the status of the lines, for a caller
// that writes more after them (a palette's closing brace) and then calls Finish itself, so that
// a failed write is reported once.
int AnswerLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                const LineConverter& convert);
int AnswerLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                LineBatch& batch);

} // namespace pigmavel::cli

#include "cli/LineStream.hpp"

#include "cli/ExitStatus.hpp"
#include "cli/LineReader.hpp"

#include <algorithm>
#include <istream>
#include <new>
#include <ostream>
#include <vector>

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

std::size_t LineBatch::AddRun(std::string_view /*text*/, std::size_t /*most*/, std::size_t& lines) {
    lines = 0;
    return 0;
}

LineOutcome LineBatch::AnswerRun(std::size_t /*run*/, std::string& /*answers*/) {
    return LineOutcome::Converted;
}

namespace {

bool IsBlank(std::string_view line) {
    for (const char c : line) {
        if (c != ' ' && c != '\t') {
            return false; // mostly the first: a line of amounts starts with one
        }
    }
    return true;
}

// Answers are handed to the stream in blocks of about this size.
constexpr std::size_t kAnswerBlock = std::size_t{64} << 10;

// A run taken by AddRun holds at most this many lines, so its answers, a few dozen bytes a line,
// keep a block near its size.
constexpr std::size_t kRunLines = 256;

// One step of a batch: a run of lines the batch took itself, or one line it was given.
struct BatchStep {
    std::size_t run = 0;   // the lines of the run; 0 for a line given
    std::string_view line; // the line given
    bool blank = false;    // the line given is blank and has no answer of the batch's
};

// One line at a time: each line is converted when its answer is asked for.
class OneLineAtATime final : public LineBatch {
public:
    explicit OneLineAtATime(const LineConverter& convert) : convert_(convert) {}
    void Add(std::string_view line) override { lines_.push_back(line); }
    LineOutcome Answer(std::size_t index, std::string& answer) override {
        return convert_(lines_[index], answer);
    }
    void Clear() override { lines_.clear(); }

private:
    const LineConverter& convert_;
    std::vector<std::string_view> lines_;
};

} // namespace

int ConvertLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                 const LineConverter& convert) {
    return Finish(out, err, AnswerLines(in, out, err, usage, convert));
}

int ConvertLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                 LineBatch& batch) {
    return Finish(out, err, AnswerLines(in, out, err, usage, batch));
}

int AnswerLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                const LineConverter& convert) {
    OneLineAtATime batch(convert);
    return AnswerLines(in, out, err, usage, batch);
}

int AnswerLines(std::istream& in, std::ostream& out, std::ostream& err, std::string_view usage,
                LineBatch& batch) {
    int status = kAllConverted;
    bool usageShown = false;
    std::string answers;
    std::size_t answered = 0; // answers holds this many bytes of whole answers
    std::vector<BatchStep> steps;
    try {
        steps.reserve(kBatchLines);
        LineReader reader(in, out);
        // Wait may read (and flushes before it waits); AddRun, Buffered and NextBuffered take
        // only lines already read, so all the lines of a batch stay valid together and no batch
        // waits for input.
        while (out && reader.Wait()) {
            batch.Clear();
            steps.clear();
            for (std::size_t count = 0; count < kBatchLines;) {
                std::size_t lines = 0;
                const std::size_t bytes = batch.AddRun(
                    reader.Buffered(), std::min(kBatchLines - count, kRunLines), lines);
                if (lines > 0) {
                    reader.Skip(bytes);
                    steps.push_back(BatchStep{lines, {}, false});
                    count += lines;
                    continue;
                }
                std::string_view line;
                if (!reader.NextBuffered(line)) {
                    break;
                }
                const bool blank = IsBlank(line);
                if (!blank) {
                    batch.Add(line);
                }
                steps.push_back(BatchStep{0, line, blank});
                ++count;
            }
            std::size_t index = 0;
            std::size_t run = 0;
            for (const BatchStep& step : steps) {
                LineOutcome outcome = LineOutcome::Converted;
                if (step.run > 0) {
                    outcome = batch.AnswerRun(run++, answers);
                } else {
                    if (!step.blank) {
                        outcome = batch.Answer(index++, answers);
                    }
                    answers += '\n';
                }
                status = Worse(status, outcome);
                if (outcome == LineOutcome::Misshapen && !usageShown) {
                    Write(err, usage);
                    usageShown = true;
                }
                answered = answers.size();
                if (answered >= kAnswerBlock) {
                    Write(out, answers);
                    answers.clear();
                    answered = 0;
                    if (!out) {
                        break; // the rest of the batch would be worked out for nobody
                    }
                }
            }
            Write(out, answers);
            answers.clear();
            answered = 0;
        }
    } catch (const ReadError& error) {
        status = Fail(err, status, error.what());
    } catch (const std::bad_alloc&) {
        // The whole answers go out; the one that did not fit, and the batch, are let go first.
        answers.resize(answered);
        Write(out, answers);
        std::string().swap(answers);
        batch.Clear();
        std::vector<BatchStep>().swap(steps);
        status = Fail(err, status, "out of memory");
    }
    return status;
}

} // namespace pigmavel::cli

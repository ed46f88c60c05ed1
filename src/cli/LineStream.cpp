#include "cli/LineStream.hpp"

#include "cli/ExitStatus.hpp"
#include "cli/LineReader.hpp"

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
    std::vector<std::string_view> lines;
    try {
        lines.reserve(kBatchLines);
        LineReader reader(in, out);
        std::string_view line;
        // Next may read (and flushes before it waits); NextBuffered takes only lines already
        // read, so all the lines of a batch stay valid together and no batch waits for input.
        while (out && reader.Next(line)) {
            lines.assign(1, line);
            while (lines.size() < kBatchLines && reader.NextBuffered(line)) {
                lines.push_back(line);
            }
            batch.Clear();
            for (const std::string_view each : lines) {
                if (!IsBlank(each)) {
                    batch.Add(each);
                }
            }
            std::size_t index = 0;
            for (const std::string_view each : lines) {
                if (!IsBlank(each)) {
                    const LineOutcome outcome = batch.Answer(index++, answers);
                    status = Worse(status, outcome);
                    if (outcome == LineOutcome::Misshapen && !usageShown) {
                        Write(err, usage);
                        usageShown = true;
                    }
                }
                answers += '\n';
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
        std::vector<std::string_view>().swap(lines);
        status = Fail(err, status, "out of memory");
    }
    return status;
}

} // namespace pigmavel::cli

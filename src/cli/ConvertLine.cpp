#include "cli/ConvertLine.hpp"

#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <new>
#include <span>

namespace pigmavel::cli {

bool AppendConversion(std::string_view red, std::string_view yellow, std::string_view blue,
                      std::string& out) {
    TColor color = 0;
    // The text that is no number: its message is written once the exception, which holds a
    // copy of it, is gone, so a long text is in memory twice at most, not three times.
    std::string_view notANumber;
    bool converted = false;
    try {
        // Each amount is stored before the next text is read, as the button does, so the
        // message is always about the first text that fails.
        const std::string_view texts[] = {red, yellow, blue};
        double amounts[3] = {};
        for (std::size_t i = 0; i < 3; ++i) {
            notANumber = texts[i];
            amounts[i] = TextToFloat(texts[i]);
        }
        color = RybColorToRgb(amounts[0], amounts[1], amounts[2]);
        converted = true;
    } catch (const EConvertError&) {
        // Below, with the message's own pieces.
    } catch (const Exception& error) {
        AppendErrorText(error.Message(), out);
        return false;
    }
    if (!converted) {
        AppendNotANumberText(notANumber, out);
        return false;
    }
    AppendColorLine(color, out);
    return true;
}

LineOutcome AppendLineConversion(std::string_view line, std::string& out) {
    const auto fields = SplitAtTabs(line);
    if (fields.count != kAmountCount) {
        AppendErrorText(MisshapenLineMessage(fields.count), out);
        return LineOutcome::Misshapen;
    }
    return AppendConversion(fields.field[0], fields.field[1], fields.field[2], out)
               ? LineOutcome::Converted
               : LineOutcome::Failed;
}

void ConversionBatch::Add(std::string_view line) {
    Entry entry;
    try {
        // Most lines are three plain amounts: read in one pass, they need no splitting.
        if (double values[kAmountCount]; PlainAmountsToFloats(line, '\t', values)) {
            entry.slot = amounts_.size();
            amounts_.push_back(RybAmounts{values[0], values[1], values[2]});
        } else {
            ReadFields(line, entry);
        }
    } catch (const std::bad_alloc&) {
        // Answered as such in its turn, after the lines before it.
        entry.kind = Kind::OutOfMemory;
    }
    entries_.push_back(entry);
    converted_ = false;
}

void ConversionBatch::ReadFields(std::string_view line, Entry& entry) {
    const auto fields = SplitAtTabs(line);
    if (fields.count != kAmountCount) {
        entry.kind = Kind::Misshapen;
        entry.fields = fields.count;
        return;
    }
    RybAmounts amounts;
    double* const read[] = {&amounts.red, &amounts.yellow, &amounts.blue};
    std::size_t i = 0;
    try {
        for (; i < kAmountCount; ++i) {
            *read[i] = TextToFloat(fields.field[i]);
        }
        entry.slot = amounts_.size();
        amounts_.push_back(amounts);
    } catch (const EConvertError&) {
        // Its message is written from the line itself, as AppendConversion does.
        entry.kind = Kind::NotANumber;
        entry.text = fields.field[i];
    } catch (const Exception& error) {
        entry.kind = Kind::Error;
        entry.slot = messages_.size();
        messages_.push_back(error.Message());
    }
}

std::size_t ConversionBatch::AddRun(std::string_view text, std::size_t most, std::size_t& lines) {
    lines = 0;
    std::size_t bytes = 0;
    try {
        if (values_.size() < most * kAmountCount) {
            values_.resize(most * kAmountCount);
        }
        const std::size_t read = PlainAmountLines(
            text, '\t', kAmountCount, std::span(values_).first(most * kAmountCount), bytes);
        if (read == 0) {
            return 0;
        }
        amounts_.reserve(amounts_.size() + read);
        runs_.push_back(Run{amounts_.size(), read});
        for (std::size_t i = 0; i < read; ++i) {
            const double* const line = &values_[i * kAmountCount];
            amounts_.push_back(RybAmounts{line[0], line[1], line[2]});
        }
        lines = read;
    } catch (const std::bad_alloc&) {
        // Nothing taken: the lines come one by one, and the first that does not fit is answered
        // as such in its turn.
        return 0;
    }
    converted_ = false;
    return bytes;
}

void ConversionBatch::AppendColorError(ColorError error, std::string& answer) {
    switch (error) {
    case ColorError::None:
        break;
    case ColorError::Overflow:
        AppendErrorText(EOverflow().Message(), answer);
        break;
    case ColorError::InvalidOp:
        AppendErrorText(EInvalidOp().Message(), answer);
        break;
    }
}

LineOutcome ConversionBatch::AnswerRun(std::size_t run, std::string& answers) {
    if (!converted_) {
        Convert();
    }
    const std::span<const TColor> colors =
        std::span(colors_).subspan(runs_[run].slot, runs_[run].lines);
    const std::span<const ColorError> errors =
        std::span(errors_).subspan(runs_[run].slot, runs_[run].lines);
    LineOutcome outcome = LineOutcome::Converted;
    // The colours between errors go out together.
    for (std::size_t i = 0; i < colors.size();) {
        std::size_t failed = i;
        while (failed < colors.size() && errors[failed] == ColorError::None) {
            ++failed;
        }
        AppendColorLines(colors.subspan(i, failed - i), answers);
        if (failed < colors.size()) {
            AppendColorError(errors[failed], answers);
            answers += '\n';
            outcome = LineOutcome::Failed;
            ++failed;
        }
        i = failed;
    }
    return outcome;
}

void ConversionBatch::Convert() {
    colors_.resize(amounts_.size());
    errors_.resize(amounts_.size());
    RybColorsToRgb(amounts_, colors_, errors_);
    converted_ = true;
}

LineOutcome ConversionBatch::Answer(std::size_t index, std::string& answer) {
    if (!converted_) {
        Convert();
    }
    const Entry& entry = entries_[index];
    switch (entry.kind) {
    case Kind::Color:
        if (errors_[entry.slot] == ColorError::None) {
            AppendColorLine(colors_[entry.slot], answer);
            return LineOutcome::Converted;
        }
        AppendColorError(errors_[entry.slot], answer);
        return LineOutcome::Failed;
    case Kind::Misshapen:
        AppendErrorText(MisshapenLineMessage(entry.fields), answer);
        return LineOutcome::Misshapen;
    case Kind::NotANumber:
        AppendNotANumberText(entry.text, answer);
        return LineOutcome::Failed;
    case Kind::Error:
        AppendErrorText(messages_[entry.slot], answer);
        return LineOutcome::Failed;
    case Kind::OutOfMemory:
        break;
    }
    throw std::bad_alloc();
}

void ConversionBatch::Clear() {
    entries_.clear();
    runs_.clear();
    amounts_.clear();
    colors_.clear();
    errors_.clear();
    messages_.clear();
    converted_ = false;
}

} // namespace pigmavel::cli

#pragma once

#include "cli/AnswerText.hpp"
#include "cli/Fields.hpp"
#include "cli/LineStream.hpp"
#include "color/ColorBatch.hpp"
#include "color/ColorCube.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pigmavel::cli {

// The amounts one input line holds: red, yellow and blue, in that order.
inline constexpr std::size_t kAmountCount = 3;

// Converts three amount texts exactly as the window's "To RGB" button does: each text parsed
// by TextToFloat in the order red, yellow, blue (the first failure stops, later texts are not
// looked at), then RybColorToRgb. Appends the colour line on success and returns true; on a
// failure appends "error: " and the text the window's error box would show, full stop
// included, with its control characters and backslashes escaped as AppendEscaped does, and
// returns false. Uses the process-wide DecimalSeparator, which the caller sets.
// Throws nothing of its own; only allocation failure escapes.
bool AppendConversion(std::string_view red, std::string_view yellow, std::string_view blue,
                      std::string& out);

// The fields of one input line, split at every tab: the first kAmountCount, and how many the
// line really has, so a line without a tab has one field (itself, possibly empty) and
// "1\t2\t3\t" has four.
inline FirstFields<kAmountCount> SplitAtTabs(std::string_view line) {
    return SplitFields<kAmountCount>(line, Separator::Tab);
}

// Converts one input line: three tab-separated amounts give AppendConversion's line. Any other
// number of fields appends "error: Expected 3 tab-separated amounts, found N." and returns
// LineOutcome::Misshapen.
LineOutcome AppendLineConversion(std::string_view line, std::string& out);

// AppendLineConversion for a batch of lines: the amounts of every line are read first, in the
// order of the lines and of the amounts in each (the first failure in a line stops it), then
// the colours of all lines whose amounts were read are converted together by RybColorsToRgb.
// Each line's answer and outcome are AppendLineConversion's, byte for byte. AddRun takes the
// lines of three plain amounts (PlainAmountLines), which need no splitting.
class ConversionBatch final : public LineBatch {
public:
    void Add(std::string_view line) override;
    LineOutcome Answer(std::size_t index, std::string& answer) override;
    std::size_t AddRun(std::string_view text, std::size_t most, std::size_t& lines) override;
    LineOutcome AnswerRun(std::size_t run, std::string& answers) override;
    void Clear() override;

private:
    enum class Kind : std::uint8_t { Color, Misshapen, NotANumber, Error, OutOfMemory };
    struct Entry {
        Kind kind = Kind::Color;
        std::size_t slot = 0;   // Color: the colour's place in amounts_; Error: in messages_
        std::size_t fields = 0; // Misshapen: how many fields the line has
        std::string_view text;  // NotANumber: the text that is no number
    };
    // A line that is not three plain amounts, field by field, as AppendLineConversion reads it.
    void ReadFields(std::string_view line, Entry& entry);
    void Convert();
    // The answer of a colour that RybColorsToRgb could not convert.
    static void AppendColorError(ColorError error, std::string& answer);

    // Lines taken by AddRun: their amounts are together in amounts_, in the order of the lines.
    struct Run {
        std::size_t slot = 0; // the first line's place in amounts_
        std::size_t lines = 0;
    };

    std::vector<Entry> entries_;
    std::vector<Run> runs_;
    std::vector<double> values_; // a run's amounts as PlainAmountLines reads them
    std::vector<RybAmounts> amounts_;
    std::vector<TColor> colors_;
    std::vector<ColorError> errors_;
    std::vector<std::string> messages_;
    bool converted_ = false;
};

} // namespace pigmavel::cli

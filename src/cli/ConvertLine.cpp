#include "cli/ConvertLine.hpp"

#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

namespace pigmavel::cli {

namespace {

void AppendHexByte(unsigned byte, std::string& out) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += kDigits[(byte >> 4) & 0xFu];
    out += kDigits[byte & 0xFu];
}

// "error: " and the error box's text, escaped so that it stays on one line.
void AppendErrorLine(std::string_view message, std::string& out) {
    // Room for the line as it is when nothing needs an escape, so a long text is copied once.
    out.reserve(out.size() + message.size() + 16);
    out += "error: ";
    AppendEscaped(message, out);
    out += ErrorBoxFullStop(message);
}

} // namespace

void AppendColorLine(TColor color, std::string& out) {
    const unsigned red = color & 0xFFu;
    const unsigned green = (color >> 8) & 0xFFu;
    const unsigned blue = (color >> 16) & 0xFFu;
    out += IntToText(red);
    out += ' ';
    out += IntToText(green);
    out += ' ';
    out += IntToText(blue);
    out += " #";
    AppendHexByte(red, out);
    AppendHexByte(green, out);
    AppendHexByte(blue, out);
}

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
        AppendErrorLine(error.Message(), out);
        return false;
    }
    if (!converted) {
        out.reserve(out.size() + notANumber.size() + kConvertErrorTail.size() + 16);
        out += "error: '";
        AppendEscaped(notANumber, out);
        out += kConvertErrorTail;
        out += '.';
        return false;
    }
    AppendColorLine(color, out);
    return true;
}

TabbedFields SplitAtTabs(std::string_view line) {
    TabbedFields fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        const std::string_view field = line.substr(
            start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        if (fields.count < kAmountCount) {
            fields.field[fields.count] = field;
        }
        ++fields.count;
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

LineOutcome AppendLineConversion(std::string_view line, std::string& out) {
    const TabbedFields fields = SplitAtTabs(line);
    if (fields.count != kAmountCount) {
        AppendErrorLine("Expected 3 tab-separated amounts, found " +
                            IntToText(static_cast<long long>(fields.count)),
                        out);
        return LineOutcome::Misshapen;
    }
    return AppendConversion(fields.field[0], fields.field[1], fields.field[2], out)
               ? LineOutcome::Converted
               : LineOutcome::Failed;
}

} // namespace pigmavel::cli

#include "cli/ConvertLine.hpp"

#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <new>

namespace pigmavel::cli {

namespace {

// A byte as IntToText writes it (plain digits, no leading zeros) at `at`; returns the end.
char* PutByteDecimal(unsigned byte, char* at) {
    if (byte >= 100) {
        *at++ = static_cast<char>('0' + byte / 100);
    }
    if (byte >= 10) {
        *at++ = static_cast<char>('0' + byte / 10 % 10);
    }
    *at++ = static_cast<char>('0' + byte % 10);
    return at;
}

char* PutHexByte(unsigned byte, char* at) {
    static constexpr char kDigits[] = "0123456789abcdef";
    *at++ = kDigits[(byte >> 4) & 0xFu];
    *at++ = kDigits[byte & 0xFu];
    return at;
}

// "error: '<text>' is not a valid floating point value." with the text escaped.
void AppendNotANumberLine(std::string_view text, std::string& out) {
    out.reserve(out.size() + text.size() + kConvertErrorTail.size() + 16);
    out += "error: '";
    AppendEscaped(text, out);
    out += kConvertErrorTail;
    out += '.';
}

std::string MisshapenMessage(std::size_t fields) {
    return "Expected 3 tab-separated amounts, found " + IntToText(static_cast<long long>(fields));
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
    const unsigned red = RedOf(color);
    const unsigned green = GreenOf(color);
    const unsigned blue = BlueOf(color);
    char line[24]; // "255 255 255 #ffffff": 19
    char* at = PutByteDecimal(red, line);
    *at++ = ' ';
    at = PutByteDecimal(green, at);
    *at++ = ' ';
    at = PutByteDecimal(blue, at);
    *at++ = ' ';
    *at++ = '#';
    at = PutHexByte(blue, PutHexByte(green, PutHexByte(red, at)));
    out.append(line, at);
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
        AppendNotANumberLine(notANumber, out);
        return false;
    }
    AppendColorLine(color, out);
    return true;
}

TabbedFields SplitAtTabs(std::string_view line) {
    // Byte by byte: a typed line is short, and one pass costs less than a search per field.
    TabbedFields fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            if (fields.count < kAmountCount) {
                fields.field[fields.count] = line.substr(start, i - start);
            }
            ++fields.count;
            start = i + 1;
        }
    }
    if (fields.count < kAmountCount) {
        fields.field[fields.count] = line.substr(start);
    }
    ++fields.count;
    return fields;
}

LineOutcome AppendLineConversion(std::string_view line, std::string& out) {
    const TabbedFields fields = SplitAtTabs(line);
    if (fields.count != kAmountCount) {
        AppendErrorLine(MisshapenMessage(fields.count), out);
        return LineOutcome::Misshapen;
    }
    return AppendConversion(fields.field[0], fields.field[1], fields.field[2], out)
               ? LineOutcome::Converted
               : LineOutcome::Failed;
}

void ConversionBatch::Add(std::string_view line) {
    Entry entry;
    try {
        const TabbedFields fields = SplitAtTabs(line);
        if (fields.count != kAmountCount) {
            entry.kind = Kind::Misshapen;
            entry.fields = fields.count;
        } else {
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
    } catch (const std::bad_alloc&) {
        // Answered as such in its turn, after the lines before it.
        entry.kind = Kind::OutOfMemory;
    }
    entries_.push_back(entry);
    converted_ = false;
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
    case Kind::Colour:
        switch (errors_[entry.slot]) {
        case ColorError::None:
            AppendColorLine(colors_[entry.slot], answer);
            return LineOutcome::Converted;
        case ColorError::Overflow:
            AppendErrorLine(EOverflow().Message(), answer);
            return LineOutcome::Failed;
        case ColorError::InvalidOp:
            AppendErrorLine(EInvalidOp().Message(), answer);
            return LineOutcome::Failed;
        }
        break;
    case Kind::Misshapen:
        AppendErrorLine(MisshapenMessage(entry.fields), answer);
        return LineOutcome::Misshapen;
    case Kind::NotANumber:
        AppendNotANumberLine(entry.text, answer);
        return LineOutcome::Failed;
    case Kind::Error:
        AppendErrorLine(messages_[entry.slot], answer);
        return LineOutcome::Failed;
    case Kind::OutOfMemory:
        break;
    }
    throw std::bad_alloc();
}

void ConversionBatch::Clear() {
    entries_.clear();
    amounts_.clear();
    colors_.clear();
    errors_.clear();
    messages_.clear();
    converted_ = false;
}

} // namespace pigmavel::cli

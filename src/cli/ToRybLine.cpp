/*
 * Turns one line of text into a colour and the colour into its answer, appending to a string the
 * caller owns. AppendRybConversion drives the rest: ParseRgbText splits and checks the fields,
 * RgbColorToRyb finds the amounts and AppendRybLine writes them out. What the string held before
 * stays in front, so answers can gather in one buffer.
 */
#include "cli/ToRybLine.hpp"

#include "cli/AnswerText.hpp"
#include "cli/Fields.hpp"
#include "rtl/HexText.hpp"
#include "rtl/NumberText.hpp"

#include <cstdint>

namespace pigmavel::cli {
namespace {

void AppendQuoted(std::string_view field, std::string_view complaint, std::string& out) {
    // Room for the line as it is when nothing needs an escape, so a long field is copied once.
    out.reserve(out.size() + field.size() + complaint.size() + 16);
    out += '"';
    AppendEscaped(field, out);
    out += "\" ";
    out += complaint;
}

// Leaves `byte` untouched on failure. Leading zeros count towards the length: "007" gives 7,
// "0007" is refused.
bool ParseByte(std::string_view field, unsigned& byte) {
    // Three digits keep the value at 999 or less, so the sum below cannot overflow.
    if (field.empty() || field.size() > 3) {
        return false;
    }
    unsigned value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255) {
        return false;
    }
    byte = value;
    return true;
}

} // namespace

bool ParseRgbText(std::string_view text, TColor& color, std::string& problem,
                  std::size_t& fieldCount) {
    const auto fields = SplitFields<3>(text, Separator::Blanks);
    fieldCount = fields.count;
    if (fields.count == 1) {
        const std::string_view hex = fields.field[0];
        // The length is checked first: the loop below reads positions 1 to 6 unchecked.
        if (hex.size() != 7 || hex[0] != '#') {
            AppendQuoted(hex, "is not a colour #rrggbb", problem);
            return false;
        }
        std::uint8_t bytes[3];
        for (std::size_t i = 0; i < 3; ++i) {
            // Channel i has its digits at 1 + 2i and 2 + 2i: in "#1a2b3c", i = 1 reads '2' and
            // 'b', giving 2 * 16 + 11 = 43.
            const int high = HexDigitValue(hex[1 + 2 * i]);
            const int low = HexDigitValue(hex[2 + 2 * i]);
            if (high < 0 || low < 0) {
                AppendQuoted(hex, "is not a colour #rrggbb", problem);
                return false;
            }
            bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
        }
        color = MakeColor(bytes[0], bytes[1], bytes[2]);
        return true;
    }
    if (fields.count == 3) {
        std::uint8_t bytes[3];
        for (std::size_t i = 0; i < 3; ++i) {
            unsigned byte = 0;
            // The first bad field ends the parse, so one reason is reported and `color` keeps its
            // old value.
            if (!ParseByte(fields.field[i], byte)) {
                AppendQuoted(fields.field[i], "is not a whole number from 0 to 255", problem);
                return false;
            }
            bytes[i] = static_cast<std::uint8_t>(byte);
        }
        color = MakeColor(bytes[0], bytes[1], bytes[2]);
        return true;
    }
    // Blank text comes here too, with a count of 0.
    problem += "Expected R G B or #rrggbb, found ";
    problem += IntToText(static_cast<long long>(fields.count));
    problem += fields.count == 1 ? " field" : " fields";
    return false;
}

void AppendRybLine(const TRybAnswer& answer, int decimals, std::string& out) {
    AppendDecimalAmount(answer.amounts.red, decimals, out);
    out += ' ';
    AppendDecimalAmount(answer.amounts.yellow, decimals, out);
    out += ' ';
    AppendDecimalAmount(answer.amounts.blue, decimals, out);
    if (answer.exact) {
        out += " exact";
        return;
    }
    out += " nearest ";
    out += IntToText(RedOf(answer.color));
    out += ' ';
    out += IntToText(GreenOf(answer.color));
    out += ' ';
    out += IntToText(BlueOf(answer.color));
    out += ' ';
    AppendDeltaE(answer.distance, out);
}

LineOutcome AppendRybConversion(std::string_view line, std::string& out) {
    TColor color = 0;
    std::size_t fieldCount = 0;
    const std::size_t start = out.size();
    // Written before the outcome is known, so that ParseRgbText can append its reason straight
    // behind it.
    out += "error: ";
    if (!ParseRgbText(line, color, out, fieldCount)) {
        out += '.';
        // "300 0 0" has the right shape and is Failed; "1 2" is Misshapen.
        return fieldCount == 1 || fieldCount == 3 ? LineOutcome::Failed : LineOutcome::Misshapen;
    }
    // A successful parse appended nothing, so this removes just the prefix.
    out.resize(start);
    // Search and printing share one limit: printing fewer decimals could show amounts that give
    // another colour.
    AppendRybLine(RgbColorToRyb(color, kAnswerDecimals), kAnswerDecimals, out);
    return LineOutcome::Converted;
}

} // namespace pigmavel::cli

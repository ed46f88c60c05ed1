#include "cli/ToRybLine.hpp"

#include "cli/BlankFields.hpp"
#include "rtl/NumberText.hpp"

#include <cmath>
#include <cstdint>

namespace pigmavel::cli {
namespace {

constexpr int kDecimals = 3;

// The first kFields whitespace-separated fields of `text`, and how many it has in all: a long
// line of fields is counted, not stored.
constexpr std::size_t kFields = 3;
struct FirstFields {
    std::string_view field[kFields];
    std::size_t count = 0;
};

FirstFields Fields(std::string_view text) {
    FirstFields fields;
    std::size_t at = 0;
    for (std::string_view field; !(field = NextBlankField(text, at)).empty(); ++fields.count) {
        if (fields.count < kFields) {
            fields.field[fields.count] = field;
        }
    }
    return fields;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void AppendQuoted(std::string_view field, std::string_view complaint, std::string& out) {
    // Room for the line as it is when nothing needs an escape, so a long field is copied once.
    out.reserve(out.size() + field.size() + complaint.size() + 16);
    out += '"';
    AppendEscaped(field, out);
    out += "\" ";
    out += complaint;
}

bool ParseByte(std::string_view field, unsigned& byte) {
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

// k / 10^decimals in plain decimal without trailing zeros: 500 -> "0.5", 1000 -> "1".
void AppendAmount(double amount, int decimals, std::string& out) {
    long scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const long k = std::lround(amount * static_cast<double>(scale));
    out += IntToText(k / scale);
    long fraction = k % scale;
    if (fraction == 0) {
        return;
    }
    int digits = decimals;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    const std::string text = IntToText(fraction);
    out += '.';
    out.append(static_cast<std::size_t>(digits) - text.size(), '0');
    out += text;
}

} // namespace

bool ParseRgbText(std::string_view text, TColor& color, std::string& problem,
                  std::size_t& fieldCount) {
    const FirstFields fields = Fields(text);
    fieldCount = fields.count;
    if (fields.count == 1) {
        const std::string_view hex = fields.field[0];
        if (hex.size() != 7 || hex[0] != '#') {
            AppendQuoted(hex, "is not a colour #rrggbb", problem);
            return false;
        }
        std::uint8_t bytes[3];
        for (std::size_t i = 0; i < 3; ++i) {
            const int high = HexDigit(hex[1 + 2 * i]);
            const int low = HexDigit(hex[2 + 2 * i]);
            if (high < 0 || low < 0) {
                AppendQuoted(hex, "is not a colour #rrggbb", problem);
                return false;
            }
            bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
        }
        color = MakeColor(bytes[0], bytes[1], bytes[2]);
        return true;
    }
    if (fields.count == kFields) {
        std::uint8_t bytes[kFields];
        for (std::size_t i = 0; i < kFields; ++i) {
            unsigned byte = 0;
            if (!ParseByte(fields.field[i], byte)) {
                AppendQuoted(fields.field[i], "is not a whole number from 0 to 255", problem);
                return false;
            }
            bytes[i] = static_cast<std::uint8_t>(byte);
        }
        color = MakeColor(bytes[0], bytes[1], bytes[2]);
        return true;
    }
    problem += "Expected R G B or #rrggbb, found ";
    problem += IntToText(static_cast<long long>(fields.count));
    problem += fields.count == 1 ? " field" : " fields";
    return false;
}

void AppendRybLine(const TRybAnswer& answer, int decimals, std::string& out) {
    AppendAmount(answer.Red, decimals, out);
    out += ' ';
    AppendAmount(answer.Yellow, decimals, out);
    out += ' ';
    AppendAmount(answer.Blue, decimals, out);
    if (answer.Exact) {
        out += " exact";
        return;
    }
    out += " nearest ";
    out += IntToText(RedOf(answer.Color));
    out += ' ';
    out += IntToText(GreenOf(answer.Color));
    out += ' ';
    out += IntToText(BlueOf(answer.Color));
    // Hundredths by integer arithmetic, so no locale can change the decimal point.
    const long hundredths = std::lround(answer.Distance * 100.0);
    out += " dE=";
    out += IntToText(hundredths / 100);
    out += '.';
    out += static_cast<char>('0' + hundredths % 100 / 10);
    out += static_cast<char>('0' + hundredths % 10);
}

LineOutcome AppendRybConversion(std::string_view line, std::string& out) {
    TColor color = 0;
    std::size_t fieldCount = 0;
    const std::size_t start = out.size();
    out += "error: ";
    if (!ParseRgbText(line, color, out, fieldCount)) {
        out += '.';
        return fieldCount == 1 || fieldCount == 3 ? LineOutcome::Failed : LineOutcome::Misshapen;
    }
    out.resize(start);
    AppendRybLine(RgbColorToRyb(color, kDecimals), kDecimals, out);
    return LineOutcome::Converted;
}

} // namespace pigmavel::cli

#include "paint/Palette.hpp"

#include "paint/AmountText.hpp"
#include "rtl/NumberText.hpp"

#include <stdexcept>

namespace pigmavel::paint {
namespace {

void AppendOneLine(std::string_view text, std::string& out) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte == 0x7F ? ' ' : c;
    }
}

void AppendCommentText(std::string_view text, std::string& out) {
    std::string line;
    AppendOneLine(text, line);
    for (std::size_t at = line.find("*/"); at != std::string::npos; at = line.find("*/", at)) {
        line.insert(at + 1, 1, ' ');
    }
    out += line;
}

void AppendPaddedByte(unsigned byte, std::string& out) {
    const std::string digits = IntToText(byte);
    out.append(3 - digits.size(), ' ');
    out += digits;
}

void AppendHex(TColor color, std::string& out) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += '#';
    for (int shift = 0; shift < 24; shift += 8) {
        out += kDigits[(color >> (shift + 4)) & 0xFu];
        out += kDigits[(color >> shift) & 0xFu];
    }
}

void AppendIdentifierPart(std::string_view text, std::string& out) {
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_') {
            out += c;
        } else if (c == '.') {
            out += '_';
        } else if (c == '-') {
            out += 'm';
        } else if (c == ' ') {
            out += '-';
        }
    }
}

} // namespace

void AppendGplHeader(std::string_view name, int columns, std::string& out) {
    if (columns < 0 || columns > 256) {
        throw std::invalid_argument("a palette has 0 to 256 columns");
    }
    out += "GIMP Palette\nName: ";
    AppendOneLine(name, out);
    out += "\nColumns: ";
    out += IntToText(columns);
    out += "\n#\n";
}

void AppendGplColor(TColor color, std::string_view name, std::string& out) {
    AppendPaddedByte(RedOf(color), out);
    out += ' ';
    AppendPaddedByte(GreenOf(color), out);
    out += ' ';
    AppendPaddedByte(BlueOf(color), out);
    out += '\t';
    AppendOneLine(name, out);
    out += '\n';
}

void AppendGplComment(std::string_view text, std::string& out) {
    out += "# ";
    AppendOneLine(text, out);
    out += '\n';
}

void AppendCssHeader(std::string_view name, std::string& out) {
    out += "/* ";
    AppendCommentText(name, out);
    out += " */\n:root {\n";
}

void AppendCssColor(TColor color, std::string_view property, std::string_view comment,
                    std::string& out) {
    out += "  ";
    out += property;
    out += ": ";
    AppendHex(color, out);
    out += ';';
    if (!comment.empty()) {
        out += " /* ";
        AppendCommentText(comment, out);
        out += " */";
    }
    out += '\n';
}

void AppendCssComment(std::string_view text, std::string& out) {
    out += "  /* ";
    AppendCommentText(text, out);
    out += " */\n";
}

void AppendCssFooter(std::string& out) { out += "}\n"; }

std::string CssPropertyName(std::string_view prefix, const TRybAmounts& amounts) {
    std::string name = "--";
    AppendIdentifierPart(prefix, name);
    for (const double amount : {amounts.Red, amounts.Yellow, amounts.Blue}) {
        if (name.size() > 2) {
            name += '-';
        }
        AppendIdentifierPart(AmountText(amount), name);
    }
    return name;
}

std::string ColorName(std::string_view role, const TRybAmounts& amounts) {
    std::string name;
    if (!role.empty()) {
        name += role;
        name += ' ';
    }
    name += "RYB ";
    name += AmountsText(amounts);
    return name;
}

} // namespace pigmavel::paint

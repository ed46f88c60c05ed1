#include "paint/Palette.hpp"

#include "paint/AmountText.hpp"
#include "rtl/HexText.hpp"
#include "rtl/NumberText.hpp"

#include <stdexcept>

namespace pigmavel::paint {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when its first byte
// starts none (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, or
// cut short). Written here rather than taken from a library: the C library's multibyte
// functions follow the locale, and this layer links no text library.
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80; // the range of the second byte, narrowed where forms are not allowed
    unsigned high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Appends `text` on one line and as valid UTF-8: control characters (DEL included) become
// spaces, and a byte that starts no valid UTF-8 sequence is written "\xHH". In a comment
// (`comment`), a "/" just after a "*" gets a space before it, so that no "*/" closes the
// comment early, however many the text holds. One pass, appending only.
void AppendPaletteText(std::string_view text, bool comment, std::string& out) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F) {
                out += ' ';
            } else {
                if (comment && byte == '/' && !out.empty() && out.back() == '*') {
                    out += ' ';
                }
                out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0) {
            out += "\\x";
            AppendHexByte(byte, out);
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
}

void AppendOneLine(std::string_view text, std::string& out) { AppendPaletteText(text, false, out); }

void AppendCommentText(std::string_view text, std::string& out) {
    AppendPaletteText(text, true, out);
}

// Whether AppendPaletteText would append `text` unchanged.
bool IsPaletteText(std::string_view text, bool comment) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F ||
                (comment && byte == '/' && i > 0 && text[i - 1] == '*')) {
                return false;
            }
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

void AppendPaddedByte(unsigned byte, std::string& out) {
    const std::string digits = IntToText(byte);
    out.append(3 - digits.size(), ' ');
    out += digits;
}

void AppendHex(TColor color, std::string& out) {
    out += '#';
    AppendHexByte(RedOf(color), out);
    AppendHexByte(GreenOf(color), out);
    AppendHexByte(BlueOf(color), out);
}

// `text` in a custom property name: letters, digits and "_" as they are, "." as "_", a space
// as "-", and "-" as itself in a role's name (`minusAsM` false: "split-complement") or as
// "m" in an amount, where it is a minus sign ("-1e-07" -> "m1em07"); anything else dropped.
void AppendIdentifierPart(std::string_view text, bool minusAsM, std::string& out) {
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '_') {
            out += c;
        } else if (c == '.') {
            out += '_';
        } else if (c == '-') {
            out += minusAsM ? 'm' : '-';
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

std::string CssPropertyName(std::string_view prefix, const RybAmounts& amounts) {
    std::string name = "--";
    AppendIdentifierPart(prefix, false, name);
    for (const double amount : {amounts.red, amounts.yellow, amounts.blue}) {
        if (name.size() > 2) {
            name += '-';
        }
        AppendIdentifierPart(AmountText(amount), true, name);
    }
    return name;
}

void CleanPaletteText(std::string& out, std::size_t from, bool comment) {
    if (from >= out.size() || IsPaletteText(std::string_view(out).substr(from), comment)) {
        return;
    }
    const std::string text = out.substr(from);
    out.resize(from);
    AppendPaletteText(text, comment, out);
}

std::string ColorName(std::string_view role, const RybAmounts& amounts) {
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

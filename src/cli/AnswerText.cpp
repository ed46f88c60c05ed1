#include "cli/AnswerText.hpp"

#include "rtl/Errors.hpp"
#include "rtl/HexText.hpp"
#include "rtl/NumberText.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace pigmavel::cli {
namespace {

// Every byte as IntToText writes it (plain digits, no leading zeros) followed by a space, and
// every byte as two hex digits: a colour line is then a few copies of four and two bytes, with
// no division and no branch on the number of digits. A million-line input writes one line each.
struct DecimalByte {
    char text[4];     // the digits, a space, then nothing that counts
    std::size_t size; // digits and space
};

constexpr std::array<DecimalByte, 256> kDecimalBytes = [] {
    std::array<DecimalByte, 256> bytes{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        char* at = bytes[byte].text;
        if (byte >= 100) {
            *at++ = static_cast<char>('0' + byte / 100);
        }
        if (byte >= 10) {
            *at++ = static_cast<char>('0' + byte / 10 % 10);
        }
        *at++ = static_cast<char>('0' + byte % 10);
        *at++ = ' ';
        bytes[byte].size = static_cast<std::size_t>(at - bytes[byte].text);
    }
    return bytes;
}();

constexpr std::array<std::array<char, 2>, 256> kHexBytes = [] {
    std::array<std::array<char, 2>, 256> bytes{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        PutHexByte(byte, bytes[byte].data());
    }
    return bytes;
}();

// "255 255 255 #ffffff", the longest colour line.
constexpr std::size_t kLongestColorLine = 19;

// Writes the colour line at `at` and returns its end. Nothing is written past the line's end:
// each byte's DecimalByte text is copied whole, four bytes, and the last copy ends before the
// hex digits do.
char* PutColorLine(TColor color, char* at) {
    const unsigned bytes[] = {RedOf(color), GreenOf(color), BlueOf(color)};
    for (const unsigned byte : bytes) {
        std::memcpy(at, kDecimalBytes[byte].text, sizeof kDecimalBytes[byte].text);
        at += kDecimalBytes[byte].size;
    }
    *at++ = '#';
    for (const unsigned byte : bytes) {
        std::memcpy(at, kHexBytes[byte].data(), 2);
        at += 2;
    }
    return at;
}

} // namespace

void AppendColorLine(TColor color, std::string& out) {
    char line[kLongestColorLine];
    out.append(line, PutColorLine(color, line));
}

void AppendColorLines(std::span<const TColor> colors, std::string& out) {
    // Written in place, then cut back to what the lines took.
    const std::size_t start = out.size();
    out.resize(start + colors.size() * (kLongestColorLine + 1));
    char* const begin = out.data();
    char* at = begin + start;
    for (const TColor color : colors) {
        at = PutColorLine(color, at);
        *at++ = '\n';
    }
    out.resize(static_cast<std::size_t>(at - begin));
}

void AppendDecimalAmount(double amount, int decimals, std::string& out) {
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

void AppendDeltaE(double distance, std::string& out) {
    const long hundredths = std::lround(distance * 100.0);
    out += "dE=";
    out += IntToText(hundredths / 100);
    out += '.';
    out += static_cast<char>('0' + hundredths % 100 / 10);
    out += static_cast<char>('0' + hundredths % 10);
}

void AppendEscaped(std::string_view text, std::string& out) {
    std::size_t plain = 0; // the start of the bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 32 && byte != 127 && byte != '\\') {
            continue;
        }
        out.append(text.substr(plain, i - plain));
        plain = i + 1;
        out += '\\';
        switch (byte) {
        case '\t':
            out += 't';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += 'x';
            AppendHexByte(byte, out);
            break;
        }
    }
    out.append(text.substr(plain));
}

void AppendErrorText(std::string_view reason, std::string& out, bool escaped) {
    // Room for the line as it is when nothing needs an escape, so a long text is copied once.
    out.reserve(out.size() + reason.size() + 16);
    out += "error: ";
    if (escaped) {
        out += reason;
    } else {
        AppendEscaped(reason, out);
    }
    out += ErrorBoxFullStop(reason);
}

void AppendNotANumberText(std::string_view text, std::string& out) {
    out.reserve(out.size() + text.size() + kConvertErrorTail.size() + 16);
    out += "error: '";
    AppendEscaped(text, out);
    out += kConvertErrorTail;
    out += '.';
}

std::string MisshapenLineMessage(std::size_t fields) {
    return "Expected 3 tab-separated amounts, found " + IntToText(static_cast<long long>(fields));
}

} // namespace pigmavel::cli

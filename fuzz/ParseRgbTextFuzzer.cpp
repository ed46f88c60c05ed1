// libFuzzer target for the text of one `--to-ryb` colour: ParseRgbText, and the error line
// AppendRybConversion writes for a text that is no colour. The input is the text itself. Every
// text must be read as a reference written here reads it:
//   - fields are the runs of bytes other than space and tab;
//   - one field "#" and six hex digits (either case) is that colour, red first;
//   - three fields, each one to three decimal digits with a value up to 255, are red, green
//     and blue;
//   - anything else is no colour.
// A text that is no colour gives exactly one line: "error: ", the reason with a full stop, and
// no byte below 32 or 127 in between. A disagreement prints the text and aborts, which
// libFuzzer reports as a crash.

#include "cli/ToRybLine.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using pigmavel::TColor;

struct Read {
    bool isColor = false;
    TColor color = 0;
    std::size_t fields = 0;
};

// The reference's own hex digits, not HexDigitValue: it must not share the code it checks.
int Hex(char c) {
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

int Byte(std::string_view field) {
    if (field.empty() || field.size() > 3) {
        return -1;
    }
    int value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value <= 255 ? value : -1;
}

Read Reference(std::string_view text) {
    std::string_view field[3];
    Read read;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t') {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') {
            ++at;
        }
        if (read.fields < 3) {
            field[read.fields] = text.substr(start, at - start);
        }
        ++read.fields;
    }
    if (read.fields == 1 && field[0].size() == 7 && field[0][0] == '#') {
        read.isColor = true;
        for (std::size_t i = 0; i < 3; ++i) {
            const int high = Hex(field[0][1 + 2 * i]);
            const int low = Hex(field[0][2 + 2 * i]);
            read.isColor = read.isColor && high >= 0 && low >= 0;
            read.color |= static_cast<TColor>(high * 16 + low) << (8 * i);
        }
    } else if (read.fields == 3) {
        read.isColor = true;
        for (int i = 0; i < 3; ++i) {
            const int byte = Byte(field[i]);
            read.isColor = read.isColor && byte >= 0;
            read.color |= static_cast<TColor>(byte) << (8 * i);
        }
    }
    if (!read.isColor) {
        read.color = 0;
    }
    return read;
}

[[noreturn]] void Fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s for the text [", what);
    for (const char c : text) {
        std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
    }
    std::fprintf(stderr, "]\n");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Read want = Reference(text);
    TColor color = 0;
    std::string problem;
    std::size_t fields = 0;
    const bool isColor = pigmavel::cli::ParseRgbText(text, color, problem, fields);
    if (isColor != want.isColor || fields != want.fields) {
        Fail(isColor ? "read as a colour" : "refused", text);
    }
    if (isColor) {
        if (color != want.color) {
            Fail("read as another colour", text);
        }
        return 0;
    }
    if (problem.empty()) {
        Fail("refused without a reason", text);
    }
    std::string line;
    (void)pigmavel::cli::AppendRybConversion(text, line);
    const std::string_view start = "error: ";
    if (line.compare(0, start.size(), start) != 0 || line.back() != '.') {
        Fail("an error line of the wrong form", text);
    }
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) {
            Fail("a control byte in the error line", text);
        }
    }
    return 0;
}

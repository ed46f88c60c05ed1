#pragma once

#include <string>

namespace pigmavel {

// Lower-case hex digits by value: every hex text the program writes ("#rrggbb", "\xHH") takes
// its digits from here.
inline constexpr char kHexDigits[] = "0123456789abcdef";

// Writes `byte` (0 to 255) as two lower-case hex digits at `at`; returns the end.
constexpr char* PutHexByte(unsigned byte, char* at) {
    *at++ = kHexDigits[(byte >> 4) & 0xFu];
    *at++ = kHexDigits[byte & 0xFu];
    return at;
}

inline void AppendHexByte(unsigned byte, std::string& out) {
    char digits[2];
    out.append(digits, PutHexByte(byte, digits));
}

// The value of the hex digit `c` (either case), or -1 when it is none.
inline int HexDigitValue(char c) {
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

} // namespace pigmavel

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pigmavel {

// The decimal separator TextToFloat accepts, for the whole process. "." unless changed.
extern char DecimalSeparator;

// Converts a typed amount to a double. Accepted, and nothing else:
//   spaces*  [+|-]  digits* [DecimalSeparator digits*]  [(E|e) [+|-] digits*]  spaces*
// where "spaces" are code 32 only and the mantissa holds at least one digit or the separator
// (".", "5." and ".5" are 0, 5 and 0.5). Missing exponent digits mean 0 ("1e-" is 1). Exponent
// digits are read only while the exponent read so far is below 500, so 4999 is the largest
// exponent and a digit left over makes the text invalid ("1e5000").
//
// The text is also invalid when its value, or the integer of all its mantissa digits alone,
// lies beyond the range of the 80-bit extended format (about 1.19e4932): "1e4999", or 4934
// significant mantissa digits with any exponent. Below that range the value is 0.
//
// The result is the correctly rounded double (ties to even) of the text's exact value, with
// the text's sign (-0 for "-0"); underflow gives 0 or a subnormal silently.
//
// Throws EConvertError, whose message repeats the whole text, for an invalid text, and
// EOverflow for a valid one beyond the double range. Independent of the C locale and the
// floating-point environment, which it leaves as it was; linear in the text's length. (32-bit
// x86 returns a double on the x87 stack, where loading a subnormal result raises the
// denormal-operand flag.)
double TextToFloat(std::string_view text);

// What TextToFloat throws, as a value: for callers that cannot catch (the C interface, and
// WebAssembly, which has no exceptions here).
enum class TextError : std::uint8_t {
    None,       // converted
    NotANumber, // TextToFloat throws EConvertError
    Overflow,   // TextToFloat throws EOverflow
};

// TextToFloat without exceptions: the same double in `value` with TextError::None, or the error
// TextToFloat would throw, `value` then untouched. Allocates only for mantissas longer than 40
// digits (and so may throw std::bad_alloc).
TextError TextToFloat(std::string_view text, double& value);

// Reads `values.size()` amounts that make up the whole of `text`, one `separator` between each
// two, when every one has the commonest form: a sign and at most 19 digits around one
// DecimalSeparator, nothing else (no spaces, no exponent). Sets each value TextToFloat gives
// for its text and returns true; returns false for any other text, `values` then unspecified,
// and the caller reads the fields the full way. For lines of amounts read by the million.
bool PlainAmountsToFloats(std::string_view text, char separator, std::span<double> values) noexcept;

// PlainAmountsToFloats for many lines at once: reads the lines at the start of `text` that hold
// `perLine` plain amounts each, one `separator` between each two, and end in LF (one CR before
// it is part of the line end), and stores their values one line after another in `values`.
// Stops at the first line of any other form, at a line without its LF, or when `values` has
// no room for another line. Returns the number of lines read and sets `bytes` to their length,
// line ends included; the values after the last line read are unspecified. For the lines of
// amounts in a block of input, read without finding each line's end first.
std::size_t PlainAmountLines(std::string_view text, char separator, std::size_t perLine,
                             std::span<double> values, std::size_t& bytes) noexcept;

// Plain decimal digits with a leading "-" when negative: 0 -> "0", 255 -> "255".
std::string IntToText(long long value);

} // namespace pigmavel

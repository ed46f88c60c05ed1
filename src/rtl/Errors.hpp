#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace pigmavel {

// Base of every error the program raises. It carries the message exactly as the user is
// meant to read it (before the application object adds its full stop) and returns it from
// what(). Nothing in the program catches these but the application object's default handler.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

// What follows the quoted text in EConvertError's message.
inline constexpr std::string_view kConvertErrorTail = "' is not a valid floating point value";

// A text that is not a number: "'<text>' is not a valid floating point value".
class EConvertError : public Exception {
public:
    explicit EConvertError(std::string_view text);
};

// "Floating point overflow": a value beyond the single range in the colour model, or beyond
// the double range when a parsed number is stored.
class EOverflow : public Exception {
public:
    EOverflow();
};

// "Invalid floating point operation": a scaled channel value that no int64 holds.
class EInvalidOp : public Exception {
public:
    EInvalidOp();
};

// The text an error box shows for `message`: the message itself, with "." appended when it is
// not empty and its last byte is greater than '.' (letters and digits are), so
// "Floating point overflow" is shown as "Floating point overflow." and "Done." stays as it is.
std::string ErrorBoxText(std::string_view message);

// What ErrorBoxText appends to `message`: "." or nothing.
std::string_view ErrorBoxFullStop(std::string_view message);

} // namespace pigmavel

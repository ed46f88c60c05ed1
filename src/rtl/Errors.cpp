/*
 * Composes the texts the error types hand to Exception, and adds a box's full stop only on
 * display, so what() never carries it.
 */
#include "rtl/Errors.hpp"

namespace pigmavel {

namespace {
std::string ConvertMessage(std::string_view text) {
    std::string message;
    // The 1 is the opening quote; the closing one begins kConvertErrorTail.
    message.reserve(text.size() + kConvertErrorTail.size() + 1);
    message += '\'';
    message += text;
    message += kConvertErrorTail;
    return message;
}
} // namespace

EConvertError::EConvertError(std::string_view text) : Exception(ConvertMessage(text)) {}

EOverflow::EOverflow() : Exception("Floating point overflow") {}

EInvalidOp::EInvalidOp() : Exception("Invalid floating point operation") {}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    text += ErrorBoxFullStop(message);
    return text;
}

std::string_view ErrorBoxFullStop(std::string_view message) {
    // Without the unsigned casts, bytes from 0x80 up would be negative where char is signed and
    // get no stop.
    const bool stop = !message.empty() &&
                      static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.');
    return stop ? "." : "";
}

} // namespace pigmavel

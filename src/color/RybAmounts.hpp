#pragma once

namespace pigmavel {

// The amounts of red, yellow and blue of one colour, in the order RybColorToRgb takes them.
// Every layer above passes amounts as this one type: the batch, the inverse's answers, the
// painter's wheel, mixes and palettes, the command line and the C interface.
struct RybAmounts {
    double red = 0.0;
    double yellow = 0.0;
    double blue = 0.0;
    friend bool operator==(const RybAmounts&, const RybAmounts&) = default;
};

} // namespace pigmavel

/*
 * Turns three typed amounts into one colour, shown both as a filled square and as three channel
 * numbers. Both handlers paint through DrawSwatch, so the white at the start and a converted
 * colour get the same frame and extent.
 */
#include "ui/ConvertAction.hpp"

#include "rtl/NumberText.hpp"

namespace pigmavel {

namespace {
constexpr TColor clWhite = 0xFFFFFFu;
// The swatch's corners: the frame covers 0 and 68, the brush 1 to 67, and column and row 69
// stay white.
constexpr int kSwatchEdge = 69;
} // namespace

void ConvertAction::FormCreate() {
    DecimalSeparator = '.';
    DrawSwatch(clWhite);
}

void ConvertAction::Button1Click() {
    const double red = TextToFloat(form_.FieldText(EditField::Edit1));
    const double yellow = TextToFloat(form_.FieldText(EditField::Edit2));
    const double blue = TextToFloat(form_.FieldText(EditField::Edit3));
    const TColor color = RybColorToRgb(red, yellow, blue);

    DrawSwatch(color);
    form_.SetFieldText(EditField::Edit4, IntToText(RedOf(color)));
    form_.SetFieldText(EditField::Edit5, IntToText(GreenOf(color)));
    form_.SetFieldText(EditField::Edit6, IntToText(BlueOf(color)));
}

void ConvertAction::DrawSwatch(TColor color) {
    // Set first, because the rectangle is filled with whatever brush the form holds when it is
    // drawn.
    form_.SetSwatchBrushColor(color);
    form_.DrawSwatchRectangle(0, 0, kSwatchEdge, kSwatchEdge);
}

} // namespace pigmavel

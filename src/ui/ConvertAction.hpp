#pragma once

#include "color/ColorCube.hpp"

#include <string>
#include <string_view>

namespace pigmavel {

enum class EditField { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6 };

// The four things the handlers do to the window. The Qt form implements them on its
// controls; tests implement them on plain strings and a SwatchBitmap.
class FormOperations {
public:
    virtual ~FormOperations() = default;
    virtual std::string FieldText(EditField field) const = 0;
    virtual void SetFieldText(EditField field, std::string_view text) = 0;
    virtual void SetSwatchBrushColor(TColor color) = 0;
    // Draws with the swatch's pen and brush, right and bottom edges excluded; the window
    // repaints the swatch once the handler returns.
    virtual void DrawSwatchRectangle(int left, int top, int right, int bottom) = 0;
};

// The main form's two handlers. They catch nothing: every error leaves the handler before the
// window has changed, and the application object shows it.
class ConvertAction {
public:
    explicit ConvertAction(FormOperations& form) : form_(form) {}

    // Sets the decimal separator to "." for the whole run and draws the empty swatch: a white
    // square inside a black 1-pixel frame.
    void FormCreate();

    // Edit1..Edit3 (red, yellow, blue) are parsed in that order, each before the next is read;
    // RybColorToRgb; the swatch is filled with the colour; Edit4..Edit6 get its red, green and
    // blue bytes. The first error ends the click with nothing drawn and no field written.
    void Button1Click();

private:
    void DrawSwatch(TColor color);

    FormOperations& form_;
};

} // namespace pigmavel

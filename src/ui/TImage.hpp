#pragma once

#include "ui/SwatchBitmap.hpp"

#include <QWidget>

namespace pigmavel {

// An image control that owns a picture with a drawing canvas. The picture is created, white and
// the size of the control, by the first drawing; after that the control shows it at its
// top-left corner one picture pixel to one screen pixel, repainting from it on every expose.
// Its accessible description names the colour last drawn with ("RGB 155, 116, 73").
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    const SwatchBitmap& Picture() const { return picture_; }

    void SetBrushColor(TColor color);
    // Draws on the picture as SwatchBitmap::Rectangle does and repaints the control at once.
    void Rectangle(int left, int top, int right, int bottom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SwatchBitmap picture_;
};

} // namespace pigmavel

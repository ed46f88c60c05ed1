#include "ui/TImage.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace pigmavel {

namespace {
// Tells assistive technology that the image is a picture, not an empty pane.
QAccessibleInterface* ImageAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("pigmavel::TImage") && object != nullptr &&
        object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    }
    // Null tells Qt to go on to its other accessibility factories.
    return nullptr;
}

QString ColorDescription(TColor color) {
    return QStringLiteral("RGB %1, %2, %3")
        .arg(int{RedOf(color)})
        .arg(int{GreenOf(color)})
        .arg(int{BlueOf(color)});
}
} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent), picture_(0, 0) {
    // The static's initializer runs once, so further images do not install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ImageAccessible);
        return true;
    }();
    static_cast<void>(factoryInstalled);
}

void TImage::SetBrushColor(TColor color) { picture_.SetBrushColor(color); }

void TImage::Rectangle(int left, int top, int right, int bottom) {
    if (picture_.IsEmpty()) {
        picture_.SetSize(width(), height());
    }
    picture_.Rectangle(left, top, right, bottom);
    setAccessibleDescription(ColorDescription(picture_.BrushColor()));
    // Painted and put on the screen now rather than with the next frame: the colour is what a
    // click is for, and the output fields it writes next would otherwise all be painted first.
    // (While the form is hidden this paints nothing; showing it paints the picture.)
    repaint();
}

void TImage::paintEvent(QPaintEvent* event) {
    if (picture_.IsEmpty()) {
        return;
    }
    // QImage uses the picture's bytes without copying them. The row length is passed because
    // QImage otherwise expects rows padded to 4 bytes: 70 pixels take 210 bytes here, not 212.
    QImage image(picture_.Bits(), picture_.Width(), picture_.Height(), picture_.BytesPerLine(),
                 QImage::Format_RGB888);
    // One picture pixel to one device pixel, whatever scaling the toolkit applies.
    image.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(0, 0), image);
}

} // namespace pigmavel

#pragma once

#include "ui/ConvertAction.hpp"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TForm1;
}

namespace pigmavel {

class TImage;

// The main form: three amounts, the colour swatch, the button "To RGB" and the three channel
// bytes, in a fixed-size window. The layout comes from TForm1.ui, designed for 96 dpi and a
// text height of 13; the constructor scales it once to the screen and then runs FormCreate,
// all while the window is still hidden.
class TForm1 : public QWidget, public FormOperations {
    Q_OBJECT

public:
    // Scaled for the primary screen's dots per inch.
    explicit TForm1(QWidget* parent = nullptr);
    // Scaled for `pixelsPerInch`; the window font's pixel height is multiplied by
    // pixelsPerInch / 96 and the layout by T / 13, T being that font's line height.
    explicit TForm1(int pixelsPerInch, QWidget* parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The line height the layout is designed for.
    static constexpr int kDesignTextHeight = 13;
    // The line height T of the window font after scaling.
    int TextHeight() const { return textHeight_; }

    void FormCreate();
    void Button1Click();

    std::string FieldText(EditField field) const override;
    void SetFieldText(EditField field, std::string_view text) override;
    void SetSwatchBrushColor(TColor color) override;
    void DrawSwatchRectangle(int left, int top, int right, int bottom) override;

    // The controls, owned by the form (object names as member names).
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    TImage* Image1;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QPushButton* Button1;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QLineEdit* Field(EditField field) const;
    void ScaleToScreen(int pixelsPerInch);

    std::unique_ptr<Ui::TForm1> ui_;
    ConvertAction action_;
    int textHeight_ = kDesignTextHeight;
};

// The one main form of the running program, created by the application object.
extern TForm1* Form1;

} // namespace pigmavel

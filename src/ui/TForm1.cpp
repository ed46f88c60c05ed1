#include "ui/TForm1.hpp"

#include "rtl/qt/TApplication.hpp"
#include "ui/TImage.hpp"
#include "ui_TForm1.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <limits>

namespace pigmavel {

TForm1* Form1 = nullptr;

namespace {
constexpr int kDesignPixelsPerInch = 96;
constexpr int kPointsPerInch = 72;
// An edit field is its text height plus this much high (13 + 8 = 21 at 96 dpi).
constexpr int kEditExtraHeight = 8;
// The outer top-left corner on the screen, never scaled.
constexpr QPoint kWindowPosition(192, 114);

// n * m / d rounded to nearest, halves away from zero: MulDiv(8, 16, 13) = 10 (9.85),
// MulDiv(11, 120, 96) = 14 (13.75).
int MulDiv(int n, int m, int d) {
    return static_cast<int>(std::lround(static_cast<double>(n) * m / d));
}

int PrimaryScreenPixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInchY()))
                             : kDesignPixelsPerInch;
}

// The window font and its pixel height at 96 dpi, for the form and, in bold, its labels and
// fields. The stored layout names only the controls' faces and weights: a size in it would be
// a point size, which Qt resolves to a face of its own, so every field would first lay its text
// out in a font never shown.
const QString kFontFamily = QStringLiteral("DejaVu Sans");
constexpr int kDesignFontPixels = 11;

QFont WithPixelHeight(QFont font, int pixels) {
    font.setPixelSize(pixels);
    // Another sans-serif face when the named one is missing.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The window font scaled to the screen: its pixel height times pixelsPerInch / 96.
QFont WindowFont(int pixelsPerInch) {
    QFont font;
    font.setFamilies({kFontFamily});
    const int pixels = pixelsPerInch == kDesignPixelsPerInch
                           ? kDesignFontPixels
                           : MulDiv(kDesignFontPixels, pixelsPerInch, kDesignPixelsPerInch);
    return WithPixelHeight(font, pixels);
}

// The height of the font's character cell (ascent plus descent) for the digit zero.
int LineHeight(const QFont& font) { return QFontMetrics(font).height(); }

bool IsEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}
} // namespace

TForm1::TForm1(QWidget* parent) : TForm1(PrimaryScreenPixelsPerInch(), parent) {}

TForm1::TForm1(int pixelsPerInch, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()), action_(*this) {
    // Set before the controls are made, so that each takes its size from it as it is made and
    // a field lays its text out only in the font it shows.
    setFont(WindowFont(pixelsPerInch));
    // Qt makes a field's text layout in the application's font and lays the empty text out once
    // before handing it the field's own: a face loaded at the application's size for nothing.
    // While the controls are made, the application's font is the window font, which the first
    // field loads anyway; the application's own comes back at once, so the error boxes keep it
    // (it no longer follows a desktop font changed while the program runs).
    const QFont applicationFont = QGuiApplication::font();
    QGuiApplication::setFont(font());
    ui_->setupUi(this);
    QGuiApplication::setFont(applicationFont);
    Label1 = ui_->Label1;
    Label2 = ui_->Label2;
    Label3 = ui_->Label3;
    Edit1 = ui_->Edit1;
    Edit2 = ui_->Edit2;
    Edit3 = ui_->Edit3;
    Image1 = ui_->Image1;
    Label4 = ui_->Label4;
    Label5 = ui_->Label5;
    Label6 = ui_->Label6;
    Edit4 = ui_->Edit4;
    Edit5 = ui_->Edit5;
    Edit6 = ui_->Edit6;
    Button1 = ui_->Button1;

    // Qt cuts a field's text at 32,767 characters unless told otherwise; these fields take any
    // length, so a long paste is converted or reported whole.
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) {
        edit->setMaxLength(std::numeric_limits<int>::max());
    }

    // A fixed dialog frame: caption and close button only, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ScaleToScreen(pixelsPerInch);
    move(kWindowPosition);

    Button1->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this,
            [this] { TApplication::Guarded([this] { Button1Click(); }); });

    Edit1->setFocus(Qt::OtherFocusReason);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::ScaleToScreen(int pixelsPerInch) {
    // The window font, and so every control's, is already scaled to the screen.
    textHeight_ = LineHeight(font());
    const int t = textHeight_;
    const bool scaled = t != kDesignTextHeight;
    const auto scale = [t](int v) { return MulDiv(v, t, kDesignTextHeight); };

    const QList<QLabel*> labels{Label1, Label2, Label3, Label4, Label5, Label6};
    const QList<QLineEdit*> edits{Edit1, Edit2, Edit3, Edit4, Edit5, Edit6};

    // The labels' and fields' own fonts keep their pixel height at 96 dpi unless the layout
    // scales; then their size in points (at this screen's dpi) is scaled by T / 13 and rounded to
    // a point. They took the window font's height as they were made, most often the right one.
    int pixels = kDesignFontPixels;
    if (scaled) {
        const int points = scale(MulDiv(kDesignFontPixels, kPointsPerInch, pixelsPerInch));
        pixels = MulDiv(points, pixelsPerInch, kPointsPerInch);
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{Label1, Label2, Label3, Edit1, Edit2, Edit3, Label4,
                                         Label5, Label6, Edit4, Edit5, Edit6}) {
        if (control->font().pixelSize() != pixels) {
            control->setFont(WithPixelHeight(control->font(), pixels));
        }
    }

    if (scaled) {
        // Edges are scaled, not sizes, so controls that touch keep touching.
        for (QWidget* control : std::initializer_list<QWidget*>{Image1, Button1}) {
            const QRect g = control->geometry();
            const int left = scale(g.x());
            const int top = scale(g.y());
            control->setGeometry(left, top, scale(g.x() + g.width()) - left,
                                 scale(g.y() + g.height()) - top);
        }
        for (QLineEdit* edit : edits) {
            const QRect g = edit->geometry();
            const int left = scale(g.x());
            edit->move(left, scale(g.y()));
            edit->resize(scale(g.x() + g.width()) - left, g.height());
        }
        for (QLabel* label : labels) {
            label->move(scale(label->x()), scale(label->y()));
        }
    }
    for (QLineEdit* edit : edits) {
        edit->resize(edit->width(), LineHeight(edit->font()) + kEditExtraHeight);
    }
    for (QLabel* label : labels) {
        const QFontMetrics metrics(label->font());
        label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
    }

    const QSize client = scaled ? QSize(scale(width()), scale(height())) : size();
    setFixedSize(client);
}

void TForm1::FormCreate() { action_.FormCreate(); }

void TForm1::Button1Click() { action_.Button1Click(); }

QLineEdit* TForm1::Field(EditField field) const {
    switch (field) {
    case EditField::Edit1:
        return Edit1;
    case EditField::Edit2:
        return Edit2;
    case EditField::Edit3:
        return Edit3;
    case EditField::Edit4:
        return Edit4;
    case EditField::Edit5:
        return Edit5;
    case EditField::Edit6:
        return Edit6;
    }
    return Edit1;
}

std::string TForm1::FieldText(EditField field) const { return Field(field)->text().toStdString(); }

void TForm1::SetFieldText(EditField field, std::string_view text) {
    Field(field)->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TForm1::SetSwatchBrushColor(TColor color) { Image1->SetBrushColor(color); }

void TForm1::DrawSwatchRectangle(int left, int top, int right, int bottom) {
    Image1->Rectangle(left, top, right, bottom);
}

// On the button: arrows move the focus like Tab and Shift+Tab, and Enter with Shift, Ctrl or
// Alt does nothing (a plain Enter or Space clicks it).
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Button1 && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const Qt::KeyboardModifiers held =
            key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (IsEnter(key) && held != Qt::NoModifier) {
            return true;
        }
        if (held == Qt::NoModifier) {
            switch (key.key()) {
            case Qt::Key_Right:
            case Qt::Key_Down:
                focusNextChild();
                return true;
            case Qt::Key_Left:
            case Qt::Key_Up:
                focusPreviousChild();
                return true;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pigmavel

#pragma once

// Drives the real main form the way a user does, for the hostile-input tests and the soak: puts
// texts into the fields, clicks "To RGB" with the mouse, and deals with the error box the
// application object opens, while recording what the box showed and whether it fitted on the
// screen and closed.

#include "color/ColorCube.hpp"

#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace pigmavel {
class TForm1;
}

namespace pigmavel::hardening {

// What a click with these three field texts must do, worked out with the core alone: the
// colour, or the text of the error box.
struct Expected {
    bool converts = false;
    TColor color = 0;
    QString boxText;
};
Expected ExpectClick(const std::string& red, const std::string& yellow, const std::string& blue);

// How the next error box is closed.
enum class CloseBy { OkButton, EnterKey, ReturnKey };

// One error box as it was shown.
struct SeenBox {
    QString text;
    QString title;
    bool critical = false;
    bool applicationModal = false;
    QRect frame;
    QRect screen;
    // The box was still open two seconds after the key or click that should have closed it.
    bool stuck = false;
};

// Watches the whole application for message boxes; each one is recorded once it is on the
// screen and then closed the way SetCloseBy() chose. A box that does not close is closed by
// force after two seconds and marked stuck, so a fault shows as a failure, never as a hang.
class ErrorBoxCloser : public QObject {
    Q_OBJECT

public:
    ErrorBoxCloser();
    ~ErrorBoxCloser() override;
    ErrorBoxCloser(const ErrorBoxCloser&) = delete;
    ErrorBoxCloser& operator=(const ErrorBoxCloser&) = delete;

    void SetCloseBy(CloseBy how) { closeBy_ = how; }
    // The boxes seen since the last call.
    std::vector<SeenBox> Take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CloseBy closeBy_ = CloseBy::OkButton;
    std::vector<SeenBox> seen_;
};

// What a failed click must leave alone: the output fields and every pixel of the swatch.
struct FormState {
    QString edit4;
    QString edit5;
    QString edit6;
    std::vector<std::uint8_t> swatch;
    bool operator==(const FormState&) const = default;
};
FormState CaptureState(const TForm1& form);

// Sets the three input fields (each keeps what a QLineEdit keeps of the text, at most its
// maximum length), clicks the button with the mouse, and returns once any error box is closed.
void ClickWith(TForm1& form, const QString& red, const QString& yellow, const QString& blue);

// Checks one click against the core; returns an empty string when it behaved, else what went
// wrong. `before` is the state from before the click, `boxes` what the closer saw during it.
std::string CheckClick(const TForm1& form, const FormState& before,
                       const std::vector<SeenBox>& boxes);

// Resident set size and heap bytes in use, for the soak's report.
struct Memory {
    long residentKiB = 0;
    long long heapInUse = 0;
};
Memory MeasureMemory();

} // namespace pigmavel::hardening

/*
 * Works out from the core what a click on the form must do, performs it with simulated input, and
 * compares the two. A test keeps an ErrorBoxCloser alive, takes CaptureState() before the click,
 * calls ClickWith(), then hands that state and the boxes from Take() to CheckClick(). The closer
 * works from inside the application's event handling, because the click returns only after an
 * error box has closed. Problems are gathered as text rather than asserted, so one report can name
 * several.
 */
#include "WindowDriver.hpp"

#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"
#include "ui/TForm1.hpp"
#include "ui/TImage.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <fstream>
#include <sstream>

namespace pigmavel::hardening {

namespace {
constexpr int kStuckAfterMs = 2000;
constexpr int kSwatchInside = 34; // a pixel inside the frame of the 70 x 70 swatch
} // namespace

// The fields are converted in the order red, yellow, blue, so with several bad texts the first one
// decides the message. `converts` is set last: an Exception from any step leaves it false and the
// colour at 0.
Expected ExpectClick(const std::string& red, const std::string& yellow, const std::string& blue) {
    Expected expected;
    try {
        const double r = TextToFloat(red);
        const double y = TextToFloat(yellow);
        const double b = TextToFloat(blue);
        expected.color = RybColorToRgb(r, y, b);
        expected.converts = true;
    } catch (const Exception& error) {
        expected.boxText = QString::fromStdString(ErrorBoxText(error.Message()));
    }
    return expected;
}

// A filter on the application object sees events before their receivers do, so boxes the test
// holds no pointer to are caught too. The QApplication must exist before the closer and still
// exist when it is destroyed.
ErrorBoxCloser::ErrorBoxCloser() { qApp->installEventFilter(this); }

ErrorBoxCloser::~ErrorBoxCloser() { qApp->removeEventFilter(this); }

std::vector<SeenBox> ErrorBoxCloser::Take() {
    std::vector<SeenBox> seen;
    seen.swap(seen_);
    return seen;
}

bool ErrorBoxCloser::eventFilter(QObject* watched, QEvent* event) {
    auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
    if (box == nullptr) {
        return false;
    }
    // Fixed when the box shows; a later SetCloseBy() affects only later boxes. The box is the
    // context of both timers, so they lapse if it is destroyed first, but they also use the
    // closer, which must outlive an open box.
    const CloseBy how = closeBy_;
    // Once the box has been laid out and is taking input: look at it, then close it.
    QTimer::singleShot(0, box, [this, box, how] {
        SeenBox seen;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.critical = box->icon() == QMessageBox::Critical;
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen.frame = box->frameGeometry();
        seen.screen = box->screen() != nullptr ? box->screen()->availableGeometry() : QRect();
        // Recorded before the key or click, which may close the box at once. The index stays right
        // only if Take() is not called while the box is open, since Take() empties the list.
        seen_.push_back(seen);
        const std::size_t index = seen_.size() - 1;
        // Armed before the input is sent, so the forced close is pending whatever the input does.
        // A box that has closed by then is left unmarked.
        QTimer::singleShot(kStuckAfterMs, box, [this, box, index] {
            if (box->isVisible()) {
                seen_[index].stuck = true;
                box->done(QMessageBox::Ok);
            }
        });
        switch (how) {
        case CloseBy::OkButton:
            // A box without an OK button gets no click and is left to the timer above.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                QTest::mouseClick(ok, Qt::LeftButton);
            }
            break;
        case CloseBy::EnterKey:
            QTest::keyClick(box, Qt::Key_Enter);
            break;
        case CloseBy::ReturnKey:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        }
    });
    // The Show event is passed on, so the box opens as it would without the closer.
    return false;
}

FormState CaptureState(const TForm1& form) {
    FormState state;
    state.edit4 = form.Edit4->text();
    state.edit5 = form.Edit5->text();
    state.edit6 = form.Edit6->text();
    const SwatchBitmap& picture = form.Image1->Picture();
    const std::uint8_t* bits = picture.Bits();
    // Copies whole rows, including any padding bytes, so later painting cannot alter the saved
    // state. The factors are widened first so that the product is not computed in int.
    state.swatch.assign(bits, bits + static_cast<std::size_t>(picture.BytesPerLine()) *
                                         static_cast<std::size_t>(picture.Height()));
    return state;
}

void ClickWith(TForm1& form, const QString& red, const QString& yellow, const QString& blue) {
    form.Edit1->setText(red);
    form.Edit2->setText(yellow);
    form.Edit3->setText(blue);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
}

std::string CheckClick(const TForm1& form, const FormState& before,
                       const std::vector<SeenBox>& boxes) {
    // Reads the texts back from the fields instead of taking what was passed to ClickWith(),
    // because a QLineEdit may have shortened them.
    const Expected expected =
        ExpectClick(form.Edit1->text().toStdString(), form.Edit2->text().toStdString(),
                    form.Edit3->text().toStdString());
    std::ostringstream problem;
    const FormState after = CaptureState(form);
    if (expected.converts) {
        if (!boxes.empty()) {
            problem << "an error box opened for a text that converts: "
                    << boxes.front().text.left(200).toStdString();
        }
        const QString bytes[] = {QString::number(RedOf(expected.color)),
                                 QString::number(GreenOf(expected.color)),
                                 QString::number(BlueOf(expected.color))};
        if (after.edit4 != bytes[0] || after.edit5 != bytes[1] || after.edit6 != bytes[2]) {
            problem << " output fields " << after.edit4.toStdString() << ", "
                    << after.edit5.toStdString() << ", " << after.edit6.toStdString()
                    << " instead of " << bytes[0].toStdString() << ", " << bytes[1].toStdString()
                    << ", " << bytes[2].toStdString() << ";";
        }
        // Two samples stand for the swatch: (34, 34) for the fill and (0, 34), on the left edge,
        // for the frame, which must be 0, black.
        const TColor inside = form.Image1->Picture().Pixel(kSwatchInside, kSwatchInside);
        const TColor frame = form.Image1->Picture().Pixel(0, kSwatchInside);
        if (inside != expected.color || frame != 0) {
            problem << " swatch 0x" << std::hex << inside << " framed 0x" << frame
                    << " instead of 0x" << expected.color << std::dec << ";";
        }
        return problem.str();
    }
    if (boxes.size() != 1) {
        problem << boxes.size() << " error boxes instead of one;";
    }
    // Runs for any number of boxes, so unexpected extra ones are described too. Texts are cut to
    // 200 characters in the report; the full lengths still tell apart two that differ only later.
    for (const SeenBox& box : boxes) {
        if (box.text != expected.boxText) {
            problem << " the box says \"" << box.text.left(200).toStdString() << "\" ("
                    << box.text.size() << " characters) instead of \""
                    << expected.boxText.left(200).toStdString() << "\" (" << expected.boxText.size()
                    << ");";
        }
        if (!box.critical || !box.applicationModal) {
            problem << " the box is not an application-modal error box;";
        }
        // A box that had no screen was recorded with a null rectangle, which contains nothing, so
        // it is reported here as well.
        if (!box.screen.contains(box.frame)) {
            problem << " the box (" << box.frame.x() << ", " << box.frame.y() << ", "
                    << box.frame.width() << " x " << box.frame.height()
                    << ") does not fit on the screen (" << box.screen.width() << " x "
                    << box.screen.height() << ");";
        }
        if (box.stuck) {
            problem << " the box did not close;";
        }
    }
    if (!(after == before)) {
        problem << " a failed click changed the output fields or the swatch;";
    }
    return problem.str();
}

Memory MeasureMemory() {
    Memory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // For a line such as "VmRSS:   5120 kB", stol skips the blanks after the colon and
            // stops before the unit, giving 5120. Without such a line the figure stays 0.
            memory.residentKiB = std::stol(line.substr(6));
        }
    }
    const struct mallinfo2 heap = mallinfo2();
    memory.heapInUse = static_cast<long long>(heap.uordblks);
    return memory;
}

} // namespace pigmavel::hardening

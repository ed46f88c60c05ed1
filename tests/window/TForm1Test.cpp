// The main form driven through real Qt events on the offscreen platform: layout at 96 dpi and
// scaled, keyboard and focus, the swatch's pixels, the error box, accessibility names.
#include "ui/TForm1.hpp"
#include "rtl/qt/TApplication.hpp"
#include "ui/TImage.hpp"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

using pigmavel::TApplication;
using pigmavel::TForm1;

namespace {

QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// The brush colour of the swatch's picture at each paint event the image receives.
class PaintedColors : public QObject {
public:
    explicit PaintedColors(pigmavel::TImage* image) : image_(image) {
        // An event filter sees the event before the image does, so the colour noted is the one the
        // picture holds as that painting begins.
        image_->installEventFilter(this);
    }
    // In paint order, repeats included. Values have blue in the high byte and red in the low one:
    // 155, 116, 73 is 0x49749B.
    QList<pigmavel::TColor> colors;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == image_ && event->type() == QEvent::Paint) {
            colors.append(image_->Picture().BrushColor());
        }
        // False lets the event go on to the image; true would swallow the paint and the swatch
        // would stay undrawn.
        return false;
    }

private:
    // Not owned; the image has to live as long as events are to be recorded.
    pigmavel::TImage* image_;
};

// Closes every modal box that opens while it lives and remembers what the boxes said.
class BoxCloser {
public:
    // A modal box runs an event loop of its own inside the click that opened it, so the test
    // cannot go on to close it. This timer keeps firing in that inner loop, finds the box, reads
    // it and presses Ok, after which the click returns to the test. The closer must therefore
    // exist before the click.
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // Null both when no modal window is open and when the open one is not a message box;
            // the tick then does nothing and the next one looks again.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            ++count;
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = box->buttons().size();
            textFormat = box->textFormat();
            auto* pane = box->findChild<QPlainTextEdit*>(QStringLiteral("ErrorTextPane"));
            // Cleared for each box, so a short message after a long one does not report the
            // earlier box's pane.
            paneText.clear();
            paneLines = 0;
            longestPaneLine = 0;
            if (pane != nullptr) {
                // What a user gets by selecting all of the pane and copying it.
                pane->selectAll();
                // This replaces what the clipboard held, so a test that pastes has to do so before
                // its box opens or set the clipboard again.
                pane->copy();
                paneText = QApplication::clipboard()->text();
                paneLines = pane->document()->blockCount();
                for (QTextBlock block = pane->document()->begin(); block.isValid();
                     block = block.next()) {
                    // A block's length counts its closing separator, so a line of 100 characters
                    // has length 101 and is recorded as 100.
                    longestPaneLine = std::max(longestPaneLine, block.length() - 1);
                }
            }
            // Comes last because everything above reads the box, which may be gone once its loop
            // has ended.
            box->button(QMessageBox::Ok)->click();
        });
        // Polls every 5 ms until the closer is destroyed; the timer goes with it, and the
        // connection with the timer, so the captured `this` cannot be used afterwards.
        timer_.start(5);
    }

    // Counts the boxes closed over the closer's whole life, while the fields below describe only
    // the latest one. A count that stays the same after another click thus shows that no further
    // box opened.
    int count = 0;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    Qt::TextFormat textFormat = Qt::AutoText;
    // The text of the scrolling pane a long message is shown in; empty for a short one.
    QString paneText;
    // The pane's lines (paragraphs) and the longest: Qt lays out a paragraph whole, so a long
    // text in one paragraph took seconds, or minutes wrapped at word boundaries without a space
    // in it; the pane cuts it into short lines (timed by bench/error-box.sh).
    int paneLines = 0;
    int longestPaneLine = 0;

private:
    QTimer timer_;
};

// An object whose handler of a posted event throws, to reach the application object's
// notify(). (Not a widget: an exception unwinding through the widget event delivery of a Qt
// built without exceptions skips Qt's own clean-up, which LeakSanitizer reports.)
class ThrowingObject : public QObject {
protected:
    // QObject::event() passes events of type QEvent::User and above here, so posting such an event
    // is enough to make the exception leave an event handler.
    void customEvent(QEvent*) override { throw std::runtime_error("Event trouble"); }
};

} // namespace

// While it lives, records the pixel size of every font a widget is given, and of the font a
// widget is made in (its parent's as it is added); -1 for a font given in points.
class FontSizeRecorder : public QObject {
public:
    // Installed on the application object, the filter sees the events of all widgets, even those
    // not yet made. It has to be created before the form, since the fonts of interest are set
    // while the form is being constructed.
    FontSizeRecorder() { QApplication::instance()->installEventFilter(this); }
    ~FontSizeRecorder() override { QApplication::instance()->removeEventFilter(this); }
    FontSizeRecorder(const FontSizeRecorder&) = delete;
    FontSizeRecorder& operator=(const FontSizeRecorder&) = delete;

    // In the order of the events, with repeats; the test asks only whether each size is an allowed
    // one.
    QList<int> sizes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // ChildAdded goes to the parent, so `watched` is then the parent, whose font the new child
        // starts with. The isWidgetType() check is also what makes the static_cast below valid.
        if (watched->isWidgetType() &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::ChildAdded)) {
            sizes.push_back(static_cast<QWidget*>(watched)->font().pixelSize());
        }
        return false;
    }
};

// Records, in order, the paint and activation events a widget receives while it lives.
class PaintAndActivationRecorder : public QObject {
public:
    // Keeps a reference that the destructor uses again, so the widget must outlive the recorder.
    explicit PaintAndActivationRecorder(QWidget& widget) : widget_(widget) {
        widget_.installEventFilter(this);
    }
    ~PaintAndActivationRecorder() override { widget_.removeEventFilter(this); }
    PaintAndActivationRecorder(const PaintAndActivationRecorder&) = delete;
    PaintAndActivationRecorder& operator=(const PaintAndActivationRecorder&) = delete;

    QList<QEvent::Type> events;

protected:
    // The watched object needs no check because the filter is installed on a single widget.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint || event->type() == QEvent::WindowActivate) {
            events.push_back(event->type());
        }
        return false;
    }

private:
    QWidget& widget_;
};

// Qt Test calls each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Tests of behaviour call Open() and share the form it leaves in form_, which
// cleanup() destroys afterwards; tests of the constructed state build a local form and do not show
// it. Tests that expect an error put a BoxCloser in place before the click. The slots run in the
// order they are declared, which matters for the one that gives the application its main form.
class TForm1Test : public QObject {
    Q_OBJECT

private:
    // About three times Qt's default field limit of 32,767 characters, so a field left at that
    // limit would visibly cut the text.
    static constexpr qsizetype kLongPaste = 100'000;
    std::unique_ptr<TForm1> form_;

    // A shown, active form at 96 dpi with the focus where the program puts it.
    void Open(int pixelsPerInch = 96) {
        form_ = std::make_unique<TForm1>(pixelsPerInch);
        form_->show();
        form_->activateWindow();
        // Without an active window there is no focus widget, and Focused() would give null to the
        // key clicks that follow.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

    // Asked anew for every key press, so that a key goes to the widget the previous one moved the
    // focus to.
    QWidget* Focused() const { return QApplication::focusWidget(); }

    // Sends real key presses, and selects the old text first so that the typing replaces it.
    // Fill() below sets the text directly and leaves the focus alone.
    void Type(QLineEdit* edit, const QString& text) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void Fill(const QString& red, const QString& yellow, const QString& blue) {
        form_->Edit1->setText(red);
        form_->Edit2->setText(yellow);
        form_->Edit3->setText(blue);
    }

    // In the order red, green, blue, unlike the amounts, which are red, yellow, blue.
    QStringList Outputs() const {
        return {form_->Edit4->text(), form_->Edit5->text(), form_->Edit6->text()};
    }

    // Grabbing makes the widget paint itself into the picture, so the result is what the image
    // draws now, even if no frame has been shown since the last change.
    QImage Swatch() const { return form_->Image1->grab().toImage(); }

    // Pastes `text` into `edit` with Ctrl+V, replacing what it held.
    void Paste(QLineEdit* edit, const QString& text) {
        QApplication::clipboard()->setText(text);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    // Null when no field has that object name; the names come from the data rows.
    QLineEdit* Edit(const QString& name) const { return form_->findChild<QLineEdit*>(name); }

private Q_SLOTS:
    // Runs after every test and every data row, failed ones too, so no text, focus or colour
    // carries over to the next. It does nothing for tests that use a form of their own.
    void cleanup() { form_.reset(); }

    void layout_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");

        const QColor red(255, 0, 0), yellow(255, 255, 0), blue(0, 0, 255), green(0, 128, 0);
        // An invalid colour for the swatch and the button, whose colour layout() does not compare.
        const QColor none;
        // 96 dpi: DejaVu Sans 11 px, line height 13, the stored layout as it is. Labels fit
        // their bold caption (R and B 8 px wide, G 9) and the fields are 13 + 8 high.
        QTest::newRow("96 Label1") << 96 << "Label1" << QRect(10, 14, 8, 13) << "R" << red;
        QTest::newRow("96 Label2") << 96 << "Label2" << QRect(10, 36, 8, 13) << "Y" << yellow;
        QTest::newRow("96 Label3") << 96 << "Label3" << QRect(10, 58, 8, 13) << "B" << blue;
        QTest::newRow("96 Edit1") << 96 << "Edit1" << QRect(30, 8, 50, 21) << "" << red;
        QTest::newRow("96 Edit2") << 96 << "Edit2" << QRect(30, 32, 50, 21) << "" << yellow;
        QTest::newRow("96 Edit3") << 96 << "Edit3" << QRect(30, 56, 50, 21) << "" << blue;
        QTest::newRow("96 Image1") << 96 << "Image1" << QRect(96, 8, 70, 70) << "" << none;
        QTest::newRow("96 Label4") << 96 << "Label4" << QRect(184, 10, 8, 13) << "R" << red;
        QTest::newRow("96 Label5") << 96 << "Label5" << QRect(184, 36, 9, 13) << "G" << green;
        QTest::newRow("96 Label6") << 96 << "Label6" << QRect(184, 58, 8, 13) << "B" << blue;
        QTest::newRow("96 Edit4") << 96 << "Edit4" << QRect(200, 8, 50, 21) << "" << red;
        QTest::newRow("96 Edit5") << 96 << "Edit5" << QRect(200, 32, 50, 21) << "" << green;
        QTest::newRow("96 Edit6") << 96 << "Edit6" << QRect(200, 56, 50, 21) << "" << blue;
        QTest::newRow("96 Button1") << 96 << "Button1" << QRect(94, 88, 75, 25) << "To RGB" << none;

        // 120 dpi: the window font becomes 11 * 120/96 = 13.75 -> 14 px, line height T = 16,
        // so edges scale by 16/13: Image1 96..166 -> 118..204 (118.15, 204.3), 8..78 -> 10..96.
        // Own fonts: 11 px is 6.6 -> 7 pt at 120 dpi, times 16/13 = 8.6 -> 9 pt = 15 px, line
        // height 18, so a field is 26 high and a bold R 12 px wide.
        QTest::newRow("120 Label1") << 120 << "Label1" << QRect(12, 17, 12, 18) << "R" << red;
        QTest::newRow("120 Edit1") << 120 << "Edit1" << QRect(37, 10, 61, 26) << "" << red;
        QTest::newRow("120 Edit3") << 120 << "Edit3" << QRect(37, 69, 61, 26) << "" << blue;
        QTest::newRow("120 Image1") << 120 << "Image1" << QRect(118, 10, 86, 86) << "" << none;
        QTest::newRow("120 Label4") << 120 << "Label4" << QRect(226, 12, 12, 18) << "R" << red;
        // Edges are scaled, not widths. Edit4's 200 and 250 become 246.15 and 307.7, rounded to
        // 246 and 308, so it is 62 wide; Edit1's 30 and 80 become 36.9 and 98.5, rounded to 37 and
        // 98, so it is 61 wide, although both are 50 at 96 dpi.
        QTest::newRow("120 Edit4") << 120 << "Edit4" << QRect(246, 10, 62, 26) << "" << red;
        // Here the edges 94 and 169 become 115.7 and 208, giving 116 and a width of 92; 88 and 113
        // become 108.3 and 139.1, giving 108 and a height of 31.
        QTest::newRow("120 Button1")
            << 120 << "Button1" << QRect(116, 108, 92, 31) << "To RGB" << none;
    }

    void layout() {
        QFETCH(int, dpi);
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // The form is not shown: its geometry, fonts and palettes must be final once the
        // constructor returns.
        TForm1 form(dpi);

        auto* control = form.findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->font().family(), QStringLiteral("DejaVu Sans"));
        // The control's type picks the further checks. Image1 is none of the three, so for it only
        // the geometry and the font family are compared, and its text and colour columns go
        // unread.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            QVERIFY(label->font().bold());
            QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), color);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            // Only that a buddy exists; labelsAreTheFieldsBuddiesWithoutAccelerators() checks
            // which field it is.
            QVERIFY(label->buddy() != nullptr);
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            QCOMPARE(edit->text(), text);
            QVERIFY(edit->font().bold());
            QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Text), color);
            QVERIFY(!edit->isReadOnly());
            // The selection of an unfocused field in an inactive window is not drawn.
            QCOMPARE(edit->palette().color(QPalette::Inactive, QPalette::Highlight),
                     edit->palette().color(QPalette::Inactive, QPalette::Base));
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), text);
            QVERIFY(!button->font().bold());
            // The button follows the window font, while labels and fields have their own bold one.
            // At 120 dpi the two differ in size as well, 14 px against 15 px.
            QCOMPARE(button->font(), form.font());
            QVERIFY(!button->isDefault());
        }
    }

    void window_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("textHeight");
        QTest::newRow("96 dpi") << 96 << QSize(267, 127) << 13;
        // 267 * 16/13 = 328.6, 127 * 16/13 = 156.3
        QTest::newRow("120 dpi") << 120 << QSize(329, 156) << 16;
    }

    void window() {
        QFETCH(int, dpi);
        QFETCH(QSize, client);
        QFETCH(int, textHeight);
        TForm1 form(dpi);

        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Pigmavel"));
        QCOMPARE(form.TextHeight(), textHeight);
        QCOMPARE(form.size(), client);
        // Minimum and maximum equal to the size keep the user from resizing the window.
        QCOMPARE(form.minimumSize(), client);
        QCOMPARE(form.maximumSize(), client);
        QCOMPARE(form.pos(), QPoint(192, 114));
        const Qt::WindowFlags flags = form.windowFlags();
        // The mask leaves only the window type, since the hint flags share the same value and are
        // tested one by one below.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(!form.windowIcon().isNull());
        QVERIFY(!form.isVisible());

        const QList<QWidget*> controls = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Six labels, six fields, the swatch and the button. A helper widget added directly to the
        // form would change this count.
        QCOMPARE(controls.size(), 14);
        for (const QWidget* control : controls) {
            // A control reaching past the client area would be cut off, which rounding the scaled
            // edges could cause; the message names the control.
            QVERIFY2(form.rect().contains(control->geometry()), qPrintable(control->objectName()));
        }
    }

    // A field lays its text out in every font it is given or made in, and each such font costs
    // a face of its own before the first frame: the controls must never see a font they do not
    // show, nor any given in points.
    void fontsAreOnlyTheShownOnes_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QList<int>>("shown");
        // The first entry is the window's font and the last the controls' own, as the end of the
        // test reads them. At 96 dpi both are 11 px, so one entry serves for both.
        QTest::newRow("96 dpi") << 96 << QList<int>{11};
        // The window font at 14 px, then the controls' own scaled to 15 px.
        QTest::newRow("120 dpi") << 120 << QList<int>{14, 15};
    }

    void fontsAreOnlyTheShownOnes() {
        QFETCH(int, dpi);
        QFETCH(QList<int>, shown);
        const QFont applicationFont = QApplication::font();
        // Must come before the form, because the events to catch are sent during its construction.
        FontSizeRecorder recorder;
        TForm1 form(dpi);
        // The error boxes keep the application's font.
        QCOMPARE(QApplication::font(), applicationFont);
        QCOMPARE(QApplication::font(), QFont());
        // With nothing recorded the loop below would pass without checking anything.
        QVERIFY(!recorder.sizes.isEmpty());
        for (const int size : recorder.sizes) {
            QVERIFY2(shown.contains(size), qPrintable(QString::number(size)));
        }
        QCOMPARE(form.font().pixelSize(), shown.first());
        QCOMPARE(form.Edit1->font().pixelSize(), shown.last());
        QCOMPARE(form.Label1->font().pixelSize(), shown.last());
        QCOMPARE(form.Button1->font().pixelSize(), shown.first());
    }

    // The rows together fix the rule: drop the directories, cut at the first dot, keep the first
    // character as it is and put the rest in lower case. So "PigMAVEL.x86_64.bin" becomes
    // "PigMAVEL" and then "Pigmavel", while "sAMPLE" becomes "sample" and does not gain a capital.
    void titleRule_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("upper case with extension") << "SAMPLE.EXE"
                                                   << "Sample";
        QTest::newRow("path") << "/usr/local/bin/PIGMAVEL"
                              << "Pigmavel";
        QTest::newRow("first dot cuts") << "PigMAVEL.x86_64.bin"
                                        << "Pigmavel";
        QTest::newRow("lower-case name stays") << "pigmavel"
                                               << "pigmavel";
        QTest::newRow("first character kept") << "sAMPLE"
                                              << "sample";
        QTest::newRow("one character") << "Q.exe"
                                       << "Q";
        QTest::newRow("non-ASCII") << QStringLiteral("ÉCOLE.EXE") << QStringLiteral("École");
        // The cut at the first dot leaves nothing, and the rule must cope with having no first
        // character to keep.
        QTest::newRow("leading dot") << ".hidden"
                                     << "";
    }

    void titleRule() {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(TApplication::TitleFromFileName(file), title);
    }

    void applicationTitleIsTheExecutablesName() {
        QCOMPARE(TApplication::Instance()->Title(),
                 TApplication::TitleFromFileName(QCoreApplication::applicationFilePath()));
        QVERIFY(!QApplication::windowIcon().isNull());
        // value(0) gives an invalid size for an empty list, so an icon without sizes fails the
        // comparison instead of reading past the end.
        QCOMPARE(QApplication::windowIcon().availableSizes().value(0), QSize(32, 32));
        // The icon is decoded without Qt's image reader; it must give the reader's pixels.
        const QImage read(QStringLiteral(":/MAINICON"), "PNG");
        QVERIFY(!read.isNull());
        // Both sides are brought to the same format because images of different formats compare as
        // unequal even when their pixels look alike.
        QCOMPARE(QApplication::windowIcon()
                     .pixmap(QSize(32, 32))
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32),
                 read.convertToFormat(QImage::Format_ARGB32));
    }

    // The program's loop shows the main form, activates it with the focus on the red amount and
    // runs until the form is closed. (Under X11 the activation is asked for after the first
    // frame; the offscreen platform activates a window as it shows it, so the order is not seen
    // here.) The application keeps the form, so this makes it the main form for good.
    void runActivatesTheMainFormAfterItsFirstFrame() {
        TApplication& application = *TApplication::Instance();
        // Holds only while no earlier test has called CreateForm(); the other tests build their
        // forms directly, which leaves the main form unset.
        QVERIFY(application.MainForm() == nullptr);
        TForm1* form = nullptr;
        application.CreateForm(form);
        QCOMPARE(application.MainForm(), form);
        // Attached before Run() shows the form, so the first paint and the first activation are
        // both caught.
        PaintAndActivationRecorder recorder(*form);
        bool active = false;
        QWidget* focused = nullptr;
        // The timer can fire only once Run() has started its loop, so this code runs inside the
        // program's own loop. It waits there for the activation, notes the focus and closes the
        // form, which ends the loop and lets Run() return.
        QTimer::singleShot(0, form, [&] {
            active = QTest::qWaitFor([&] { return form->isActiveWindow(); });
            focused = QApplication::focusWidget();
            form->close();
        });
        QCOMPARE(application.Run(), 0);
        QVERIFY(active);
        QCOMPARE(focused, form->Edit1);
        QVERIFY(recorder.events.contains(QEvent::Paint));
        QVERIFY(recorder.events.contains(QEvent::WindowActivate));
    }

    void startState() {
        Open();
        QCOMPARE(Focused(), form_->Edit1);
        for (const QLineEdit* edit : form_->findChildren<QLineEdit*>()) {
            QVERIFY(edit->text().isEmpty());
        }
        const QImage swatch = Swatch();
        QCOMPARE(swatch.size(), QSize(70, 70));
        QCOMPARE(Pixel(swatch, 0, 0), QColor(Qt::black));
        // The frame covers 0 to 68 in both directions, so (68, 68) is its far corner and column 69
        // is still white.
        QCOMPARE(Pixel(swatch, 68, 68), QColor(Qt::black));
        QCOMPARE(Pixel(swatch, 34, 34), QColor(Qt::white));
        QCOMPARE(Pixel(swatch, 69, 20), QColor(Qt::white));
    }

    void tabOrderWraps() {
        Open();
        // Starts from Edit1, where Open() leaves the focus, and ends there again after seven
        // presses, so the backward list can begin from the same place.
        const QList<QWidget*> forward{form_->Edit2, form_->Edit3, form_->Button1, form_->Edit4,
                                      form_->Edit5, form_->Edit6, form_->Edit1};
        for (QWidget* expected : forward) {
            QTest::keyClick(Focused(), Qt::Key_Tab);
            QCOMPARE(Focused(), expected);
        }
        const QList<QWidget*> backward{form_->Edit6, form_->Edit5, form_->Edit4, form_->Button1,
                                       form_->Edit3, form_->Edit2, form_->Edit1};
        for (QWidget* expected : backward) {
            // Qt reports Shift+Tab as the key Backtab with Shift held, so that is what is sent.
            QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(Focused(), expected);
        }
    }

    // Right and Down go to the control after the button in the tab order, Left and Up to the one
    // before it.
    void arrowsOnTheButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("target");
        QTest::newRow("Right") << int(Qt::Key_Right) << "Edit4";
        QTest::newRow("Down") << int(Qt::Key_Down) << "Edit4";
        QTest::newRow("Left") << int(Qt::Key_Left) << "Edit3";
        QTest::newRow("Up") << int(Qt::Key_Up) << "Edit3";
    }

    void arrowsOnTheButton() {
        QFETCH(int, key);
        QFETCH(QString, target);
        Open();
        form_->Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form_->Button1, Qt::Key(key));
        QCOMPARE(Focused()->objectName(), target);
    }

    // Which keys convert, and where: 0.5 everywhere gives 155, 116, 73 when one does.
    void keysThatConvert_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("converts");
        // Enter in a field must not convert, whichever of the fields has the focus: the button
        // answers the key only when the focus is on it.
        QTest::newRow("Enter in Edit1") << "Edit1" << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("Enter in Edit3") << "Edit3" << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("keypad Enter in Edit2")
            << "Edit2" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Enter in Edit5") << "Edit5" << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("Escape in Edit1") << "Edit1" << int(Qt::Key_Escape) << 0 << false;
        QTest::newRow("F1 in Edit1") << "Edit1" << int(Qt::Key_F1) << 0 << false;
        QTest::newRow("Enter on Button1") << "Button1" << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("keypad Enter on Button1")
            << "Button1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space on Button1") << "Button1" << int(Qt::Key_Space) << 0 << true;
        // Only a plain or keypad Enter converts. KeypadModifier merely says where the key is, so
        // it must not be taken for a held key like Shift, Ctrl or Alt.
        QTest::newRow("Shift+Enter on Button1")
            << "Button1" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Enter on Button1")
            << "Button1" << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+Enter on Button1")
            << "Button1" << int(Qt::Key_Return) << int(Qt::AltModifier) << false;
        QTest::newRow("Escape on Button1") << "Button1" << int(Qt::Key_Escape) << 0 << false;
        QTest::newRow("F1 on Button1") << "Button1" << int(Qt::Key_F1) << 0 << false;
    }

    void keysThatConvert() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, converts);
        Open();
        Fill(QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5"));
        auto* target = form_->findChild<QWidget*>(focus);
        target->setFocus(Qt::TabFocusReason);

        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        // Escape must not close the window, as it would in an ordinary dialog.
        QVERIFY(form_->isVisible());
        const QStringList expected =
            converts
                ? QStringList{QStringLiteral("155"), QStringLiteral("116"), QStringLiteral("73")}
                : QStringList{QString(), QString(), QString()};
        QCOMPARE(Outputs(), expected);
        // The swatch is checked along with the fields, so a key that changed only one of the two
        // would be noticed.
        QCOMPARE(Pixel(Swatch(), 34, 34), converts ? QColor(155, 116, 73) : QColor(Qt::white));
        QCOMPARE(Focused(), target);
    }

    void tabThreeTimesThenEnterConverts() {
        Open();
        QTest::keyClicks(Focused(), QStringLiteral("1"));
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QTest::keyClicks(Focused(), QStringLiteral("0.5"));
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QTest::keyClicks(Focused(), QStringLiteral("0"));
        // Enter in the third field comes first and must leave the outputs empty; only the Enter on
        // the button below may convert.
        QTest::keyClick(Focused(), Qt::Key_Return);
        QCOMPARE(Outputs(), (QStringList{QString(), QString(), QString()}));
        QTest::keyClick(Focused(), Qt::Key_Tab);
        QCOMPARE(Focused(), form_->Button1);
        QTest::keyClick(Focused(), Qt::Key_Return);
        // Amounts 1, 0.5 and 0 give 255, 64, 0, an orange. The three amounts differ, so swapping
        // two of the fields would change the result.
        QCOMPARE(Outputs(),
                 (QStringList{QStringLiteral("255"), QStringLiteral("64"), QStringLiteral("0")}));
    }

    void buttonIsEmphasisedOnlyWithFocus() {
        Open();
        // autoDefault() is the standing setting, isDefault() the momentary state. The first stays
        // true while the second must follow the focus, both when it arrives and when it leaves.
        QVERIFY(form_->Button1->autoDefault());
        QVERIFY(!form_->Button1->isDefault());
        form_->Button1->setFocus(Qt::TabFocusReason);
        QVERIFY(form_->Button1->isDefault());
        form_->Edit4->setFocus(Qt::TabFocusReason);
        QVERIFY(!form_->Button1->isDefault());
    }

    void tabSelectsAllButAClickDoesNot() {
        Open();
        form_->Edit2->setText(QStringLiteral("0.25"));
        QTest::keyClick(form_->Edit1, Qt::Key_Tab);
        QCOMPARE(Focused(), form_->Edit2);
        QCOMPARE(form_->Edit2->selectedText(), QStringLiteral("0.25"));
        // With the whole text selected by Tab, one key replaces it: "0.25" becomes "7" and not
        // "0.257".
        QTest::keyClicks(form_->Edit2, QStringLiteral("7"));
        QCOMPARE(form_->Edit2->text(), QStringLiteral("7"));

        form_->Edit5->setText(QStringLiteral("123"));
        // Aims a few pixels in from the left at half height, inside the field's text area at
        // either scale.
        QTest::mouseClick(form_->Edit5, Qt::LeftButton, {}, QPoint(4, form_->Edit5->height() / 2));
        QCOMPARE(Focused(), form_->Edit5);
        QVERIFY(!form_->Edit5->hasSelectedText());
        QVERIFY(!form_->Edit2->hasSelectedText());
    }

    void clickConvertsAndFillsTheSwatch() {
        Open();
        // The blanks around the yellow amount must be ignored, so the result is that of 0.5 in all
        // three fields.
        Fill(QStringLiteral("0.5"), QStringLiteral(" 0.5 "), QStringLiteral("0.5"));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QCOMPARE(Focused(), form_->Button1);
        QCOMPARE(Outputs(),
                 (QStringList{QStringLiteral("155"), QStringLiteral("116"), QStringLiteral("73")}));

        const QImage swatch = Swatch();
        const QColor inside(155, 116, 73);
        for (int i = 0; i <= 69; ++i) {
            // Along a frame line the pixels 0 to 68 are black and 69, past the rectangle's end, is
            // white. Running i up to 69 checks both, corners included.
            const QColor frame = (i <= 68) ? QColor(Qt::black) : QColor(Qt::white);
            QCOMPARE(Pixel(swatch, i, 0), frame);
            QCOMPARE(Pixel(swatch, 0, i), frame);
            QCOMPARE(Pixel(swatch, i, 68), frame);
            QCOMPARE(Pixel(swatch, 68, i), frame);
            QCOMPARE(Pixel(swatch, 69, i), QColor(Qt::white));
            QCOMPARE(Pixel(swatch, i, 69), QColor(Qt::white));
        }
        // Steps of 11 visit 1, 12, 23, 34, 45, 56 and 67, so the samples include the first and the
        // last row and column inside the frame.
        for (int y = 1; y <= 67; y += 11) {
            for (int x = 1; x <= 67; x += 11) {
                QCOMPARE(Pixel(swatch, x, y), inside);
            }
        }
        QCOMPARE(Pixel(swatch, 67, 67), inside);

        // Hidden and shown again, the swatch is repainted from its picture.
        form_->hide();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        QCOMPARE(Pixel(Swatch(), 34, 34), inside);
    }

    // The new colour is painted within the click, before the click writes the output fields,
    // rather than with them in the next frame.
    void swatchIsPaintedBeforeTheOutputsChange() {
        Open();
        Fill(QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5"));
        QTRY_VERIFY(!form_->Image1->Picture().IsEmpty()); // the white swatch, shown
        // Lets paints still waiting from showing the form finish before the recorder is attached,
        // so that what it records belongs to the click.
        QApplication::processEvents();
        PaintedColors painted(form_->Image1);
        bool paintedFirst = false;
        // textChanged is emitted within the call that sets the text, so the lambda looks at the
        // recorded colours at the very moment the first output changes. Edit4 is empty before the
        // click; if it already held "155" the signal would not come.
        QObject::connect(form_->Edit4, &QLineEdit::textChanged, form_.get(),
                         [&] { paintedFirst = painted.colors.contains(0x49749Bu); });
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QCOMPARE(form_->Edit4->text(), QStringLiteral("155"));
        QVERIFY(paintedFirst);
    }

    void scaledSwatchKeepsItsFrameAndStaysWhiteBeyond() {
        Open(120);
        Fill(QStringLiteral("1"), QStringLiteral("0.5"), QStringLiteral("0"));
        form_->Button1->click();
        const QImage swatch = Swatch();
        // The image control grows to 86 pixels with the window, but the rectangle drawn in it does
        // not: the frame still ends at 68, and 69 to 85 stay white.
        QCOMPARE(swatch.size(), QSize(86, 86));
        QCOMPARE(Pixel(swatch, 68, 68), QColor(Qt::black));
        QCOMPARE(Pixel(swatch, 67, 67), QColor(255, 64, 0));
        for (int i = 69; i < 86; ++i) {
            QCOMPARE(Pixel(swatch, i, 30), QColor(Qt::white));
            QCOMPARE(Pixel(swatch, 30, i), QColor(Qt::white));
            QCOMPARE(Pixel(swatch, i, i), QColor(Qt::white));
        }
    }

    void typedOutputStaysUntilTheNextSuccess() {
        Open();
        // The output fields can be edited, and what is typed there must survive a failed
        // conversion. Only a successful one overwrites it.
        Type(form_->Edit5, QStringLiteral("hand"));
        Fill(QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("0"));
        {
            // The block ends the closer's life before the next click. That click is expected to
            // succeed, and a box would then stay open instead of being closed unnoticed.
            BoxCloser closer;
            QTest::mouseClick(form_->Button1, Qt::LeftButton);
            QCOMPARE(closer.count, 1);
        }
        QCOMPARE(form_->Edit5->text(), QStringLiteral("hand"));
        form_->Edit2->setText(QStringLiteral("0"));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        // Three zero amounts give white, 255 in all three components.
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("255"), QStringLiteral("255"),
                                         QStringLiteral("255")}));
    }

    // One box per failed click with the first error's text and a full stop, nothing in the
    // window changed, the focus back on the button, and the next click works.
    void errorBox_data() {
        QTest::addColumn<QString>("red");
        QTest::addColumn<QString>("yellow");
        QTest::addColumn<QString>("blue");
        QTest::addColumn<QString>("message");
        QTest::newRow("comma") << "0,5"
                               << "0.5"
                               << "0.5"
                               << "'0,5' is not a valid floating point value.";
        QTest::newRow("tab kept in the message") << "\t0.5"
                                                 << "0.5"
                                                 << "0.5"
                                                 << "'\t0.5' is not a valid floating point value.";
        QTest::newRow("empty") << ""
                               << "0.5"
                               << "0.5"
                               << "'' is not a valid floating point value.";
        QTest::newRow("blanks kept") << "  "
                                     << "0.5"
                                     << "0.5"
                                     << "'  ' is not a valid floating point value.";
        // The amounts are read in the order red, yellow, blue and reading stops at the first
        // error, so the box speaks of 'x' and says nothing of 'y'.
        QTest::newRow("only the first error") << "0.5"
                                              << "x"
                                              << "y"
                                              << "'x' is not a valid floating point value.";
        // The red amount overflows as it is read, before the empty yellow field and the 'z' are
        // looked at; checking the format of all fields first would give another message.
        QTest::newRow("overflow before later fields") << "1e400"
                                                      << ""
                                                      << "z"
                                                      << "Floating point overflow.";
        // Each amount is a valid number by itself, so this error comes from the colour arithmetic
        // and not from reading a field.
        QTest::newRow("invalid operation") << "100"
                                           << "100"
                                           << "100"
                                           << "Invalid floating point operation.";
        QTest::newRow("markup shown as text") << "<b>1</b>"
                                              << "0"
                                              << "0"
                                              << "'<b>1</b>' is not a valid floating point value.";
        // A no-break space within the number makes it invalid, and the message must give it back
        // unchanged.
        QTest::newRow("non-ASCII repeated")
            << QStringLiteral("0\u00A05") << "0"
            << "0" << QStringLiteral("'0\u00A05' is not a valid floating point value.");
    }

    void errorBox() {
        QFETCH(QString, red);
        QFETCH(QString, yellow);
        QFETCH(QString, blue);
        QFETCH(QString, message);
        Open();
        // Converts 0, 1, 0 to yellow first, so that the fields and the swatch hold something other
        // than their start state. Otherwise a failed click that cleared them could not be told
        // from one that left them alone.
        Fill(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"));
        form_->Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form_->Button1, Qt::Key_Space);
        const QStringList before{QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("0")};
        QCOMPARE(Outputs(), before);
        Fill(red, yellow, blue);

        BoxCloser closer;
        QTest::mouseClick(form_->Button1, Qt::LeftButton);

        // Compared without waiting: the box has to open and close within the click itself.
        QCOMPARE(closer.count, 1);
        QCOMPARE(closer.text, message);
        QCOMPARE(closer.title, TApplication::Instance()->Title());
        QCOMPARE(closer.icon, QMessageBox::Critical);
        QCOMPARE(closer.buttons, 1);
        // Plain text keeps Qt from reading "<b>1</b>" as markup, which would show a bold 1 instead
        // of what was entered.
        QCOMPARE(closer.textFormat, Qt::PlainText);
        QCOMPARE(Outputs(), before);
        QCOMPARE(Pixel(Swatch(), 34, 34), QColor(255, 255, 0));
        QCOMPARE(form_->Edit1->text(), red);
        // The focus comes back only when the form is active again after the box, which may take a
        // few turns of the event loop, hence the retrying form.
        QTRY_COMPARE(Focused(), form_->Button1);

        Fill(QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5"));
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        // The same closer is still polling, so an unchanged count shows that this click opened no
        // second box.
        QCOMPARE(closer.count, 1);
        QCOMPARE(Outputs(),
                 (QStringList{QStringLiteral("155"), QStringLiteral("116"), QStringLiteral("73")}));
    }

    // Far more than Qt's default field length of 32,767 characters is kept whole in every field.
    void longPasteIsKeptWhole_data() {
        QTest::addColumn<QString>("field");
        for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    void longPasteIsKeptWhole() {
        QFETCH(QString, field);
        Open();
        // The last character differs from the rest, so losing just the end of the text shows as
        // well as a wrong length does.
        const QString text = QString(kLongPaste - 1, QLatin1Char('7')) + QLatin1Char('x');
        Paste(Edit(field), text);
        QCOMPARE(Edit(field)->text(), text);
    }

    // A 100,000-character paste into an amount field converts as its short form would, or its
    // message repeats the whole text in the box's scrolling pane.
    void longPasteConvertsOrIsReportedWhole_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("converts");
        const QString half = QStringLiteral("0.5");
        // 99,997 zeros and then "0.5" make 100,000 characters that still mean 0.5.
        const QString zeros = QString(kLongPaste - half.size(), QLatin1Char('0'));
        // Half of 99,997 rounds down to 49,998 blanks on each side, which makes the whole text
        // 99,999 characters long.
        const QString spaces = QString((kLongPaste - half.size()) / 2, QLatin1Char(' '));
        // The row below takes 99,997 of these digits; with "0." before them and the 'x' after,
        // that is 100,000 characters. The error is at the very end, so the whole text has to be
        // read to find it.
        const QString digits = QString(kLongPaste - 1, QLatin1Char('5'));
        for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
            const QString field = QString::fromLatin1(name);
            QTest::addRow("%s leading zeros", name) << field << zeros + half << true;
            QTest::addRow("%s spaces around", name) << field << spaces + half + spaces << true;
            QTest::addRow("%s letter at the end", name)
                << field << QStringLiteral("0.") + digits.left(kLongPaste - 3) + QLatin1Char('x')
                << false;
        }
    }

    void longPasteConvertsOrIsReportedWhole() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, converts);
        Open();
        Fill(QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5"));
        // Done after Fill(), so only this field holds the long text and the other two keep 0.5.
        Paste(Edit(field), text);
        QCOMPARE(Edit(field)->text().size(), text.size());

        BoxCloser closer;
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        if (converts) {
            QCOMPARE(closer.count, 0);
            QCOMPARE(Outputs(), (QStringList{QStringLiteral("155"), QStringLiteral("116"),
                                             QStringLiteral("73")}));
        } else {
            const QString message =
                QLatin1Char('\'') + text + QStringLiteral("' is not a valid floating point value.");
            QCOMPARE(closer.count, 1);
            QCOMPARE(closer.text, message);
            // The pane's text is what copying gives, so the cuts that make its lines short must
            // not turn up in it as line breaks.
            QCOMPARE(closer.paneText, message);
            // More than 100,000 characters at 100 to a line need at least 1,001 lines, so the
            // bound of 1,000 is met.
            QVERIFY(closer.paneLines >= kLongPaste / 100);
            // The pasted text has no spaces to break after, so its lines are cut at exactly 100
            // characters.
            QCOMPARE(closer.longestPaneLine, 100);
            QCOMPARE(Outputs(), (QStringList{QString(), QString(), QString()}));
        }
    }

    // A long message of short words is cut into lines after its spaces.
    void longMessageOfWordsWrapsAtWords() {
        Open();
        QString text;
        // 20,000 times four characters is 80,000. Many numbers in one field are not a number, so
        // the text comes back in the error message.
        for (int i = 0; i < 20'000; ++i) {
            text += QStringLiteral("0.5 ");
        }
        Fill(text, QStringLiteral("0.5"), QStringLiteral("0.5"));
        BoxCloser closer;
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
        QCOMPARE(closer.count, 1);
        QCOMPARE(closer.paneText, closer.text);
        QVERIFY(closer.paneLines >= 80'000 / 100);
        // At most 100 and not exactly, because cuts fall after a space. The message opens with a
        // quote, so the first line holds 24 whole words, 1 + 24 * 4 = 97 characters; a 25th would
        // make it 101.
        QVERIFY(closer.longestPaneLine <= 100);
    }

    void errorLeavingAnEventHandlerReachesTheBox() {
        Open();
        form_->Edit2->setFocus(Qt::OtherFocusReason);
        ThrowingObject object;
        BoxCloser closer;
        // The event queue takes ownership of the event, so it is made with new and not deleted
        // here. Nothing happens until QTRY_COMPARE below runs the event loop, which delivers it
        // and meets the exception.
        QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
        QTRY_COMPARE(closer.count, 1);
        // The exception's own text has no full stop; the box adds it, as it does for the
        // conversion errors.
        QCOMPARE(closer.text, QStringLiteral("Event trouble."));
        QCOMPARE(closer.title, TApplication::Instance()->Title());
        // The focus returns to the field that had it before the box, even though that field had
        // nothing to do with the error.
        QTRY_COMPARE(Focused(), form_->Edit2);
    }

    void accessibleNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("Edit1") << "Edit1"
                               << "Red amount";
        QTest::newRow("Edit2") << "Edit2"
                               << "Yellow amount";
        QTest::newRow("Edit3") << "Edit3"
                               << "Blue amount";
        QTest::newRow("Edit4") << "Edit4"
                               << "Red component";
        QTest::newRow("Edit5") << "Edit5"
                               << "Green component";
        QTest::newRow("Edit6") << "Edit6"
                               << "Blue component";
        // The button's name is its caption; the fields and the swatch have no caption of their
        // own, so their names have to be set.
        QTest::newRow("Button1") << "Button1"
                                 << "To RGB";
        QTest::newRow("Image1") << "Image1"
                                << "Colour swatch";
    }

    void accessibleNames() {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        TForm1 form(96);
        QAccessibleInterface* control =
            QAccessible::queryAccessibleInterface(form.findChild<QWidget*>(name));
        QVERIFY(control != nullptr);
        // This name is what a screen reader announces for the control.
        QCOMPARE(control->text(QAccessible::Name), accessibleName);
    }

    void labelsAreTheFieldsBuddiesWithoutAccelerators() {
        TForm1 form(96);
        const QList<QPair<QLabel*, QLineEdit*>> pairs{
            {form.Label1, form.Edit1}, {form.Label2, form.Edit2}, {form.Label3, form.Edit3},
            {form.Label4, form.Edit4}, {form.Label5, form.Edit5}, {form.Label6, form.Edit6}};
        for (const auto& [label, edit] : pairs) {
            QCOMPARE(label->buddy(), edit);
            // In a label with a buddy, '&' would make the next letter a shortcut that moves the
            // focus to the field.
            QVERIFY(!label->text().contains(QLatin1Char('&')));
        }
    }

    void swatchDescribesItsColor() {
        Open();
        QAccessibleInterface* image = QAccessible::queryAccessibleInterface(form_->Image1);
        QCOMPARE(image->role(), QAccessible::Graphic);
        // The swatch starts out white and must be described as such before any conversion.
        QCOMPARE(image->text(QAccessible::Description), QStringLiteral("RGB 255, 255, 255"));
        Fill(QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5"));
        form_->Button1->click();
        // Asked of the same interface as before the click, so the description has to follow the
        // picture and not be fixed when the interface is made.
        QCOMPARE(image->text(QAccessible::Description), QStringLiteral("RGB 155, 116, 73"));
    }
};

// Written out instead of using Qt Test's ready-made main because the tests need a TApplication,
// whose title, main form and error box they check. It is built first, since widgets cannot exist
// without an application object, and the result of qExec() is zero only if nothing failed.
int main(int argc, char* argv[]) {
    TApplication application(argc, argv);
    TForm1Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "TForm1Test.moc"

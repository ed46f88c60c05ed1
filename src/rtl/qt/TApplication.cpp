#include "rtl/qt/TApplication.hpp"

#include "rtl/Errors.hpp"

#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResource>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <png.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace pigmavel {

namespace {
const QString kIconResource = QStringLiteral(":/MAINICON");

// What an error that is no std::exception says.
class UnknownError : public std::runtime_error {
public:
    UnknownError() : std::runtime_error("Unknown error") {}
};

// Texts up to this long are measured to see whether the label fits; a longer one goes to the
// pane unmeasured. Measuring wraps the whole text, and wrapping at word boundaries costs time
// that grows with the square of the longest word: a million characters took minutes.
constexpr qsizetype kMeasuredLength = 4000;

// The pane shows a long text in lines of at most this many characters, each a paragraph of its
// own: Qt lays out a paragraph whole, and a million characters in one took seconds (and, wrapped
// at word boundaries with no space in them, minutes), while the pane lays out only the
// paragraphs in view.
constexpr qsizetype kPaneLine = 100;

// A read-only pane holding a long text in lines of at most kPaneLine characters, broken after
// a space where one falls in a line's second half, at the text's own line ends, and anywhere
// else. Copying gives the text as it was: the breaks the pane made are left out.
class ErrorTextPane final : public QPlainTextEdit {
public:
    ErrorTextPane(const QString& text, QWidget* parent) : QPlainTextEdit(parent), text_(text) {
        QString shown;
        shown.reserve(text.size() + text.size() / kPaneLine + 1);
        qsizetype at = 0;
        for (;;) {
            starts_.push_back(at);
            qsizetype end = at;
            while (end < text.size() && end - at < kPaneLine && !IsLineEnd(text[end])) {
                ++end;
            }
            qsizetype next = end;
            if (end < text.size() && IsLineEnd(text[end])) {
                next = end + 1; // the text's own line end, kept out of the shown line
            } else if (end < text.size()) {
                // Only the line's second half is searched, so a text without spaces costs no more.
                const qsizetype half = at + kPaneLine / 2;
                const qsizetype space =
                    QStringView(text).sliced(half, end - half).lastIndexOf(QLatin1Char(' '));
                if (space >= 0) {
                    end = next = half + space + 1;
                }
            }
            shown += QStringView(text).sliced(at, end - at);
            if (next >= text.size() && end == next) {
                break;
            }
            shown += QLatin1Char('\n');
            at = next;
        }
        setPlainText(shown);
    }

protected:
    QMimeData* createMimeDataFromSelection() const override {
        const QTextCursor cursor = textCursor();
        const qsizetype from = Original(cursor.selectionStart());
        const qsizetype to = Original(cursor.selectionEnd());
        auto* copied = new QMimeData;
        copied->setText(text_.sliced(from, to - from));
        return copied;
    }

private:
    static bool IsLineEnd(QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    }

    // The place in the text of a place in the pane's document.
    qsizetype Original(int position) const {
        const QTextBlock block = document()->findBlock(position);
        const auto number = static_cast<std::size_t>(std::max(block.blockNumber(), 0));
        if (number >= starts_.size()) {
            return text_.size();
        }
        return std::min(starts_[number] + (position - block.position()), text_.size());
    }

    QString text_;
    std::vector<qsizetype> starts_; // where each of the pane's lines starts in the text
};

// Whether the label, wrapped, could grow taller than half the screen. It wraps at word
// boundaries, or anywhere once the box reaches its widest; both heights are taken at a third
// of the screen's width, narrower than the label ever is.
bool TallerThanHalfTheScreen(QLabel& label, const QRect& available) {
    if (label.text().size() > kMeasuredLength) {
        return true;
    }
    const int width = available.width() / 3;
    const int anywhere =
        QFontMetrics(label.font())
            .boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWrapAnywhere, label.text())
            .height();
    const bool wordWrap = label.wordWrap();
    label.setWordWrap(true);
    const int atWords = label.heightForWidth(width);
    label.setWordWrap(wordWrap);
    return std::max(anywhere, atWords) > available.height() / 2;
}

// Qt sizes a message box to its whole text, however long: a field of 100,000 characters
// makes a box many screens high, its OK button out of reach. A text that could grow taller than
// half the screen is shown instead in an ErrorTextPane that scrolls, so the box keeps to the
// screen and the text stays whole, to read or to copy (the box's text() is unchanged).
void KeepOnScreen(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (label == nullptr || grid == nullptr || screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    if (!TallerThanHalfTheScreen(*label, available)) {
        return;
    }
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    label->hide();
    auto* pane = new ErrorTextPane(label->text(), &box);
    pane->setObjectName(QStringLiteral("ErrorTextPane"));
    pane->setReadOnly(true);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pane->viewport()->setAutoFillBackground(false);
    pane->setMinimumSize(available.width() / 2, available.height() / 3);
    pane->setMaximumHeight(available.height() / 2);
    grid->addWidget(pane, row, column, rowSpan, columnSpan);
}

// A PNG stored as a resource, or a null image when there is none or it cannot be read. Decoded
// by libpng itself, which Qt loads anyway: Qt's own image reading would first load every image
// format plugin installed, and for a name without a suffix look its type up in the MIME
// database, some milliseconds before the first frame for a 32-pixel icon.
QImage ResourcePng(const QString& path) {
    const QResource resource(path);
    if (!resource.isValid()) {
        return {};
    }
    const QByteArray bytes = resource.uncompressedData();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.constData(),
                                         static_cast<std::size_t>(bytes.size())) == 0) {
        return {};
    }
    png.format = PNG_FORMAT_RGBA;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height),
                 QImage::Format_RGBA8888);
    if (image.isNull() ||
        png_image_finish_read(&png, nullptr, image.bits(),
                              static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    return image;
}

// Calls `then` once, in the event loop's next round after the widget's first paint event, by
// which time that first frame has gone to the screen.
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget& widget, std::function<void()> then)
        : QObject(&widget), then_(std::move(then)) {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    then_();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(TitleFromFileName(applicationFilePath())) {
    const QImage icon = ResourcePng(kIconResource);
    if (!icon.isNull()) {
        setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
}

TApplication::~TApplication() {
    // Forms die before the QApplication below them.
    while (!forms_.empty()) {
        forms_.pop_back();
    }
}

TApplication* TApplication::Instance() {
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

QString TApplication::TitleFromFileName(const QString& fileName) {
    QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    if (name.size() > 1) {
        name = name.left(1) + name.mid(1).toLower();
    }
    return name;
}

void TApplication::AdoptForm(std::unique_ptr<QWidget> form) { forms_.push_back(std::move(form)); }

int TApplication::Run() {
    if (QWidget* main = MainForm()) {
        main->show();
        // Under X11, asking for the keyboard waits for the server's answer, and bringing the
        // window to the front makes the server report a new stacking, which Qt answers with four
        // more round trips; done before the first frame, they delayed it. The first frame shows
        // the window inactive either way (the activation comes back from the server after it),
        // so both are asked for once that frame is painted.
        new AfterFirstPaint(*main, [main] {
            main->activateWindow();
            main->raise();
        });
        exec();
    }
    return 0;
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleCurrentException();
        return false;
    }
}

void TApplication::HandleCurrentException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            if (TApplication* application = Instance()) {
                application->ShowException(error);
            } else {
                std::fprintf(stderr, "%s\n", ErrorBoxText(error.what()).c_str());
            }
        } catch (...) {
            if (TApplication* application = Instance()) {
                application->ShowException(UnknownError());
            }
        }
    } catch (...) {
        // Showing the box failed too (out of memory): nothing is left to tell the user with.
    }
}

void TApplication::ShowException(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    const std::string text =
        ErrorBoxText(own != nullptr ? own->Message() : std::string(error.what()));

    const QPointer<QWidget> window = activeWindow();
    const QPointer<QWidget> focus = focusWidget();

    QMessageBox box(QMessageBox::Critical, title_, QString::fromStdString(text), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    KeepOnScreen(box);
    box.exec();

    if (window) {
        window->activateWindow();
    }
    if (focus) {
        focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

} // namespace pigmavel

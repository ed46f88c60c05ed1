#include "rtl/qt/TApplication.hpp"

#include "rtl/Errors.hpp"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace pigmavel {

namespace {
const QString kIconResource = QStringLiteral(":/MAINICON");

// What an error that is no std::exception says.
class UnknownError : public std::runtime_error {
public:
    UnknownError() : std::runtime_error("Unknown error") {}
};

// Qt sizes a message box to its whole text, however long: a field of 100,000 characters
// makes a box many screens high, its OK button out of reach. A text that could grow taller than
// half the screen is shown instead in a read-only pane that wraps anywhere and scrolls, so the
// box keeps to the screen and the text stays whole (the box's text() is unchanged). The label
// wraps at word boundaries, or anywhere once the box reaches its widest; both heights are taken
// at a third of the screen's width, narrower than the label ever is.
void KeepOnScreen(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (label == nullptr || grid == nullptr || screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    const int width = available.width() / 3;
    const int anywhere =
        QFontMetrics(label->font())
            .boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWrapAnywhere, label->text())
            .height();
    const bool wordWrap = label->wordWrap();
    label->setWordWrap(true);
    const int atWords = label->heightForWidth(width);
    label->setWordWrap(wordWrap);
    if (std::max(anywhere, atWords) <= available.height() / 2) {
        return;
    }
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(label);
    label->hide();
    auto* pane = new QPlainTextEdit(label->text(), &box);
    pane->setObjectName(QStringLiteral("ErrorTextPane"));
    pane->setReadOnly(true);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    pane->viewport()->setAutoFillBackground(false);
    pane->setMinimumSize(available.width() / 2, available.height() / 3);
    pane->setMaximumHeight(available.height() / 2);
    grid->addWidget(pane, row, column, rowSpan, columnSpan);
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(TitleFromFileName(applicationFilePath())) {
    if (QFile::exists(kIconResource)) {
        setWindowIcon(QIcon(kIconResource));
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
        main->activateWindow();
        main->raise();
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

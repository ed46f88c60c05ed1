#include "rtl/qt/TApplication.hpp"

#include "rtl/Errors.hpp"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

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

void TApplication::AdoptForm(std::unique_ptr<QWidget> form) {
    forms_.push_back(std::move(form));
}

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
    const std::string text = ErrorBoxText(own != nullptr ? own->Message() : std::string(error.what()));

    const QPointer<QWidget> window = activeWindow();
    const QPointer<QWidget> focus = focusWidget();

    QMessageBox box(QMessageBox::Critical, title_, QString::fromStdString(text), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();

    if (window) {
        window->activateWindow();
    }
    if (focus) {
        focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

} // namespace pigmavel

#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

namespace pigmavel {

// The application object: the title, the icon MAINICON, the forms it owns, the message loop and
// the program's one default error handler.
//
// Errors travel here and nowhere else: an exception that leaves an event handler is caught in
// notify(), and one that leaves a handler bound to a signal is handed over by Guarded() at the
// slot's edge, because Qt lets no exception cross its signal-slot machinery. Either way it is
// shown by ShowException() and the loop goes on.
class TApplication : public QApplication {
    Q_OBJECT

public:
    // Sets the title from the executable's name and, when the program carries a MAINICON
    // resource, the icon. Shows nothing.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The running application object, or nullptr when there is none or it is no TApplication.
    static TApplication* Instance();

    // The title for an executable file name: the name without directory, cut at its first dot,
    // the first character as it is and the rest in lower case ("SAMPLE.EXE" -> "Sample",
    // "/usr/bin/pigmavel" -> "pigmavel").
    static QString TitleFromFileName(const QString& fileName);

    // The title of this run; the caption of every error box.
    const QString& Title() const { return title_; }

    // Creates a form, stores it in `reference` and keeps it until the application object goes.
    // The first form created is the main form.
    template <class Form> void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        AdoptForm(std::move(form));
    }

    QWidget* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

    // Shows the main form at its place and, once its first frame is painted, activates and
    // raises it, the focus on its focused control; processes input until that form is closed.
    // Returns the exit code, 0.
    int Run();

    // The default handler: shows the error in a modal critical box, one OK button, captioned
    // with the title, over no parent window. The text is ErrorBoxText of the message (plain
    // text, never rich text). Afterwards the window that was active and its focused control
    // get the focus back.
    void ShowException(const std::exception& error);

    // Runs `handler`; whatever it throws is shown by the running application's default
    // handler, so nothing escapes into Qt.
    template <class Handler> static void Guarded(Handler&& handler) noexcept {
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            HandleCurrentException();
        }
    }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    static void HandleCurrentException() noexcept;
    void AdoptForm(std::unique_ptr<QWidget> form);

    QString title_;
    std::vector<std::unique_ptr<QWidget>> forms_;
};

} // namespace pigmavel

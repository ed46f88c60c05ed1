// Long and hostile texts through the real main form: the field keeps texts longer than Qt's
// default maximum of 32,767 characters whole (the program sets no limit), every text that is no
// number gives the conversion message in an error box that fits on the screen and closes with OK,
// Enter or Return, and afterwards the window converts as before.

#include "WindowDriver.hpp"

#include "rtl/qt/TApplication.hpp"
#include "ui/TForm1.hpp"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace pigmavel::hardening {

namespace {
// Longer than Qt's default maximum field length of 32,767 characters.
constexpr int kLongText = 40'000;

QString Repeated(const QString& piece, qsizetype length) {
    QString text;
    while (text.size() < length) {
        text += piece;
    }
    return text.left(length);
}

// Bytes 1..255 as Latin-1, so every control character and every high byte appears, no NUL.
QString BinaryJunk(quint32 seed, int length) {
    QRandomGenerator random(seed);
    QByteArray bytes;
    for (int i = 0; i < length; ++i) {
        bytes += static_cast<char>(random.bounded(1, 256));
    }
    return QString::fromLatin1(bytes);
}
} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<ErrorBoxCloser> closer_;
    int clicks_ = 0;

    // One click, checked against the core; the box is closed by OK, Enter and Return in turn.
    void CheckedClick(const QString& red, const QString& yellow, const QString& blue) {
        static const CloseBy kWays[] = {CloseBy::OkButton, CloseBy::EnterKey, CloseBy::ReturnKey};
        closer_->SetCloseBy(kWays[clicks_++ % 3]);
        const FormState before = CaptureState(*form_);
        ClickWith(*form_, red, yellow, blue);
        const std::string problem = CheckClick(*form_, before, closer_->Take());
        QVERIFY2(problem.empty(), problem.c_str());
    }

    // The window still converts: two different colours, so a stale result cannot pass.
    void StillWorks() {
        CheckedClick(QStringLiteral("1"), QStringLiteral("0.5"), QStringLiteral("0"));
        QCOMPARE(form_->Edit5->text(), QStringLiteral("64"));
        CheckedClick(QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.5"));
        QCOMPARE(form_->Edit4->text(), QStringLiteral("155"));
    }

private Q_SLOTS:
    void init() {
        form_ = std::make_unique<TForm1>();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        closer_ = std::make_unique<ErrorBoxCloser>();
    }

    void cleanup() {
        closer_.reset();
        form_.reset();
    }

    void longText_data() {
        QTest::addColumn<QString>("piece");
        QTest::newRow("digits") << QStringLiteral("1234567890");
        QTest::newRow("spaces") << QStringLiteral(" ");
        QTest::newRow("non-ASCII") << QStringLiteral("é€漢");
        QTest::newRow("emoji") << QStringLiteral("🎨");
        QTest::newRow("words") << QStringLiteral("not a number ");
    }

    // A long text is kept whole in Edit1 (UTF-16 units), and the message repeats all of it.
    void longText() {
        QFETCH(QString, piece);
        CheckedClick(Repeated(piece, kLongText), QStringLiteral("0"), QStringLiteral("0"));
        QCOMPARE(form_->Edit1->text().size(), kLongText);
        StillWorks();
    }

    // Long texts that are numbers convert like their short forms.
    void longNumber_data() {
        QTest::addColumn<QString>("text");
        const QString spaces = QString(kLongText / 2, QLatin1Char(' '));
        QTest::newRow("spaces around") << (spaces + QStringLiteral("0.5") + spaces).left(kLongText);
        QTest::newRow("fraction zeros") << QStringLiteral("0.") +
                                               Repeated(QStringLiteral("0"), kLongText - 3) +
                                               QStringLiteral("5");
        QTest::newRow("leading zeros")
            << Repeated(QStringLiteral("0"), kLongText - 3) + QStringLiteral("0.5");
    }

    void longNumber() {
        QFETCH(QString, text);
        QCOMPARE(text.size(), kLongText);
        const std::string half = "0.5";
        QVERIFY(ExpectClick(text.toStdString(), half, half).converts);
        CheckedClick(text, QStringLiteral("0.5"), QStringLiteral("0.5"));
    }

    void hostileCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("tab") << QStringLiteral("\t0.5");
        QTest::newRow("line break") << QStringLiteral("0.5\n");
        QTest::newRow("carriage return") << QStringLiteral("0.5\r");
        QTest::newRow("escape") << QStringLiteral("\x1b[31m0.5");
        QTest::newRow("bell and backspace") << QStringLiteral("\a\b0.5");
        QTest::newRow("delete") << QStringLiteral("0.5\x7f");
        QTest::newRow("no-break space") << QStringLiteral("\u00a00.5");
        QTest::newRow("right-to-left mark") << QStringLiteral("\u200f0.5");
        QTest::newRow("left-to-right mark") << QStringLiteral("0.5\u200e");
        QTest::newRow("right-to-left override") << QStringLiteral("\u202e0.5");
        QTest::newRow("zero-width space") << QStringLiteral("0.\u200b5");
        QTest::newRow("byte order mark") << QStringLiteral("\ufeff0.5");
        QTest::newRow("fullwidth digits") << QStringLiteral("０.５");
        QTest::newRow("arabic-indic digits") << QStringLiteral("٠٫٥");
        QTest::newRow("emoji") << QStringLiteral("0.5🎨");
        QTest::newRow("emoji with joiner") << QStringLiteral("👩‍🎨");
        QTest::newRow("combining accent") << QStringLiteral("0\u0301.5");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("0.5");
        QTest::newRow("rich text") << QStringLiteral("<b>0.5</b>");
        QTest::newRow("format directive") << QStringLiteral("%s%n%x");
        QTest::newRow("binary junk short") << BinaryJunk(1, 64);
        QTest::newRow("binary junk long") << BinaryJunk(2, 4096);
    }

    // Each text in each of the three fields in turn, the others holding numbers.
    void hostileCharacters() {
        QFETCH(QString, text);
        const Expected expected = ExpectClick(text.toStdString(), "0", "0");
        QVERIFY(!expected.converts);
        QVERIFY(
            expected.boxText.endsWith(QStringLiteral("' is not a valid floating point value.")));
        const QString half = QStringLiteral("0.5");
        CheckedClick(text, half, half);
        CheckedClick(half, text, half);
        CheckedClick(half, half, text);
        StillWorks();
    }
};

} // namespace pigmavel::hardening

int main(int argc, char** argv) {
    pigmavel::TApplication application(argc, argv);
    pigmavel::hardening::HostileInputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HostileInputTest.moc"

// Soak: random clicks on the real main form with random valid and invalid texts. Every click
// is checked against the core (the bytes in the output fields and the swatch, or the error box
// and nothing changed), and memory is reported before and after.
//
//   window_soak [--clicks N] [--seed S] [--any-character]    (defaults: 500 clicks, seed 1)
//
// Junk is drawn from a fixed set of a hundred-odd characters of many scripts, controls and
// direction marks; --any-character draws from the whole Basic Multilingual Plane below the
// surrogates instead, and memory then grows as Qt loads fallback fonts and glyphs for each new
// character (caches, not leaks: bounded by the fonts installed, and LeakSanitizer finds none).
//
// Memory is measured after a warm-up of 200 clicks (the first error box loads fonts and styles
// once for the whole run), then after the N clicks; the exit status is 1 when any click went
// wrong.

#include "WindowDriver.hpp"

#include "rtl/qt/TApplication.hpp"
#include "ui/TForm1.hpp"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pigmavel::hardening {
namespace {

constexpr int kWarmUpClicks = 200;
constexpr int kReportedProblems = 10;

// A random amount as a user might type it, or might mistype it. Four texts in five are numbers,
// most of them in or near the cube, so about half the clicks convert; the rest are every kind
// of wrong.
class TextMaker {
public:
    TextMaker(quint32 seed, bool anyCharacter) : random_(seed), anyCharacter_(anyCharacter) {}

    QString Next() {
        const int kind = random_.bounded(20);
        if (kind < 10) {
            return QString::number(random_.generateDouble() * 2.0 - 0.5, 'g',
                                   random_.bounded(1, 18));
        }
        switch (kind) {
        case 10:
        case 11:
            return Pick({"0", "1", "0.5", ".5", "5.", ".", "-0", "+1", "1e", "1e-", " 0.25 ", "1E0",
                         "0.33", "0.99", "-1", "2", "1.5", "-0.5"});
        case 12:
            return QString::number(random_.generateDouble(), 'e', random_.bounded(0, 20));
        case 13: // far out: wrapping bytes, invalid operation, overflow
            return QString::number(
                (random_.generateDouble() - 0.5) * std::pow(10.0, random_.bounded(0, 20)), 'g', 12);
        case 14:
            return Pick({"1e400", "-1e309", "1e4999", "1e-4999", "1e5000", "100", "1e5", "54.8",
                         "1e-46", "0e9999"});
        case 15:
            return Pick({"", " ", "0,5", "\t0.5", "abc", "1 e5", "1e 5", "+", "-", "0x10", "INF",
                         "NAN", "1.2.3", "1_000", "- 1", "0.5\n"});
        case 16: { // a number with one character changed
            QString text = QString::number(random_.generateDouble(), 'g', 8);
            const auto at = static_cast<qsizetype>(random_.bounded(static_cast<int>(text.size())));
            text[at] = Junk();
            return text;
        }
        case 17: { // junk of every kind, NUL excepted
            QString text;
            const int length = random_.bounded(0, 40);
            for (int i = 0; i < length; ++i) {
                text += Junk();
            }
            return text;
        }
        default: // long texts, up to and beyond what the field keeps
            return QString(random_.bounded(1, 40000), QLatin1Char(random_.bounded(2) ? '0' : ' ')) +
                   QStringLiteral("1");
        }
    }

private:
    QChar Junk() {
        static const QString kJunk = QStringLiteral(
            "\x01\x02\a\b\t\n\v\f\r\x1b\x7f !\"#%&'()*,/:;<=>?@[\\]^_`{|}~"
            "\u00a0\u00ad\u00e9\u00fc\u00df\u00f1\u20ac\u00a3\u00a5\u00a9\u00b0\u00b1\u00b5"
            "\u00b7\u00bf\u00d7\u00f7\u03b1\u03b2\u03a9\u0430\u0431\u0416\u6f22\u5b57\u65e5"
            "\u672c\u8a9e\u0627\u0639\u0631\u0628\u05e2\u05d1\u05e8\u0e01\u0915\u0301"
            "\u200b\u200c\u200d\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2028\u2029"
            "\u2066\u2067\u2069\ufeff\ufffd\uff10\uff11\uff0e\u0660\u0661\u066b\u2212"
            "\U0001F3A8\U0001F525\U0001F469");
        if (anyCharacter_) {
            return QChar(static_cast<char16_t>(random_.bounded(1, 0xD800)));
        }
        return kJunk[random_.bounded(static_cast<int>(kJunk.size()))];
    }

    QString Pick(std::initializer_list<const char*> texts) {
        const auto at = random_.bounded(static_cast<int>(texts.size()));
        return QString::fromUtf8(*(texts.begin() + at));
    }

    QRandomGenerator random_;
    bool anyCharacter_;
};

struct Counts {
    int clicks = 0;
    int converted = 0;
    int failed = 0;
    int problems = 0;
};

void Soak(TForm1& form, ErrorBoxCloser& closer, TextMaker& texts, QRandomGenerator& random,
          int clicks, Counts& counts) {
    static const CloseBy kWays[] = {CloseBy::OkButton, CloseBy::EnterKey, CloseBy::ReturnKey};
    for (int i = 0; i < clicks; ++i) {
        closer.SetCloseBy(kWays[random.bounded(3)]);
        const FormState before = CaptureState(form);
        ClickWith(form, texts.Next(), texts.Next(), texts.Next());
        const std::vector<SeenBox> boxes = closer.Take();
        const std::string problem = CheckClick(form, before, boxes);
        ++counts.clicks;
        ++(boxes.empty() ? counts.converted : counts.failed);
        if (!problem.empty()) {
            if (++counts.problems <= kReportedProblems) {
                std::fprintf(stderr, "click %d (\"%s\", \"%s\", \"%s\"): %s\n", counts.clicks,
                             form.Edit1->text().left(60).toUtf8().constData(),
                             form.Edit2->text().left(60).toUtf8().constData(),
                             form.Edit3->text().left(60).toUtf8().constData(), problem.c_str());
            }
        }
    }
}

} // namespace
} // namespace pigmavel::hardening

int main(int argc, char** argv) {
    using namespace pigmavel::hardening;
    int clicks = 500;
    quint32 seed = 1;
    bool anyCharacter = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--clicks") == 0 && i + 1 < argc) {
            clicks = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = static_cast<quint32>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--any-character") == 0) {
            anyCharacter = true;
        }
    }

    int qtArgc = 1;
    pigmavel::TApplication application(qtArgc, argv);
    pigmavel::TForm1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }
    ErrorBoxCloser closer;
    TextMaker texts(seed, anyCharacter);
    QRandomGenerator random(seed ^ 0x5eedu);
    Counts counts;

    const Memory start = MeasureMemory();
    Soak(form, closer, texts, random, kWarmUpClicks, counts);
    const Memory warm = MeasureMemory();
    // In tenths, so that growth that levels off (caches filling) shows apart from growth that
    // goes on (a leak).
    const int tenth = std::max(1, clicks / 10);
    for (int done = 0; done < clicks; done += tenth) {
        Soak(form, closer, texts, random, std::min(tenth, clicks - done), counts);
        const Memory now = MeasureMemory();
        std::printf("after %6d clicks: resident KiB %ld, heap bytes in use %lld\n",
                    counts.clicks - kWarmUpClicks, now.residentKiB, now.heapInUse);
    }
    const Memory end = MeasureMemory();

    std::printf("clicks: %d (%d warm-up), converted %d, error boxes %d, wrong %d\n", counts.clicks,
                kWarmUpClicks, counts.converted, counts.failed, counts.problems);
    std::printf("resident KiB: start %ld, after warm-up %ld, end %ld (growth %+ld)\n",
                start.residentKiB, warm.residentKiB, end.residentKiB,
                end.residentKiB - warm.residentKiB);
    if (end.heapInUse == 0) {
        std::printf("heap bytes in use: not known (the sanitizers' allocator keeps its own)\n");
    } else {
        std::printf("heap bytes in use: start %lld, after warm-up %lld, end %lld (growth %+lld)\n",
                    start.heapInUse, warm.heapInUse, end.heapInUse, end.heapInUse - warm.heapInUse);
    }
    return counts.problems == 0 ? 0 : 1;
}

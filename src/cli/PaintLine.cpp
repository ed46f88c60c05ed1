#include "cli/PaintLine.hpp"

#include "cli/AnswerText.hpp"
#include "cli/ConvertLine.hpp"
#include "cli/Fields.hpp"
#include "cli/ToRybLine.hpp"
#include "inverse/RgbToRyb.hpp"
#include "paint/AmountText.hpp"
#include "paint/Mix.hpp"
#include "paint/Palette.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace pigmavel::cli {
namespace {

// A part takes at least 8 bytes of a mix ("0 0 0 + "), and each is held while the mix is
// worked out; this many keep a mix within a few tens of megabytes, whatever its line.
constexpr std::size_t kMostMixParts = 1'000'000;

// " nearest dE=X.XX", or " part N nearest dE=X.XX" for a mix's part.
std::string NearestNote(double distance, std::size_t part) {
    std::string note =
        part == 0 ? " nearest " : " part " + IntToText(static_cast<long long>(part)) + " nearest ";
    AppendDeltaE(distance, note);
    return note;
}

void DropLineEnd(std::string& out) {
    if (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
}

// The amounts a command works out, rounded for printing, with the bytes of what is printed. The
// painter's layer rounds harmonies, turns and mixes to these decimals from their exact values;
// rounding again here leaves them as they are.
PaintedColor Worked(std::string_view role, const RybAmounts& exact) {
    PaintedColor color;
    color.role = role;
    color.amounts = paint::RoundedAmounts(exact, kAnswerDecimals);
    color.color = RybColorToRgb(color.amounts.red, color.amounts.yellow, color.amounts.blue);
    return color;
}

// Runs `work`, which appends lines; a model error becomes the line's one error instead.
template <typename Work> LineOutcome Guarded(PaintFormat format, std::string& out, Work work) {
    const std::size_t start = out.size();
    try {
        work();
    } catch (const Exception& error) {
        out.resize(start);
        AppendPaintError(format, error.Message(), out);
        return LineOutcome::Failed;
    }
    return LineOutcome::Converted;
}

} // namespace

void AppendPainted(PaintFormat format, const PaintedColor& color, std::string& out) {
    const std::string note =
        color.exact ? std::string() : NearestNote(color.distance, color.nearestPart);
    switch (format) {
    case PaintFormat::Lines:
        if (!color.role.empty()) {
            out += color.role;
            out += ' ';
        }
        out += paint::AmountsText(color.amounts);
        out += " = ";
        AppendColorLine(color.color, out);
        out += note;
        return;
    case PaintFormat::Gpl:
        paint::AppendGplColor(color.color, paint::ColorName(color.role, color.amounts) + note, out);
        break;
    case PaintFormat::Css:
        paint::AppendCssColor(
            color.color,
            paint::CssPropertyName(color.role.empty() ? "ryb" : color.role, color.amounts),
            paint::ColorName("", color.amounts) + note, out);
        break;
    }
    DropLineEnd(out);
}

namespace {

// An error is written straight into `out`, so that a long reason (a 100 MB amount) is held
// once more, not once for each step: BeginError appends what comes before "error: " in
// `format` and returns where the error's text starts; EndError makes that text fit the
// palette and closes it.
std::size_t BeginError(PaintFormat format, std::size_t reasonSize, std::string& out) {
    out.reserve(out.size() + reasonSize + 128); // room for all around the reason
    if (format == PaintFormat::Gpl) {
        out += "# ";
    } else if (format == PaintFormat::Css) {
        out += "  /* ";
    }
    return out.size();
}

void EndError(PaintFormat format, std::size_t text, std::string& out) {
    if (format != PaintFormat::Lines) {
        paint::CleanPaletteText(out, text, format == PaintFormat::Css);
    }
    if (format == PaintFormat::Css) {
        out += " */";
    }
}

} // namespace

void AppendPaintError(PaintFormat format, std::string_view reason, std::string& out, bool escaped) {
    const std::size_t text = BeginError(format, reason.size(), out);
    AppendErrorText(reason, out, escaped);
    EndError(format, text, out);
}

LineOutcome AppendMisshapenColor(std::size_t fields, PaintFormat format, std::string& out) {
    AppendPaintError(format,
                     "Expected 3 amounts or one colour, found " +
                         IntToText(static_cast<long long>(fields)) + " fields",
                     out);
    return LineOutcome::Misshapen;
}

LineOutcome ReadPaintColor(std::span<const std::string_view> fields, PaintFormat format,
                           PaintedColor& color, std::string& out) {
    if (fields.size() == 3) {
        // The text that is no number: its message is written from the field once the
        // exception, which holds a copy of it, is gone.
        std::string_view notANumber;
        bool isNumber = true;
        try {
            // Each amount is stored before the next text is read, as the window does.
            double amounts[3] = {};
            for (std::size_t i = 0; i < 3; ++i) {
                notANumber = fields[i];
                amounts[i] = TextToFloat(fields[i]);
            }
            color.amounts = {amounts[0], amounts[1], amounts[2]};
            color.color = RybColorToRgb(amounts[0], amounts[1], amounts[2]);
        } catch (const EConvertError&) {
            isNumber = false;
        } catch (const Exception& error) {
            AppendPaintError(format, error.Message(), out);
            return LineOutcome::Failed;
        }
        if (!isNumber) {
            const std::size_t text = BeginError(format, notANumber.size(), out);
            AppendNotANumberText(notANumber, out);
            EndError(format, text, out);
            return LineOutcome::Failed;
        }
        color.exact = true;
        return LineOutcome::Converted;
    }
    if (fields.size() != 1) {
        return AppendMisshapenColor(fields.size(), format, out);
    }
    TColor asked = 0;
    std::string problem;
    std::size_t fieldCount = 0;
    if (!ParseRgbText(fields[0], asked, problem, fieldCount)) {
        AppendPaintError(format, problem, out, true); // ParseRgbText escapes what it quotes
        return fieldCount == 1 || fieldCount == 3 ? LineOutcome::Failed : LineOutcome::Misshapen;
    }
    const TRybAnswer answer = RgbColorToRyb(asked, kAnswerDecimals);
    color.amounts = answer.amounts;
    color.color = answer.color;
    color.exact = answer.exact;
    color.distance = answer.distance;
    return LineOutcome::Converted;
}

namespace {

// Reads the base colour of a harmony or a turn, named "base", and runs `work` on it, Guarded.
template <typename Work>
LineOutcome FromBase(std::span<const std::string_view> fields, PaintFormat format, std::string& out,
                     Work work) {
    PaintedColor base;
    if (const LineOutcome read = ReadPaintColor(fields, format, base, out);
        read != LineOutcome::Converted) {
        return read;
    }
    base.role = "base";
    return Guarded(format, out, [&] { work(base); });
}

} // namespace

LineOutcome AppendHarmony(paint::THarmony harmony, std::span<const std::string_view> fields,
                          PaintFormat format, std::string& out) {
    return FromBase(fields, format, out, [&](const PaintedColor& base) {
        const std::vector<RybAmounts> members =
            paint::HarmonyOf(harmony, base.amounts, kAnswerDecimals);
        AppendPainted(format, base, out);
        for (std::size_t i = 1; i < members.size(); ++i) {
            out += '\n';
            AppendPainted(format, Worked(paint::HarmonyName(harmony), members[i]), out);
        }
    });
}

LineOutcome AppendTurn(double degrees, std::span<const std::string_view> fields, PaintFormat format,
                       std::string& out) {
    return FromBase(fields, format, out, [&](const PaintedColor& base) {
        const PaintedColor turned =
            Worked("turned", paint::TurnHue(base.amounts, degrees, kAnswerDecimals));
        AppendPainted(format, base, out);
        out += '\n';
        AppendPainted(format, turned, out);
    });
}

LineOutcome AppendMix(std::string_view text, PaintFormat format, std::string& out) {
    // The fields are read as they come and only a part's first few are kept, so a long line
    // costs no more than its own bytes.
    std::vector<paint::TMixPart> parts;
    std::size_t nearestPart = 0; // the farthest part given by its nearest amounts, from 1
    double distance = 0.0;
    FieldReader reader(text, Separator::Blanks);
    const auto nextField = [&reader] {
        std::string_view field; // stays empty at the end: a blank-separated field never is
        reader.Next(field);
        return field;
    };
    std::string_view next = nextField();
    const bool blank = next.empty();
    for (;;) {
        constexpr std::size_t kKept = 5; // WEIGHT x RED YELLOW BLUE
        std::string_view kept[kKept];
        std::size_t count = 0;
        for (; !next.empty() && next != "+"; next = nextField()) {
            if (count < kKept) {
                kept[count] = next;
            }
            ++count;
        }
        std::span<const std::string_view> part(kept, std::min(count, kKept));
        paint::TMixPart mixPart;
        if (count >= 2 && kept[1] == "x") {
            try {
                mixPart.weight = TextToFloat(kept[0]);
            } catch (const Exception& error) {
                AppendPaintError(format, error.Message(), out);
                return LineOutcome::Failed;
            }
            if (!(mixPart.weight >= 0.0)) {
                std::string message = "\"";
                message += kept[0];
                message += "\" is not a weight: weights must not be negative";
                AppendPaintError(format, message, out);
                return LineOutcome::Failed;
            }
            part = part.subspan(2);
            count -= 2;
        }
        if (count != 3 && count != 1) {
            AppendPaintError(format,
                             "Expected a colour (3 amounts or #rrggbb) in each part of the "
                             "mix, found " +
                                 IntToText(static_cast<long long>(count)) +
                                 (count == 1 ? " field" : " fields"),
                             out);
            return count == 0 && blank ? LineOutcome::Misshapen : LineOutcome::Failed;
        }
        if (parts.size() == kMostMixParts) {
            AppendPaintError(format,
                             "A mix takes at most " +
                                 IntToText(static_cast<long long>(kMostMixParts)) + " parts",
                             out);
            return LineOutcome::Failed;
        }
        PaintedColor color;
        if (ReadPaintColor(part, format, color, out) != LineOutcome::Converted) {
            return LineOutcome::Failed;
        }
        // A part that goes in changes the mix; one of weight 0 does not, nor does its distance.
        if (!color.exact && mixPart.weight > 0.0 &&
            (nearestPart == 0 || color.distance > distance)) {
            nearestPart = parts.size() + 1;
            distance = color.distance;
        }
        mixPart.amounts = color.amounts;
        parts.push_back(mixPart);
        if (next.empty()) {
            break;
        }
        next = nextField(); // the field after "+"
    }
    RybAmounts mixed;
    try {
        mixed = paint::Mix(parts, kAnswerDecimals);
    } catch (const std::invalid_argument&) {
        AppendPaintError(format, "The weights add up to 0", out);
        return LineOutcome::Failed;
    }
    return Guarded(format, out, [&] {
        PaintedColor mix = Worked("mix", mixed);
        mix.exact = nearestPart == 0;
        mix.distance = distance;
        mix.nearestPart = nearestPart;
        AppendPainted(format, mix, out);
    });
}

LineOutcome AppendPaletteConversion(std::string_view line, PaintFormat format, std::string& out) {
    const auto fields = SplitAtTabs(line);
    if (fields.count != kAmountCount) {
        AppendPaintError(format, MisshapenLineMessage(fields.count), out);
        return LineOutcome::Misshapen;
    }
    PaintedColor color;
    const LineOutcome read = ReadPaintColor(fields.field, format, color, out);
    if (read == LineOutcome::Converted) {
        AppendPainted(format, color, out);
    }
    return read;
}

LineOutcome AppendPaletteInverse(std::string_view line, PaintFormat format, std::string& out) {
    const std::string_view whole[] = {line};
    PaintedColor color;
    const LineOutcome read = ReadPaintColor(whole, format, color, out);
    if (read == LineOutcome::Converted) {
        AppendPainted(format, color, out);
    }
    return read;
}

} // namespace pigmavel::cli

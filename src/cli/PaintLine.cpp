#include "cli/PaintLine.hpp"

#include "cli/BlankFields.hpp"
#include "cli/ConvertLine.hpp"
#include "cli/ToRybLine.hpp"
#include "inverse/RgbToRyb.hpp"
#include "paint/AmountText.hpp"
#include "paint/Mix.hpp"
#include "paint/Palette.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace pigmavel::cli {
namespace {

constexpr int kInverseDecimals = 3;

std::vector<std::string_view> BlankSeparated(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    for (std::string_view field; !(field = NextBlankField(text, at)).empty();) {
        fields.push_back(field);
    }
    return fields;
}

} // namespace

std::vector<std::string_view> TabSeparated(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

namespace {

// " nearest dE=X.XX", the distance in hundredths by integer arithmetic so that no locale can
// change the decimal point.
std::string NearestNote(double distance) {
    const long hundredths = std::lround(distance * 100.0);
    std::string note = " nearest dE=";
    note += IntToText(hundredths / 100);
    note += '.';
    note += static_cast<char>('0' + hundredths % 100 / 10);
    note += static_cast<char>('0' + hundredths % 10);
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
PaintedColor Worked(std::string_view role, const paint::TRybAmounts& exact) {
    PaintedColor color;
    color.role = role;
    color.amounts = paint::RoundedAmounts(exact, kPaintDecimals);
    color.color = RybColorToRgb(color.amounts.Red, color.amounts.Yellow, color.amounts.Blue);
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
    const std::string note = color.exact ? std::string() : NearestNote(color.distance);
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

void AppendPaintError(PaintFormat format, std::string_view reason, std::string& out, bool escaped) {
    std::string text = "error: ";
    if (escaped) {
        text += reason;
    } else {
        AppendEscaped(reason, text);
    }
    text += ErrorBoxFullStop(reason);
    switch (format) {
    case PaintFormat::Lines:
        out += text;
        return;
    case PaintFormat::Gpl:
        paint::AppendGplComment(text, out);
        break;
    case PaintFormat::Css:
        paint::AppendCssComment(text, out);
        break;
    }
    DropLineEnd(out);
}

LineOutcome ReadPaintColor(std::span<const std::string_view> fields, PaintFormat format,
                           PaintedColor& color, std::string& out) {
    if (fields.size() == 3) {
        try {
            // Each amount is stored before the next text is read, as the window does.
            const double red = TextToFloat(fields[0]);
            const double yellow = TextToFloat(fields[1]);
            const double blue = TextToFloat(fields[2]);
            color.amounts = {red, yellow, blue};
            color.color = RybColorToRgb(red, yellow, blue);
        } catch (const Exception& error) {
            AppendPaintError(format, error.Message(), out);
            return LineOutcome::Failed;
        }
        color.exact = true;
        return LineOutcome::Converted;
    }
    if (fields.size() != 1) {
        AppendPaintError(format,
                         "Expected 3 amounts or one colour, found " +
                             IntToText(static_cast<long long>(fields.size())) + " fields",
                         out);
        return LineOutcome::Misshapen;
    }
    TColor asked = 0;
    std::string problem;
    std::size_t fieldCount = 0;
    if (!ParseRgbText(fields[0], asked, problem, fieldCount)) {
        AppendPaintError(format, problem, out, true); // ParseRgbText escapes what it quotes
        return fieldCount == 1 || fieldCount == 3 ? LineOutcome::Failed : LineOutcome::Misshapen;
    }
    const TRybAnswer answer = RgbColorToRyb(asked, kInverseDecimals);
    color.amounts = {answer.Red, answer.Yellow, answer.Blue};
    color.color = answer.Color;
    color.exact = answer.Exact;
    color.distance = answer.Distance;
    return LineOutcome::Converted;
}

LineOutcome AppendHarmony(paint::THarmony harmony, std::span<const std::string_view> fields,
                          PaintFormat format, std::string& out) {
    PaintedColor base;
    if (const LineOutcome read = ReadPaintColor(fields, format, base, out);
        read != LineOutcome::Converted) {
        return read;
    }
    base.role = "base";
    return Guarded(format, out, [&] {
        const std::vector<paint::TRybAmounts> members =
            paint::HarmonyOf(harmony, base.amounts, kPaintDecimals);
        AppendPainted(format, base, out);
        for (std::size_t i = 1; i < members.size(); ++i) {
            out += '\n';
            AppendPainted(format, Worked(paint::HarmonyName(harmony), members[i]), out);
        }
    });
}

LineOutcome AppendTurn(double degrees, std::span<const std::string_view> fields, PaintFormat format,
                       std::string& out) {
    PaintedColor base;
    if (const LineOutcome read = ReadPaintColor(fields, format, base, out);
        read != LineOutcome::Converted) {
        return read;
    }
    base.role = "base";
    return Guarded(format, out, [&] {
        const PaintedColor turned =
            Worked("turned", paint::TurnHue(base.amounts, degrees, kPaintDecimals));
        AppendPainted(format, base, out);
        out += '\n';
        AppendPainted(format, turned, out);
    });
}

LineOutcome AppendMix(std::string_view text, PaintFormat format, std::string& out) {
    const std::vector<std::string_view> fields = BlankSeparated(text);
    std::vector<paint::TMixPart> parts;
    bool exact = true;
    double distance = 0.0;
    std::size_t at = 0;
    while (at <= fields.size()) {
        std::size_t end = at;
        while (end < fields.size() && fields[end] != "+") {
            ++end;
        }
        std::span<const std::string_view> part(fields.data() + at, end - at);
        paint::TMixPart mixPart;
        if (part.size() >= 2 && part[1] == "x") {
            try {
                mixPart.Weight = TextToFloat(part[0]);
            } catch (const Exception& error) {
                AppendPaintError(format, error.Message(), out);
                return LineOutcome::Failed;
            }
            if (!(mixPart.Weight >= 0.0)) {
                std::string message = "\"";
                message += part[0];
                message += "\" is not a weight: weights must not be negative";
                AppendPaintError(format, message, out);
                return LineOutcome::Failed;
            }
            part = part.subspan(2);
        }
        if (part.size() != 3 && part.size() != 1) {
            AppendPaintError(format,
                             "Expected a colour (3 amounts or #rrggbb) in each part of the "
                             "mix, found " +
                                 IntToText(static_cast<long long>(part.size())) +
                                 (part.size() == 1 ? " field" : " fields"),
                             out);
            return part.empty() && fields.empty() ? LineOutcome::Misshapen : LineOutcome::Failed;
        }
        PaintedColor colour;
        if (ReadPaintColor(part, format, colour, out) != LineOutcome::Converted) {
            return LineOutcome::Failed;
        }
        if (!colour.exact) {
            exact = false;
            distance = std::max(distance, colour.distance);
        }
        mixPart.Amounts = colour.amounts;
        parts.push_back(mixPart);
        at = end + 1;
    }
    paint::TRybAmounts mixed;
    try {
        mixed = paint::Mix(parts, kPaintDecimals);
    } catch (const std::invalid_argument&) {
        AppendPaintError(format, "The weights add up to 0", out);
        return LineOutcome::Failed;
    }
    return Guarded(format, out, [&] {
        PaintedColor mix = Worked("mix", mixed);
        mix.exact = exact;
        mix.distance = distance;
        AppendPainted(format, mix, out);
    });
}

LineOutcome AppendPaletteConversion(std::string_view line, PaintFormat format, std::string& out) {
    const TabbedFields fields = SplitAtTabs(line);
    if (fields.count != kAmountCount) {
        AppendPaintError(format,
                         "Expected 3 tab-separated amounts, found " +
                             IntToText(static_cast<long long>(fields.count)),
                         out);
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

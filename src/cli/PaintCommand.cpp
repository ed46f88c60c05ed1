/*
 * Runs the commands that work on paint amounts and turns the plain conversions into palettes.
 * RunPaint reads the arguments from left to right into one Request (an optional palette format,
 * then the command, then an optional "--") and refuses a wrong shape before writing any output.
 * What remains is one colour or mix; when nothing remains, the lines of the input are answered
 * instead. Both ways go through Answer, which picks the converter for the command, between a
 * header and a footer that depend on the format. The exit status gathers the outcomes, and Finish
 * has the last word on it after the footer is written.
 */
#include "cli/PaintCommand.hpp"

#include "cli/ConvertLine.hpp"
#include "cli/ExitStatus.hpp"
#include "cli/LineStream.hpp"
#include "cli/PaintLine.hpp"
#include "cli/ToRybLine.hpp"
#include "paint/Harmony.hpp"
#include "paint/Palette.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace pigmavel::cli {

// The command forms, the single skipped "--" and the three exit statuses described here are
// carried out by RunPaint, so text and code have to change together.
const std::string_view kPaintHelp =
    "Usage: pigmavel-convert --complement|--split-complement|--triad|--square|--analogous\n"
    "                        RED YELLOW BLUE | '#rrggbb' | 'R G B'\n"
    "       pigmavel-convert --turn DEGREES RED YELLOW BLUE | '#rrggbb' | 'R G B'\n"
    "       pigmavel-convert --mix [WEIGHT x] COLOUR + [WEIGHT x] COLOUR ...\n"
    "       pigmavel-convert --HARMONY < LINES, --turn DEGREES < LINES, --mix < LINES\n"
    "\n"
    "The painter's wheel: hue, saturation and value on the amounts the way HSV sits on RGB,\n"
    "red at 0 degrees, orange 60, yellow 120, green 180, blue 240, purple 300. A harmony turns\n"
    "the colour around the wheel and keeps its largest and smallest amount (its value and\n"
    "saturation):\n"
    "  --complement        180 degrees: red and green, yellow and purple, blue and orange\n"
    "  --split-complement  150 and 210 degrees\n"
    "  --triad             120 and 240 degrees: red, yellow, blue\n"
    "  --square            90, 180 and 270 degrees\n"
    "  --analogous         -30 and 30 degrees\n"
    "  --turn DEGREES      any turn\n"
    "A colour is three amounts (as for the plain conversion) or one screen colour, '#rrggbb'\n"
    "or 'R G B' in one argument, for which the amounts come from the inverse (as --to-ryb):\n"
    "exact where the cube makes the colour, otherwise the nearest. On standard input a line\n"
    "holds three tab-separated amounts or one screen colour; numbers separated by spaces are\n"
    "screen bytes (\"1 1 0\" is almost black, with a warning once when all are 0 or 1).\n"
    "Every colour gives one line:\n"
    "  ROLE RED YELLOW BLUE = R G B #rrggbb [nearest dE=X.XX]\n"
    "the colour itself first (ROLE \"base\"; \"nearest\" when its amounts give the nearest\n"
    "colour the cube makes, with the CIEDE2000 distance), then the harmony's colours.\n"
    "Worked-out amounts are rounded to three decimals and their bytes are those of the\n"
    "rounded amounts, so typing them into the window gives the same colour.\n"
    "\n"
    "--mix mixes paint the way the cube does: each amount is the weighted mean of that amount\n"
    "over the parts. Parts are separated by \"+\"; a part is a colour (three amounts or one\n"
    "'#rrggbb'), with \"WEIGHT x\" before it for more than one part of it. Example:\n"
    "  pigmavel-convert --mix 2 x 1 0 0 + 0 1 0     two parts red, one part yellow\n"
    "prints one line, \"mix RED YELLOW BLUE = R G B #rrggbb\". On standard input, a mix a line.\n"
    "A '#rrggbb' the cube cannot make goes in by its nearest amounts, and the line ends with\n"
    "\"part N nearest dE=X.XX\" for the farthest such part (counted from 1) with a weight\n"
    "above 0. A mix takes at most 1000000 parts.\n"
    "\n"
    "Palettes: put --gpl or --css (or --gpl=NAME, --css=NAME) first to write the colours of\n"
    "any command, the plain conversion and --to-ryb included, as a GIMP palette (for GIMP,\n"
    "Krita, Inkscape and MyPaint) or as CSS custom properties, named by their amounts:\n"
    "  pigmavel-convert --gpl --triad 0.2 0.5 0.7 > triad.gpl\n"
    "  pigmavel-convert --css < amounts.tsv > colours.css\n"
    "Errors become comments in the palette, one for each failed line. Names and comments are\n"
    "one line of UTF-8: control characters become spaces, other bytes that are not UTF-8\n"
    "\\xHH. An empty NAME is a usage error.\n"
    "A first \"--\" after the command is skipped. Exit status: 0 when every line gave its\n"
    "colours, 1 when any failed, 2 for a usage error (an unknown option among them).\n";

namespace {

// Shown when the arguments have the wrong shape and also at a misshapen line, where AnswerLines
// prints it once per run.
constexpr std::string_view kUsage =
    "Usage: pigmavel-convert [--gpl|--css] --HARMONY COLOUR, --turn DEGREES COLOUR, --mix "
    "PART + PART..., or lines of them on standard input (--help for more)\n";

// ToRgb and ToRyb get as far as Answer only with a palette format; RunPaint turns them away for
// PaintFormat::Lines.
enum class Command { Harmony, Turn, Mix, ToRgb, ToRyb };

// What the arguments ask for, filled in by RunPaint before any output and only read after that.
// `harmony` counts only for Command::Harmony and `degrees` only for Command::Turn.
struct Request {
    PaintFormat format = PaintFormat::Lines;
    // Empty means that no name was given, and WriteHeader then takes DefaultName.
    std::string name;
    Command command = Command::ToRgb;
    paint::THarmony harmony = paint::THarmony::Complement;
    double degrees = 0.0;
};

std::optional<paint::THarmony> HarmonyOption(std::string_view argument) {
    // Requiring a third character keeps a bare "--" from being looked up as a harmony with an
    // empty name.
    if (argument.size() < 3 || argument.substr(0, 2) != "--") {
        return std::nullopt;
    }
    return paint::HarmonyNamed(argument.substr(2));
}

// The palette format option, or nothing when `argument` is not one. "--gpl=" (an empty name)
// is one; RunPaint refuses it.
bool ReadFormat(std::string_view argument, Request& request) {
    for (const auto& [option, format] : {std::pair{std::string_view("--gpl"), PaintFormat::Gpl},
                                         std::pair{std::string_view("--css"), PaintFormat::Css}}) {
        if (argument == option) {
            request.format = format;
            return true;
        }
        // The "=" must follow the option directly, so "--gplx" is no format, while "--gpl=a=b" is
        // one with the name "a=b".
        if (argument.size() > option.size() && argument.substr(0, option.size()) == option &&
            argument[option.size()] == '=') {
            request.format = format;
            request.name = argument.substr(option.size() + 1);
            return true;
        }
    }
    return false;
}

std::string DefaultName(const Request& request) {
    switch (request.command) {
    case Command::Harmony:
        return "Pigmavel " + std::string(paint::HarmonyName(request.harmony));
    case Command::Turn:
        return "Pigmavel turn";
    case Command::Mix:
        return "Pigmavel mix";
    case Command::ToRgb:
        return "Pigmavel colours";
    case Command::ToRyb:
        return "Pigmavel from RGB";
    }
    return "Pigmavel";
}

int Columns(const Request& request) {
    switch (request.command) {
    case Command::Harmony:
        // One column for each turn and one for the base colour, so that a row holds one whole
        // harmony: --triad, with its turns of 120 and 240 degrees, gives 3.
        return static_cast<int>(paint::HarmonyTurns(request.harmony).size()) + 1;
    case Command::Turn:
        return 2;
    default:
        // Mixes and plain conversions have no fixed group of colours to put in a row.
        return 0;
    }
}

// One line (or the arguments as one) answered for `request`.
LineOutcome Answer(const Request& request, std::span<const std::string_view> fields,
                   std::string_view line, std::string& out) {
    // Harmonies and turns read only `fields`, the other commands only `line`; a caller may leave
    // the one its command does not read empty.
    switch (request.command) {
    case Command::Harmony:
        return AppendHarmony(request.harmony, fields, request.format, out);
    case Command::Turn:
        return AppendTurn(request.degrees, fields, request.format, out);
    case Command::Mix:
        return AppendMix(line, request.format, out);
    case Command::ToRgb:
        return AppendPaletteConversion(line, request.format, out);
    case Command::ToRyb:
        return AppendPaletteInverse(line, request.format, out);
    }
    return LineOutcome::Failed;
}

// For PaintFormat::Lines the text stays empty and nothing is written, so RunPaint can call this
// for every format.
void WriteHeader(const Request& request, std::ostream& out) {
    std::string text;
    const std::string name = request.name.empty() ? DefaultName(request) : request.name;
    if (request.format == PaintFormat::Gpl) {
        paint::AppendGplHeader(name, Columns(request), text);
    } else if (request.format == PaintFormat::Css) {
        paint::AppendCssHeader(name, text);
    }
    Write(out, text);
}

void WriteFooter(const Request& request, std::ostream& out) {
    if (request.format == PaintFormat::Css) {
        std::string text;
        paint::AppendCssFooter(text);
        Write(out, text);
    }
}

int Usage(std::ostream& err) {
    Write(err, kUsage);
    return kUsageError;
}

// A screen colour "R G B" whose three bytes are all 0 or 1: most likely amounts typed with
// spaces where tabs belong.
bool IsSmallScreenBytes(std::string_view field) {
    TColor color = 0;
    std::string problem;
    std::size_t fields = 0;
    // The "#" test comes first so that a dark colour such as "#000001" does not count as typed
    // amounts. The bytes are compared only once the text has parsed: "1 1 0" passes, "0 0 2" does
    // not.
    return field.find('#') == std::string_view::npos &&
           ParseRgbText(field, color, problem, fields) && fields == 3 && RedOf(color) <= 1 &&
           GreenOf(color) <= 1 && BlueOf(color) <= 1;
}

constexpr std::string_view kSmallBytesWarning =
    "pigmavel-convert: warning: a colour \"R G B\" whose numbers are all 0 or 1 is read as "
    "screen bytes, not amounts; separate amounts with tabs (said once)\n";

} // namespace

// The option is escaped before it is printed, so control characters in it do not reach the
// terminal raw.
int UnknownOption(std::ostream& err, std::string_view option) {
    std::string message = "pigmavel-convert: unknown option '";
    AppendEscaped(option, message);
    message += "' (--help lists them)\n";
    Write(err, message);
    return kUsageError;
}

// Tells whether a first argument belongs to RunPaint. "--gpl=" counts too, so that RunPaint can
// report the empty name; "--to-ryb" without a format before it does not. The Request that
// ReadFormat fills is thrown away, and RunPaint reads the argument again.
bool IsPaintCommand(std::string_view first) {
    Request ignored;
    return HarmonyOption(first) || first == "--turn" || first == "--mix" ||
           ReadFormat(first, ignored);
}

int RunPaint(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
             std::ostream& err) {
    Request request;
    if (!arguments.empty() && ReadFormat(arguments[0], request)) {
        // An empty name alone is not enough, since plain "--gpl" leaves it empty too; nor is a
        // final "=", since "--gpl=a=" names the palette "a=".
        if (request.name.empty() && arguments[0].back() == '=') {
            std::string message = "pigmavel-convert: ";
            AppendEscaped(arguments[0], message);
            message += ": the palette's name is empty (leave out \"=\" for the usual name)\n";
            Write(err, message);
            return kUsageError;
        }
        arguments = arguments.subspan(1);
    }
    // After a palette format comes a command, "--" or the amounts: any other option is unknown
    // there ("--gpl --css" included).
    if (!arguments.empty() && arguments[0].size() > 2 && arguments[0].substr(0, 2) == "--" &&
        !HarmonyOption(arguments[0]) && arguments[0] != "--turn" && arguments[0] != "--mix" &&
        arguments[0] != "--to-ryb") {
        return UnknownOption(err, arguments[0]);
    }
    // Views the caller's text, so it stays usable below after `arguments` has been moved on.
    const std::string_view option = arguments.empty() ? std::string_view() : arguments[0];
    if (const std::optional<paint::THarmony> harmony = HarmonyOption(option)) {
        request.command = Command::Harmony;
        request.harmony = *harmony;
        arguments = arguments.subspan(1);
    } else if (option == "--turn") {
        // The degrees must be there, but a colour need not be: "--turn 30" alone turns the lines
        // of the input.
        if (arguments.size() < 2) {
            return Usage(err);
        }
        request.command = Command::Turn;
        try {
            // Parsed once, before the header is written, so that a bad number ends the run with
            // status 2 and no half-made palette.
            request.degrees = TextToFloat(arguments[1]);
        } catch (const Exception& error) {
            Write(err, "pigmavel-convert: --turn: " + ErrorBoxText(error.Message()) + "\n");
            return Usage(err);
        }
        arguments = arguments.subspan(2);
    } else if (option == "--mix") {
        request.command = Command::Mix;
        arguments = arguments.subspan(1);
    } else if (request.format == PaintFormat::Lines) {
        return Usage(err); // the plain commands print their own lines
    } else if (option == "--to-ryb") {
        request.command = Command::ToRyb;
        arguments = arguments.subspan(1);
    } else {
        // Here the first argument is an amount, "--" or absent, so none is taken off: in "--gpl 1
        // 0 0" the 1 belongs to the colour.
        request.command = Command::ToRgb;
    }
    // Only one is skipped. "--gpl --" leaves no arguments and therefore reads lines.
    if (!arguments.empty() && arguments[0] == "--") {
        arguments = arguments.subspan(1);
    }

    const bool fromLines = arguments.empty();
    if (!fromLines) {
        const std::size_t count = arguments.size();
        // A mix may have any number of arguments, its parts being told apart later. The plain
        // conversion needs exactly three amounts; the others also take a screen colour in one
        // argument.
        const bool shaped =
            request.command == Command::Mix ||
            (request.command == Command::ToRgb ? count == 3 : count == 1 || count == 3);
        if (!shaped) {
            return Usage(err);
        }
    }
    // Harmonies and turns take one screen colour "R G B" as well as three amounts; bytes that
    // are all 0 or 1 are more likely amounts with spaces for tabs, which deserves a word.
    const bool readsScreenBytes =
        request.command == Command::Harmony || request.command == Command::Turn;
    // Shared by all lines through the lambda's reference, which keeps the warning to one in a run.
    bool warned = false;
    const auto warnOfSmallBytes = [&](std::span<const std::string_view> fields) {
        // Three tab-separated amounts make three fields and never warn; "1 1 0" with spaces is a
        // single field and does.
        if (readsScreenBytes && !warned && fields.size() == 1 && IsSmallScreenBytes(fields[0])) {
            Write(err, kSmallBytesWarning);
            warned = true;
        }
    };

    // Comes after the last check that can return a usage error, so a refused command leaves `out`
    // empty.
    WriteHeader(request, out);
    int status = kAllConverted;
    if (fromLines) {
        status = AnswerLines(in, out, err, kUsage, [&](std::string_view line, std::string& answer) {
            if (!readsScreenBytes) {
                return Answer(request, {}, line, answer);
            }
            // Only the first fields are kept, so a line of millions costs no more.
            const auto fields = SplitAtTabs(line);
            // Must come before the span is made: `count` is the line's real number of fields, but
            // only three are stored. "1\t2\t3\t" counts 4, and a span of 4 would run past the
            // array.
            if (fields.count != 1 && fields.count != 3) {
                return AppendMisshapenColor(fields.count, request.format, answer);
            }
            const std::span<const std::string_view> kept(fields.field, fields.count);
            warnOfSmallBytes(kept);
            return Answer(request, kept, line, answer);
        });
    } else {
        warnOfSmallBytes(arguments);
        std::string line;
        for (const std::string_view argument : arguments) {
            // The plain conversion gets its three amounts joined by tabs, as on an input line: 1 0
            // 0 becomes "1\t0\t0". Mixes and screen colours are joined by spaces.
            line += line.empty() ? "" : (request.command == Command::ToRgb ? "\t" : " ");
            line += argument;
        }
        std::string answer;
        const LineOutcome outcome = Answer(request, arguments, line, answer);
        // The converters append no line end; AnswerLines adds it for input lines, and here it has
        // to be added by hand.
        answer += '\n';
        Write(out, answer);
        if (outcome == LineOutcome::Misshapen) {
            Write(err, kUsage);
        }
        status = Worse(kAllConverted, outcome);
    }
    // Written even when lines failed or reading broke off, since AnswerLines returns a status in
    // those cases, so a CSS palette still gets its end.
    WriteFooter(request, out);
    return Finish(out, err, status);
}

} // namespace pigmavel::cli

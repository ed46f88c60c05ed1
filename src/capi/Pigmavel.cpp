/*
 * Offers the library through a plain C interface: a call checks its arguments, copies the C
 * structs into the C++ types, runs the library function and turns its result or error into C
 * values. Failures with a message go through Fail, which stores the text for pgm_message and hands
 * back the status, so a check can report and return in one statement. Success never clears that
 * text, so it is worth reading only after a call that has just failed. Palettes are the one object
 * kept between calls: pgm_palette_new makes one, pgm_palette_add extends its text,
 * pgm_palette_text gives a closed copy and pgm_palette_free releases it.
 */
#include "capi/pigmavel.h"

#include "color/ColorBatch.hpp"
#include "color/ColorCube.hpp"
#include "inverse/RgbToRyb.hpp"
#include "paint/AmountText.hpp"
#include "paint/Harmony.hpp"
#include "paint/Mix.hpp"
#include "paint/Palette.hpp"
#include "paint/Wheel.hpp"
#include "rtl/Errors.hpp"
#include "rtl/NumberText.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every argument is checked here before the C++ library sees it, so that no call throws on its
// way through: WebAssembly builds of this layer have no exceptions (a throw stops the module).
// The try blocks are for the native build, where memory can run out mid-call.

namespace {

using namespace pigmavel;

// One message a thread: what pgm_message returns.
#if defined(__wasm__)
std::string lastMessage; // WebAssembly runs this layer on one thread
#else
thread_local std::string lastMessage;
#endif

// Stores the message and returns `status` unchanged. Building the message allocates, and an
// exception must not cross into a C caller, so running out of memory here costs the message but
// never the status.
pgm_status Fail(pgm_status status, std::string_view message) {
    try {
        lastMessage = ErrorBoxText(message);
    } catch (const std::bad_alloc&) {
        // Clearing needs no memory, and it keeps the text of an earlier failure from passing for
        // this one.
        lastMessage.clear();
    }
    return status;
}

// Everything but Overflow becomes PGM_INVALID_OP, ColorError::None included, so callers test for
// None first. The exception objects are made only for their message text and are not thrown.
pgm_status FailColor(ColorError error) {
    return error == ColorError::Overflow ? Fail(PGM_OVERFLOW, EOverflow().Message())
                                         : Fail(PGM_INVALID_OP, EInvalidOp().Message());
}

pgm_status NoMemory() { return Fail(PGM_NO_MEMORY, "Out of memory"); }

pgm_rgb BytesOf(TColor color) { return pgm_rgb{RedOf(color), GreenOf(color), BlueOf(color)}; }

RybAmounts Amounts(pgm_ryb amounts) {
    return RybAmounts{amounts.red, amounts.yellow, amounts.blue};
}

// Also handed by name to std::transform in pgm_harmony_of; an overload of this name would make
// that use ambiguous.
pgm_ryb Ryb(const RybAmounts& amounts) {
    return pgm_ryb{amounts.red, amounts.yellow, amounts.blue};
}

// False for a NaN or an infinity in any of the three. The paint functions are called only after
// this test: TurnHue, for one, throws std::domain_error on such amounts, and pgm_turn_hue has no
// handler for it.
bool Finite(pgm_ryb amounts) {
    return std::isfinite(amounts.red) && std::isfinite(amounts.yellow) &&
           std::isfinite(amounts.blue);
}

pgm_status NotFinite() { return Fail(PGM_INVALID_ARGUMENT, "An amount is not a finite number"); }

// `what` is the start of a sentence: "The palette" gives "The palette is missing".
pgm_status Missing(std::string_view what) {
    return Fail(PGM_INVALID_ARGUMENT, std::string(what) + " is missing");
}

// A null pointer counts as empty text whatever its length says. Otherwise exactly `length` bytes
// are viewed, so the caller's text needs no NUL at its end.
std::string_view Text(const char* text, std::size_t length) {
    return text == nullptr ? std::string_view() : std::string_view(text, length);
}

// Parses one field's text: PGM_OK with its value, or the status with the message set.
pgm_status Parse(std::string_view text, double& value) {
    // This overload of TextToFloat returns its error instead of throwing it, which the WebAssembly
    // build depends on.
    switch (TextToFloat(text, value)) {
    case TextError::None:
        return PGM_OK;
    case TextError::NotANumber:
        return Fail(PGM_CONVERT_ERROR, EConvertError(text).Message());
    case TextError::Overflow:
        return Fail(PGM_OVERFLOW, EOverflow().Message());
    }
    return PGM_OK;
}

// A C caller can pass any integer as the enum, so a value outside the cases has to come out as
// nullopt rather than be cast to a THarmony.
std::optional<paint::THarmony> HarmonyOf(pgm_harmony harmony) {
    switch (harmony) {
    case PGM_COMPLEMENT:
        return paint::THarmony::Complement;
    case PGM_SPLIT_COMPLEMENT:
        return paint::THarmony::SplitComplement;
    case PGM_TRIAD:
        return paint::THarmony::Triad;
    case PGM_SQUARE:
        return paint::THarmony::Square;
    case PGM_ANALOGOUS:
        return paint::THarmony::Analogous;
    }
    return std::nullopt;
}

} // namespace

// `text` is kept without a CSS footer so that colours can still be added after the palette has
// been read. `format` is set once, at creation, and decides which Append functions every later
// call uses.
struct pgm_palette {
    pgm_palette_format format;
    std::string text;   // header and colours so far
    std::string closed; // text with the CSS block closed, made by pgm_palette_text
};

extern "C" {

// The pointer is into this thread's own string: the next failure on the same thread can overwrite
// or move it, so a caller that needs the text longer must copy it. `length`, which may be null,
// leaves out the final NUL.
const char* pgm_message(size_t* length) {
    if (length != nullptr) {
        *length = lastMessage.size();
    }
    return lastMessage.c_str();
}

const char* pgm_version(void) { return PIGMAVEL_VERSION; }

// `*rgb` is written only on success; after a failure it still holds what the caller had there.
pgm_status pgm_ryb_to_rgb(double red, double yellow, double blue, pgm_rgb* rgb) {
    if (rgb == nullptr) {
        return Missing("The colour's place");
    }
    TColor color = 0;
    if (const ColorError error = RybColorToRgb(red, yellow, blue, color);
        error != ColorError::None) {
        return FailColor(error);
    }
    *rgb = BytesOf(color);
    return PGM_OK;
}

// Packs colour and status into one return value, for callers that would rather not pass a pointer:
// a failure is the pgm_status negated, so PGM_OVERFLOW comes back as -PGM_OVERFLOW, with the
// message set as usual.
int32_t pgm_ryb_to_color(double red, double yellow, double blue) {
    TColor color = 0;
    if (const ColorError error = RybColorToRgb(red, yellow, blue, color);
        error != ColorError::None) {
        return -static_cast<int32_t>(FailColor(error));
    }
    return static_cast<int32_t>(color);
}

// Returns how many colours failed, and 0 as well when there is nothing to do or a needed array is
// null. `amounts` and `rgb` hold three items per colour, `status` one. Failures are told only
// through the count and `status`; pgm_message is left as it was.
size_t pgm_ryb_to_rgb_batch(const double* amounts, size_t count, uint8_t* rgb, uint8_t* status) {
    if (count == 0 || amounts == nullptr || rgb == nullptr) {
        return 0;
    }
    // Converted a block at a time, so the batch needs no memory of its own beyond the stack.
    constexpr std::size_t kBlock = 256;
    RybAmounts block[kBlock];
    TColor colors[kBlock];
    ColorError errors[kBlock];
    std::size_t failed = 0;
    for (std::size_t start = 0; start < count; start += kBlock) {
        // The last block may be short: a count of 600 runs as blocks of 256, 256 and 88, starting
        // at 0, 256 and 512.
        const std::size_t n = std::min(kBlock, count - start);
        for (std::size_t i = 0; i < n; ++i) {
            // The index is over the whole batch, not the block: start 256 and i 1 is colour 257,
            // read from amounts[771] to amounts[773] and written to the same places in `rgb`.
            const double* a = amounts + 3 * (start + i);
            block[i] = RybAmounts{a[0], a[1], a[2]};
        }
        failed += RybColorsToRgb(std::span(block, n), std::span(colors, n), std::span(errors, n));
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t* out = rgb + 3 * (start + i);
            out[0] = RedOf(colors[i]);
            out[1] = GreenOf(colors[i]);
            out[2] = BlueOf(colors[i]);
            // `status` is optional; without it the caller learns how many colours failed but not
            // which.
            if (status != nullptr) {
                status[start + i] =
                    static_cast<std::uint8_t>(errors[i] == ColorError::None       ? PGM_OK
                                              : errors[i] == ColorError::Overflow ? PGM_OVERFLOW
                                                                                  : PGM_INVALID_OP);
            }
        }
    }
    return failed;
}

pgm_status pgm_parse_amount(const char* text, size_t length, double* value) {
    if (value == nullptr) {
        return Missing("The value's place");
    }
    try {
        return Parse(Text(text, length), *value);
    } catch (const std::bad_alloc&) {
        return NoMemory();
    }
}

pgm_status pgm_convert_texts(const char* red, size_t red_length, const char* yellow,
                             size_t yellow_length, const char* blue, size_t blue_length,
                             pgm_rgb* rgb) {
    if (rgb == nullptr) {
        return Missing("The colour's place");
    }
    try {
        double amounts[3] = {};
        const std::string_view texts[3] = {Text(red, red_length), Text(yellow, yellow_length),
                                           Text(blue, blue_length)};
        // Fields are read in the order red, yellow, blue, and the first bad one ends the call, so
        // the message is about that field even when later ones are bad too.
        for (int i = 0; i < 3; ++i) {
            if (const pgm_status status = Parse(texts[i], amounts[i]); status != PGM_OK) {
                return status;
            }
        }
        return pgm_ryb_to_rgb(amounts[0], amounts[1], amounts[2], rgb);
    } catch (const std::bad_alloc&) {
        return NoMemory();
    }
}

pgm_status pgm_rgb_to_ryb(uint8_t red, uint8_t green, uint8_t blue, int decimals,
                          pgm_ryb_answer* answer) {
    if (answer == nullptr) {
        return Missing("The answer's place");
    }
    if (decimals < 3 || decimals > 6) {
        return Fail(PGM_INVALID_ARGUMENT, "Decimals must be 3 to 6");
    }
    try {
        const TRybAnswer found = RgbColorToRyb(MakeColor(red, green, blue), decimals);
        *answer =
            pgm_ryb_answer{pgm_ryb{found.amounts.red, found.amounts.yellow, found.amounts.blue},
                           found.exact ? 1 : 0, BytesOf(found.color), found.distance};
        return PGM_OK;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler has to stand before the
        // general one; the other way round, lack of memory would be reported as an invalid
        // argument.
        return NoMemory();
    } catch (const std::exception& error) { // Little CMS could not build its transform
        return Fail(PGM_INVALID_ARGUMENT, error.what());
    }
}

pgm_status pgm_ryb_to_wheel(pgm_ryb amounts, pgm_wheel* wheel) {
    if (wheel == nullptr) {
        return Missing("The wheel place's place");
    }
    if (!Finite(amounts)) {
        return NotFinite();
    }
    const double largest = std::max({amounts.red, amounts.yellow, amounts.blue});
    // Three equal amounts are accepted at any level, so (0, 0, 0) and (-1, -1, -1) both pass.
    // Unequal ones need a largest amount above 0: (-1, -2, -3) is refused.
    const bool grey = amounts.red == amounts.yellow && amounts.yellow == amounts.blue;
    if (!grey && !(largest > 0.0)) {
        return Fail(PGM_INVALID_ARGUMENT, "No saturation: the largest amount is not above 0");
    }
    const paint::TRybWheel place = paint::RybToWheel(Amounts(amounts));
    *wheel = pgm_wheel{place.hue, place.saturation, place.value};
    return PGM_OK;
}

pgm_status pgm_wheel_to_ryb(pgm_wheel wheel, pgm_ryb* amounts) {
    if (amounts == nullptr) {
        return Missing("The amounts' place");
    }
    if (!std::isfinite(wheel.hue) || !std::isfinite(wheel.saturation) ||
        !std::isfinite(wheel.value)) {
        return Fail(PGM_INVALID_ARGUMENT, "A wheel coordinate is not a finite number");
    }
    // The counterpart of the grey rule in pgm_ryb_to_wheel: saturation 0 goes with any finite
    // value, even 0 or below, while saturation 0.5 with value 0 is refused. Saturation has no
    // upper limit here, and the hue may be any finite number.
    if (wheel.saturation != 0.0 && (wheel.saturation < 0.0 || !(wheel.value > 0.0))) {
        return Fail(PGM_INVALID_ARGUMENT,
                    "A saturation must be 0 or more, and above 0 only with a value above 0");
    }
    *amounts = Ryb(paint::WheelToRyb(paint::TRybWheel{wheel.hue, wheel.saturation, wheel.value}));
    return PGM_OK;
}

// `amounts` arrives by value and `*turned` is written last, so a caller may pass the address of
// the same variable to turn it in place.
pgm_status pgm_turn_hue(pgm_ryb amounts, double degrees, pgm_ryb* turned) {
    if (turned == nullptr) {
        return Missing("The turned amounts' place");
    }
    if (!Finite(amounts)) {
        return NotFinite();
    }
    if (!std::isfinite(degrees)) {
        return Fail(PGM_INVALID_ARGUMENT, "The turn is not a finite number");
    }
    *turned = Ryb(paint::TurnHue(Amounts(amounts), degrees));
    return PGM_OK;
}

// `colors` must have room for every member of the harmony. `*count` is only written, never read as
// a capacity, and stays untouched on failure.
pgm_status pgm_harmony_of(pgm_harmony harmony, pgm_ryb base, pgm_ryb* colors, size_t* count) {
    if (colors == nullptr || count == nullptr) {
        return Missing("The colours' place");
    }
    const std::optional<paint::THarmony> which = HarmonyOf(harmony);
    if (!which) {
        return Fail(PGM_INVALID_ARGUMENT, "No such harmony");
    }
    if (!Finite(base)) {
        return NotFinite();
    }
    try {
        const std::vector<RybAmounts> members = paint::HarmonyOf(*which, Amounts(base));
        std::transform(members.begin(), members.end(), colors, Ryb);
        *count = members.size();
        return PGM_OK;
    } catch (const std::bad_alloc&) {
        return NoMemory();
    }
}

// Null for an unknown harmony, without setting a message.
const char* pgm_harmony_name(pgm_harmony harmony) {
    const std::optional<paint::THarmony> which = HarmonyOf(harmony);
    // The names are string literals, so their views end with a NUL.
    return which ? paint::HarmonyName(*which).data() : nullptr;
}

// Null `weights` means equal parts, each of weight 1. The entries are copied into `parts` before
// `*mixed` is written, so `mixed` may point into `amounts`.
pgm_status pgm_mix(const pgm_ryb* amounts, const double* weights, size_t count, pgm_ryb* mixed) {
    if (mixed == nullptr) {
        return Missing("The mix's place");
    }
    if (count == 0 || amounts == nullptr) {
        return Fail(PGM_INVALID_ARGUMENT, "Nothing to mix");
    }
    try {
        std::vector<paint::TMixPart> parts;
        parts.reserve(count);
        // Serves only the test for all-zero weights below; Mix is given the weights as they came.
        double total = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double weight = weights == nullptr ? 1.0 : weights[i];
            if (!std::isfinite(weight) || weight < 0.0) {
                return Fail(PGM_INVALID_ARGUMENT, "A weight must be a finite number, 0 or more");
            }
            if (!Finite(amounts[i])) {
                return NotFinite();
            }
            total += weight;
            parts.push_back(paint::TMixPart{Amounts(amounts[i]), weight});
        }
        // Finite weights of 0 or more add up to 0 only when every one is 0; a sum that rounds
        // to infinity is still above 0.
        if (total == 0.0) {
            return Fail(PGM_INVALID_ARGUMENT, "The weights add up to 0");
        }
        *mixed = Ryb(paint::Mix(parts));
        return PGM_OK;
    } catch (const std::bad_alloc&) {
        return NoMemory();
    }
}

pgm_status pgm_rounded_amounts(pgm_ryb amounts, int decimals, pgm_ryb* rounded) {
    if (rounded == nullptr) {
        return Missing("The rounded amounts' place");
    }
    if (decimals < 0 || decimals > 9) {
        return Fail(PGM_INVALID_ARGUMENT, "Decimals must be 0 to 9");
    }
    if (!Finite(amounts)) {
        return NotFinite();
    }
    *rounded = Ryb(paint::RoundedAmounts(Amounts(amounts), decimals));
    return PGM_OK;
}

// The caller owns the result and releases it with pgm_palette_free. With no status to return, a
// failure is a null pointer and the reason is in pgm_message. `columns` is checked for both
// formats but used only in the GPL header.
pgm_palette* pgm_palette_new(pgm_palette_format format, const char* name, size_t name_length,
                             int columns) {
    if (format != PGM_GPL && format != PGM_CSS) {
        Fail(PGM_INVALID_ARGUMENT, "No such palette format");
        return nullptr;
    }
    if (columns < 0 || columns > 256) {
        Fail(PGM_INVALID_ARGUMENT, "A palette has 0 to 256 columns");
        return nullptr;
    }
    try {
        auto* palette = new pgm_palette{format, {}, {}};
        const std::string_view title = Text(name, name_length);
        if (format == PGM_GPL) {
            paint::AppendGplHeader(title, columns, palette->text);
        } else {
            paint::AppendCssHeader(title, palette->text);
        }
        return palette;
    } catch (const std::bad_alloc&) {
        NoMemory();
        return nullptr;
    }
}

pgm_status pgm_palette_add(pgm_palette* palette, const char* role, size_t role_length,
                           pgm_ryb amounts) {
    if (palette == nullptr) {
        return Missing("The palette");
    }
    if (!Finite(amounts)) {
        return NotFinite();
    }
    try {
        const std::string_view roleText = Text(role, role_length);
        const RybAmounts ryb = Amounts(amounts);
        TColor color = 0;
        // Amounts that give no colour do not fail the call: the error goes into the palette as a
        // comment in the colour's place, the status is PGM_OK and pgm_message is unchanged.
        if (const ColorError error = RybColorToRgb(ryb.red, ryb.yellow, ryb.blue, color);
            error != ColorError::None) {
            const std::string comment =
                "error: " + ErrorBoxText(error == ColorError::Overflow ? EOverflow().Message()
                                                                       : EInvalidOp().Message());
            if (palette->format == PGM_GPL) {
                paint::AppendGplComment(comment, palette->text);
            } else {
                paint::AppendCssComment(comment, palette->text);
            }
            return PGM_OK;
        }
        if (palette->format == PGM_GPL) {
            paint::AppendGplColor(color, paint::ColorName(roleText, ryb), palette->text);
        } else {
            // In CSS the role goes into the property name, with "ryb" standing in for an empty
            // one, so the ColorName text beside it is made without a role.
            paint::AppendCssColor(color,
                                  paint::CssPropertyName(roleText.empty() ? "ryb" : roleText, ryb),
                                  paint::ColorName("", ryb), palette->text);
        }
        return PGM_OK;
    } catch (const std::bad_alloc&) {
        return NoMemory();
    }
}

// The returned pointer lasts until the next pgm_palette_text or pgm_palette_free on this palette.
// pgm_palette_add leaves it valid, because it changes `text` and not `closed`.
const char* pgm_palette_text(pgm_palette* palette, size_t* length) {
    if (palette == nullptr) {
        Missing("The palette");
        return nullptr;
    }
    try {
        // Starting again from `text` on each call keeps footers from piling up when the palette is
        // read more than once.
        palette->closed = palette->text;
        if (palette->format == PGM_CSS) {
            paint::AppendCssFooter(palette->closed);
        }
    } catch (const std::bad_alloc&) {
        NoMemory();
        return nullptr;
    }
    if (length != nullptr) {
        *length = palette->closed.size();
    }
    return palette->closed.c_str();
}

// Null is allowed, since deleting a null pointer does nothing. Any text got from pgm_palette_text
// goes with the palette.
void pgm_palette_free(pgm_palette* palette) { delete palette; }

} // extern "C"

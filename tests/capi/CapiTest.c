/* The C interface as a C11 program meets it: answers, statuses and the messages the window's
 * error box shows. */
#include "capi/pigmavel.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

/* Calls the C interface with fixed inputs and compares the status, the outputs and, for many
   failures, the message text with expected values. The checks share the two counters below, and a
   failed one is printed and counted without stopping the run. Because pgm_message takes no handle
   or status, a message is read right after the call that failed, before another call is made. main
   runs the groups in turn, prints the totals and turns the failure count into the exit status. */
static int failures;
static int checks;

/* The do/while (0) makes the macro one statement, so it can take a semicolon anywhere, also under
   an if. The condition is evaluated once, so calls with side effects may stand inside it. */
#define CHECK(condition)                                                                           \
    do {                                                                                           \
        ++checks;                                                                                  \
        if (!(condition)) {                                                                        \
            ++failures;                                                                            \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition);                        \
        }                                                                                          \
    } while (0)

/* Compares two doubles as doubles: in C, a constant may carry more precision than a double (on
 * 32-bit x86 with x87 maths, 0.7 is then not the double 0.7), and the call rounds it away. */
static int Same(double got, double expected) { return got == expected; }

/* Returns 0 or 1 so that it can stand inside CHECK, and prints both texts on a mismatch because
   CHECK shows only the source expression. The lengths are compared first, so memcmp reads no
   further than both texts reach. The expected length comes from strlen, so a text with a NUL
   inside needs its own comparison. */
static int MessageIs(const char* expected) {
    size_t length = 0;
    const char* message = pgm_message(&length);
    if (length != strlen(expected) || memcmp(message, expected, length) != 0) {
        fprintf(stderr, "  message: \"%s\", expected \"%s\"\n", message, expected);
        return 0;
    }
    return 1;
}

/* The bytes are in red, green, blue order. The message is compared only for rows whose status is
   not PGM_OK. */
struct ColorRow {
    double red, yellow, blue;
    pgm_status status;
    unsigned char bytes[3];
    const char* message;
};

/* The cube's corners, the halfway ties and the wrapping bytes, and the two errors. */
static const struct ColorRow kColors[] = {
    {0, 0, 0, PGM_OK, {255, 255, 255}, ""},
    {1, 1, 1, PGM_OK, {51, 24, 0}, ""},
    {0, 0, 1, PGM_OK, {42, 95, 153}, ""},
    {1, 0, 1, PGM_OK, {128, 0, 128}, ""}, /* 127.5 rounds to the even 128 */
    {1, 0.5, 0, PGM_OK, {255, 64, 0}, ""},
    {0.33, 0.99, 0, PGM_OK, {255, 222, 0}, ""}, /* 222.49999 after the float roundings */
    {-1, 1, 0, PGM_OK, {255, 130, 0}, ""},      /* -382.5 rounds to -382, low byte 130 */
    {2, 0, 0, PGM_OK, {255, 251, 251}, ""},
    {100, 100, 100, PGM_INVALID_OP, {0, 0, 0}, "Invalid floating point operation."},
    {1e5, 1e5, 1e5, PGM_OVERFLOW, {0, 0, 0}, "Floating point overflow."},
};

static void TestColors(void) {
    const size_t n = sizeof kColors / sizeof kColors[0];
    /* The size repeats the sizeof expression because n, although const, is not a constant
       expression in C and would make this a variable-length array. */
    double amounts[3 * (sizeof kColors / sizeof kColors[0])];
    for (size_t i = 0; i < n; ++i) {
        const struct ColorRow* row = &kColors[i];
        /* The 7s are a marker: a failing call must leave them in place. */
        pgm_rgb rgb = {7, 7, 7};
        CHECK(pgm_ryb_to_rgb(row->red, row->yellow, row->blue, &rgb) == row->status);
        if (row->status == PGM_OK) {
            CHECK(rgb.red == row->bytes[0] && rgb.green == row->bytes[1] &&
                  rgb.blue == row->bytes[2]);
            const int32_t color = pgm_ryb_to_color(row->red, row->yellow, row->blue);
            /* Red is the low byte: 255, 64, 0 gives 255 + 64 * 256 = 16639. */
            CHECK(color == (int32_t)(row->bytes[0] | row->bytes[1] << 8 | row->bytes[2] << 16));
        } else {
            CHECK(rgb.red == 7); /* untouched on failure */
            CHECK(MessageIs(row->message));
            /* A packed colour uses 24 bits and is never negative, so a negative result can carry
               the status of a failure. */
            CHECK(pgm_ryb_to_color(row->red, row->yellow, row->blue) == -(int32_t)row->status);
        }
        amounts[3 * i] = row->red;
        amounts[3 * i + 1] = row->yellow;
        amounts[3 * i + 2] = row->blue;
    }

    /* The batch gives each colour what the single call gives, failures as 0 0 0. */
    unsigned char rgb[3 * (sizeof kColors / sizeof kColors[0])];
    unsigned char status[sizeof kColors / sizeof kColors[0]];
    /* The batch returns how many colours failed, here the last two rows of the table. Adding a
       failing row means changing this number. */
    CHECK(pgm_ryb_to_rgb_batch(amounts, n, rgb, status) == 2);
    for (size_t i = 0; i < n; ++i) {
        CHECK(status[i] == kColors[i].status);
        /* Failing rows hold 0, 0, 0 in the table, so one comparison covers both kinds. */
        CHECK(memcmp(rgb + 3 * i, kColors[i].bytes, 3) == 0);
    }
}

static void TestTexts(void) {
    double value = 0;
    CHECK(pgm_parse_amount(" -0.5e1 ", 8, &value) == PGM_OK && value == -5.0);
    CHECK(pgm_parse_amount(".5", 2, &value) == PGM_OK && value == 0.5);
    /* -0.0 == 0.0 is true, so only signbit shows that the sign was kept. */
    CHECK(pgm_parse_amount("-0", 2, &value) == PGM_OK && value == 0.0 && signbit(value));
    /* Only `length` bytes are read: "0.25" of "0.25junk". */
    CHECK(pgm_parse_amount("0.25junk", 4, &value) == PGM_OK && value == 0.25);

    /* A value no text here stands for, to show that a failed parse does not write to it. */
    value = 42;
    CHECK(pgm_parse_amount("0,5", 3, &value) == PGM_CONVERT_ERROR && value == 42);
    CHECK(MessageIs("'0,5' is not a valid floating point value."));
    CHECK(pgm_parse_amount("", 0, &value) == PGM_CONVERT_ERROR);
    CHECK(MessageIs("'' is not a valid floating point value."));
    /* The text is well formed but lies above the largest double, about 1.8e308, so it is an
       overflow and not a conversion error. */
    CHECK(pgm_parse_amount("1e309", 5, &value) == PGM_OVERFLOW);
    CHECK(MessageIs("Floating point overflow."));
    /* A NUL inside the text is part of it, and of the message. */
    CHECK(pgm_parse_amount("1\0", 2, &value) == PGM_CONVERT_ERROR);
    size_t length = 0;
    const char* message = pgm_message(&length);
    /* The fixed wording with its two quotes is 39 bytes and the text adds 2, giving 41. strlen
       would stop at the NUL, after 2. */
    CHECK(length == 41 && memcmp(message, "'1\0' is", 7) == 0);

    /* The window's action: the first field that fails decides the message. */
    pgm_rgb rgb = {0, 0, 0};
    CHECK(pgm_convert_texts("1", 1, "0.5", 3, "0", 1, &rgb) == PGM_OK);
    CHECK(rgb.red == 255 && rgb.green == 64 && rgb.blue == 0);
    CHECK(pgm_convert_texts("x", 1, "y", 1, "0", 1, &rgb) == PGM_CONVERT_ERROR);
    CHECK(MessageIs("'x' is not a valid floating point value."));
    /* Red parses and yellow overflows, so the bad blue text does not decide the status. */
    CHECK(pgm_convert_texts("1", 1, "1e400", 5, "y", 1, &rgb) == PGM_OVERFLOW);
    /* Each text parses by itself; the overflow comes from converting the three amounts, as in the
       1e5 row of the colour table. */
    CHECK(pgm_convert_texts("1e5", 3, "1e5", 3, "1e5", 3, &rgb) == PGM_OVERFLOW);
    CHECK(MessageIs("Floating point overflow."));
    CHECK(pgm_convert_texts("100", 3, "100", 3, "100", 3, &rgb) == PGM_INVALID_OP);
    CHECK(MessageIs("Invalid floating point operation."));
}

static void TestInverse(void) {
    pgm_ryb_answer answer;
    CHECK(pgm_rgb_to_ryb(155, 116, 73, 3, &answer) == PGM_OK);
    CHECK(answer.exact == 1 && answer.amounts.red == 0.5 && answer.amounts.yellow == 0.5 &&
          answer.amounts.blue == 0.5 && answer.delta_e == 0.0);
    CHECK(pgm_rgb_to_ryb(0, 0, 0, 3, &answer) == PGM_OK);
    /* Black has no exact answer: the answer's own colour differs from the one asked for, and
       delta_e tells by how much. */
    CHECK(answer.exact == 0 && answer.rgb.red == 56 && answer.rgb.green == 47 &&
          answer.rgb.blue == 41);
    /* The expected difference is written to two decimals, so the tolerance is half of the last
       one. */
    CHECK(fabs(answer.delta_e - 13.99) < 0.005);
    CHECK(pgm_rgb_to_ryb(0, 0, 0, 2, &answer) == PGM_INVALID_ARGUMENT);
    CHECK(MessageIs("Decimals must be 3 to 6."));
}

static void TestWheel(void) {
    pgm_ryb out;
    const pgm_ryb red = {1, 0, 0};
    CHECK(pgm_turn_hue(red, 180, &out) == PGM_OK);
    /* Red sits at hue 0, so half a turn lands opposite it, on equal yellow and blue. */
    CHECK(out.red == 0 && out.yellow == 1 && out.blue == 1);
    CHECK(pgm_turn_hue(red, INFINITY, &out) == PGM_INVALID_ARGUMENT);
    CHECK(MessageIs("The turn is not a finite number."));

    pgm_wheel wheel;
    const pgm_ryb redOrange = {1, 0.5, 0};
    CHECK(pgm_ryb_to_wheel(redOrange, &wheel) == PGM_OK);
    /* Yellow is at 120 and blue at 240, so equal red and yellow would be at 60; half as much
       yellow as red gives 30. */
    CHECK(wheel.hue == 30 && wheel.saturation == 1 && wheel.value == 1);
    const pgm_ryb belowZero = {-1, -0.5, -1};
    CHECK(pgm_ryb_to_wheel(belowZero, &wheel) == PGM_INVALID_ARGUMENT);
    const pgm_wheel place = {240, 1, 1};
    CHECK(pgm_wheel_to_ryb(place, &out) == PGM_OK);
    CHECK(out.red == 0 && out.yellow == 0 && out.blue == 1);
    const pgm_wheel bad = {0, -1, 1};
    CHECK(pgm_wheel_to_ryb(bad, &out) == PGM_INVALID_ARGUMENT);

    pgm_ryb colors[PGM_HARMONY_MAX];
    size_t count = 0;
    const pgm_ryb base = {0.2, 0.5, 0.7};
    CHECK(pgm_harmony_of(PGM_TRIAD, base, colors, &count) == PGM_OK && count == 3);
    /* A third of a turn moves each amount one place along: 0.2, 0.5, 0.7 becomes 0.7, 0.2, 0.5. */
    CHECK(Same(colors[1].red, 0.7) && Same(colors[1].yellow, 0.2) && Same(colors[1].blue, 0.5));
    CHECK(pgm_harmony_of(PGM_SQUARE, base, colors, &count) == PGM_OK && count == 4);
    CHECK(pgm_harmony_of((pgm_harmony)9, base, colors, &count) == PGM_INVALID_ARGUMENT);
    CHECK(strcmp(pgm_harmony_name(PGM_SPLIT_COMPLEMENT), "split-complement") == 0);
    CHECK(pgm_harmony_name((pgm_harmony)9) == NULL);

    const pgm_ryb parts[2] = {{1, 0, 0}, {0, 1, 0}};
    const double weights[2] = {2, 1};
    /* Without weights the parts count equally, so each amount is 1 / 2. */
    CHECK(pgm_mix(parts, NULL, 2, &out) == PGM_OK && out.red == 0.5 && out.yellow == 0.5);
    CHECK(pgm_mix(parts, weights, 2, &out) == PGM_OK);
    /* Weights 2 and 1 give 2/3 and 1/3, which have no finite decimal form, so they are rounded to
       three places before comparing. The colour goes in by value, so out can also receive the
       result. */
    CHECK(pgm_rounded_amounts(out, 3, &out) == PGM_OK && Same(out.red, 0.667) &&
          Same(out.yellow, 0.333));
    const double none[2] = {0, 0};
    CHECK(pgm_mix(parts, none, 2, &out) == PGM_INVALID_ARGUMENT);
    CHECK(MessageIs("The weights add up to 0."));
    const double negative[2] = {1, -1};
    CHECK(pgm_mix(parts, negative, 2, &out) == PGM_INVALID_ARGUMENT);
    CHECK(pgm_mix(parts, NULL, 0, &out) == PGM_INVALID_ARGUMENT);
}

static void TestPalettes(void) {
    pgm_palette* gpl = pgm_palette_new(PGM_GPL, "Pigmavel triad", 14, 3);
    const pgm_ryb base = {0.2, 0.5, 0.7};
    const pgm_ryb member = {0.7, 0.2, 0.5};
    const pgm_ryb far = {1e5, 1e5, 1e5};
    CHECK(pgm_palette_add(gpl, "base", 4, base) == PGM_OK);
    CHECK(pgm_palette_add(gpl, "triad", 5, member) == PGM_OK);
    /* A colour that cannot be converted is still accepted; its failure appears as an error line in
       the palette text. */
    CHECK(pgm_palette_add(gpl, "", 0, far) == PGM_OK);
    size_t length = 0;
    const char* text = pgm_palette_text(gpl, &length);
    const char* expected = "GIMP Palette\nName: Pigmavel triad\nColumns: 3\n#\n"
                           " 77 144 102\tbase RYB 0.2 0.5 0.7\n"
                           "178  45  85\ttriad RYB 0.7 0.2 0.5\n"
                           "# error: Floating point overflow.\n";
    /* The length and strcmp together show that the text is complete and ends with a NUL. */
    CHECK(length == strlen(expected) && strcmp(text, expected) == 0);
    /* The text is compared before the palette it was obtained from is freed. */
    pgm_palette_free(gpl);

    pgm_palette* css = pgm_palette_new(PGM_CSS, "Pigmavel complement", 19, 0);
    const pgm_ryb warm = {0.41, 1, 0};
    CHECK(pgm_palette_add(css, "base", 4, warm) == PGM_OK);
    text = pgm_palette_text(css, &length);
    /* The dot in 0.41 becomes an underscore in the property name, where a plain dot is not
       allowed; the comment beside it keeps the amount as written. */
    CHECK(strcmp(text, "/* Pigmavel complement */\n:root {\n"
                       "  --base-0_41-1-0: #ffd000; /* RYB 0.41 1 0 */\n}\n") == 0);
    pgm_palette_free(css);

    /* 257 is one past the limit. The refusal is a NULL palette, so there is nothing to free. */
    CHECK(pgm_palette_new(PGM_GPL, "x", 1, 257) == NULL);
    CHECK(MessageIs("A palette has 0 to 256 columns."));
}

int main(void) {
    /* The version is spelled out here, so this line has to change along with it. */
    CHECK(strcmp(pgm_version(), "0.1.0") == 0);
    TestColors();
    TestTexts();
    TestInverse();
    TestWheel();
    TestPalettes();
    printf("%d passed, %d failed\n", checks - failures, failures);
    return failures == 0 ? 0 : 1;
}
